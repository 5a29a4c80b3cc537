#include "indexpage/IndexPage.h"

#include "indexpage/IndexPageTexts.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A page of ours as the writer makes it, Rows rows of long titles: past the first read when
// there are many.
std::string ClassicPage(const std::string& Dir, int Rows) {
    IndexPageTexts texts;
    std::string page;
    AppendPageHead(texts, page, Dir, IndexTitleOf(Dir));
    for (int n = 0; n < Rows; ++n) {
        const std::string name = Dir + "/page" + std::to_string(n) + ".htm";
        const std::string title = "Page " + std::to_string(n) + std::string(200, 't');
        AppendSubDirRow(texts, page, Dir,
                        {.Title = title, .IndexPath = name, .SizeText = "1", .DateText = ""});
    }
    AppendPageFoot(page, Rows);
    return page;
}

// Page with another day in its marker line (line 2).
std::string WrittenAnotherDay(std::string Page) {
    const std::size_t lineTwo = Page.find("\r\n") + 2;
    const std::size_t dateEnd = Page.find("Created by", lineTwo);
    return Page.replace(lineTwo, dateEnd - lineTwo, "<! Date: 01/02/1999");
}

class IndexPageTest : public ::testing::Test {
  protected:
    bool HoldsPage(const std::string& Page) const {
        const int dirFd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool holds = FileHoldsPageButForDateAt(dirFd, "_dir.htm", Page);
        ::close(dirFd);
        return holds;
    }

    TempTree tree;
};

} // namespace

// A page left as it is must hold every byte of the new one but the day it was written; any
// other difference, wherever it lies (past the first read too), has it written anew.
TEST_F(IndexPageTest, AnOldPageIsTheSameOnlyWhenAllButItsDateIsTheSame) {
    for (const int rows : {1, 200}) {
        const std::string page = ClassicPage(tree.Root(), rows);
        const std::string last = std::to_string(rows - 1);
        std::string otherTitle = page;
        otherTitle.replace(otherTitle.rfind("Page " + last), 4, "Paje");
        const struct {
            const char* name;
            std::string onDisk;
            bool same;
        } cases[] = {
            {"the same bytes", page, true},
            {"written another day", WrittenAnotherDay(page), true},
            {"another first line", "<html>" + page.substr(6), false},
            {"another title in the last row", otherTitle, false},
            {"cut short", page.substr(0, page.size() - 1), false},
            {"with bytes after its end", page + "\r\n", false},
            {"only two lines", page.substr(0, page.find("<HEAD>")), false},
        };
        for (const auto& c : cases) {
            tree.WriteFile("_dir.htm", c.onDisk);
            EXPECT_EQ(HoldsPage(page), c.same) << c.name << ", " << rows << " rows";
        }
    }
}

TEST_F(IndexPageTest, ALinkOrAMissingFileNeverHoldsThePage) {
    const std::string page = ClassicPage(tree.Root(), 3);
    EXPECT_FALSE(HoldsPage(page)) << "no file";
    const std::string elsewhere = tree.WriteFile("elsewhere.htm", page);
    std::filesystem::create_symlink(elsewhere, tree.Path("_dir.htm"));
    EXPECT_FALSE(HoldsPage(page)) << "a link is never followed";
}

// A column shows exactly when the configuration shows it, in the fixed order file name, size,
// date.
TEST(IndexPageRowTest, ColumnsShowInTheirFixedOrder) {
    const struct {
        bool fileName;
        bool size;
        bool date;
        const char* cells;
    } cases[] = {
        {1, 1, 1, "<TD>n</TD><TD>s</TD><TD>d</TD>"},
        {0, 1, 1, "<TD>s</TD><TD>d</TD>"},
        {1, 0, 1, "<TD>n</TD><TD>d</TD>"},
        {false, true, false, "<TD>s</TD>"},
        {0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        RunConfig settings;
        settings.Columns = {.FileName = c.fileName, .Size = c.size, .Date = c.date};
        std::string row;
        AppendIndexRow(settings, row,
                       {.PictureAddress = "p", .AltText = "a", .LinkAddress = "l", .LinkHtml = "t"},
                       "n", "s", "d");
        const std::string start = row.substr(0, row.rfind("</A></TD>") + 9);
        EXPECT_EQ(row, start + c.cells + "</TR>") << c.fileName << ' ' << c.size << ' ' << c.date;
    }
}

// The up row links to an ancestor several levels up, relatively from the child's directory
// when the configuration asks for relative links.
TEST(IndexPageRowTest, TheUpRowLinksToTheAncestorFromTheChildsDirectory) {
    IndexPageTexts texts("/no/pictures", {.Links = PageLinks::Relative});
    const std::string row = UpRow(texts, "/t/a/b/_dir.htm", "/t/_dir.htm", "Sarnaby: t");
    EXPECT_NE(row.find("HREF=\"../../_dir.htm\">Sarnaby: t</A>"), std::string::npos) << row;
}
