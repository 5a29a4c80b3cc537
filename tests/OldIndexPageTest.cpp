#include "index/OldIndexPage.h"

#include "indexpage/ClassicPageStyle.h"
#include "indexpage/IndexPage.h"
#include "indexpage/IndexPageTexts.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace sarnaby::index;
using sarnaby::base::PageLinks, sarnaby::base::PageStyle;
using sarnaby::indexpage::ClassicPageStyle, sarnaby::indexpage::IndexPageLook,
    sarnaby::indexpage::IndexPageTexts, sarnaby::indexpage::IndexTitleOf,
    sarnaby::indexpage::RowPictures, sarnaby::indexpage::SubDirRow;
using sarnaby::test::TempTree;

namespace {

// A page of ours as the writer makes it, Rows rows of long titles: past the first read when
// there are many.
std::string ClassicPage(const std::string& Dir, int Rows) {
    IndexPageTexts texts{RowPictures{}};
    std::vector<std::string> names;
    std::vector<std::string> titles;
    for (int n = 0; n < Rows; ++n) {
        names.push_back(Dir + "/page" + std::to_string(n) + ".htm");
        titles.push_back("Page " + std::to_string(n) + std::string(200, 't'));
    }
    std::vector<SubDirRow> rows;
    for (int n = 0; n < Rows; ++n) {
        rows.push_back(
            {.Title = titles[n], .IndexPath = names[n], .SizeText = "1", .DateText = ""});
    }
    std::string page;
    ClassicPageStyle().AppendPage(
        texts, page,
        {.Place = {.Dir = Dir, .Title = IndexTitleOf(Dir), .TopDir = Dir, .SearchPage = {}},
         .UpRow = {},
         .SubDirs = rows,
         .Pages = {}});
    return page;
}

// Page with another day in its marker line (line 2).
std::string WrittenAnotherDay(std::string Page) {
    const std::size_t lineTwo = Page.find("\r\n") + 2;
    const std::size_t dateEnd = Page.find("Created by", lineTwo);
    return Page.replace(lineTwo, dateEnd - lineTwo, "<! Date: 01/02/1999");
}

class OldIndexPageTest : public ::testing::Test {
  protected:
    // Whether the index page holds Page, read by name and, the same, from the first read of a
    // look at it (all of a small page, the start of a large one).
    bool HoldsPage(const std::string& Page) const {
        const int dirFd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool holds = FileHoldsPageButForDateAt(dirFd, "_dir.htm", Page);
        struct stat info {};
        std::string start;
        const bool looked = LookAtOldIndexPage(dirFd, info, start) == OldIndexPage::Ours &&
                            HoldsPageButForDate(dirFd, Page, info, start);
        EXPECT_EQ(looked, holds) << "by a look at the page first";
        ::close(dirFd);
        return holds;
    }

    OldIndexPage Look() const {
        const int dirFd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat info {};
        std::string start;
        const OldIndexPage old = LookAtOldIndexPage(dirFd, info, start);
        ::close(dirFd);
        return old;
    }

    TempTree tree;
};

} // namespace

// A page left as it is must hold every byte of the new one but the day it was written; any
// other difference, wherever it lies (past the first read too), has it written anew.
TEST_F(OldIndexPageTest, AnOldPageIsTheSameOnlyWhenAllButItsDateIsTheSame) {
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

TEST_F(OldIndexPageTest, ALinkOrAMissingFileNeverHoldsThePage) {
    const std::string page = ClassicPage(tree.Root(), 3);
    EXPECT_FALSE(HoldsPage(page)) << "no file";
    const std::string elsewhere = tree.WriteFile("elsewhere.htm", page);
    std::filesystem::create_symlink(elsewhere, tree.Path("_dir.htm"));
    EXPECT_FALSE(HoldsPage(page)) << "a link is never followed";
}

// Under the index page's name lies nothing, a page of ours, or anything else, which is the
// user's: a page of their own, a link (even to a page of ours), a directory.
TEST_F(OldIndexPageTest, WhatLiesUnderTheIndexPagesNameIsOursOnlyWhenTheProgramWroteIt) {
    const std::string page = ClassicPage(tree.Root(), 3);
    EXPECT_EQ(Look(), OldIndexPage::None);
    tree.WriteFile("_dir.htm", page);
    EXPECT_EQ(Look(), OldIndexPage::Ours);
    tree.WriteFile("_dir.htm", "<HTML>\r\n<TITLE>Mine</TITLE>\r\n");
    EXPECT_EQ(Look(), OldIndexPage::Users) << "a page of the user's";
    std::filesystem::remove(tree.Path("_dir.htm"));
    std::filesystem::create_symlink(tree.WriteFile("elsewhere.htm", page), tree.Path("_dir.htm"));
    EXPECT_EQ(Look(), OldIndexPage::Users) << "a link";
    std::filesystem::remove(tree.Path("_dir.htm"));
    tree.MakeDir("_dir.htm");
    EXPECT_EQ(Look(), OldIndexPage::Users) << "a directory";
}

// The look is read only from a page of ours under the index page's name; anything else there,
// or nothing, tells none.
TEST_F(OldIndexPageTest, TheLookIsReadFromTheDirectorysPageOfOurs) {
    const std::string classicHead = "<HTML>\r\n<! Date: 1/1/01Created by Sarnaby>\r\n";
    const struct {
        const char* name;
        std::optional<std::string> onDisk;
        std::optional<PageStyle> style;
        std::optional<PageLinks> links;
    } cases[] = {
        {"no page", std::nullopt, std::nullopt, std::nullopt},
        {"a page of the user's", "<HTML>\r\n<TITLE>Mine</TITLE>\r\n", std::nullopt, std::nullopt},
        {"a classic page with embedded pictures",
         classicHead + "<TR><TD> <IMG SRC=\"data:image/gif;base64,R0\" alt=\"Dir\"></TD>\r\n",
         PageStyle::Classic, PageLinks::Relative},
        {"a modern page with absolute links",
         "<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n<body data-links=\"absolute\">\r\n",
         PageStyle::Modern, PageLinks::Absolute},
    };
    for (const auto& c : cases) {
        const std::string dir = tree.MakeDir(c.name);
        if (c.onDisk) {
            tree.WriteFile(std::string(c.name) + "/_dir.htm", *c.onDisk);
        }
        const IndexPageLook look = LookOfIndexPage(dir);
        EXPECT_EQ(look.Style, c.style) << c.name;
        EXPECT_EQ(look.Links, c.links) << c.name;
    }
    const IndexPageLook none = LookOfIndexPage("/no/such/directory");
    EXPECT_FALSE(none.Style);
    EXPECT_FALSE(none.Links);
}
