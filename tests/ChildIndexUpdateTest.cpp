#include "indexpage/ChildIndexUpdate.h"
#include "base/Messages.h"
#include "indexpage/HtmlText.h"
#include "indexpage/IndexPage.h"
#include "platform/FileSystem.h"
#include "platform/ProgramDir.h"
#include "settings/Settings.h"
#include "support/IndexPage.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempTree.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

int FailingRename(const char*, const char*) {
    errno = EIO;
    return -1;
}

class ChildIndexUpdateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitMessages();
        SetIndexOptions(CurrentSettings().SortOrder, 1, 1, 1);
    }
    void TearDown() override { RestoreFileSystemCalls(); }

    // The up row linking to /web/_dir.htm, as a child page receives it.
    static std::string ExpectedUpRow(const std::string& cells) {
        return "<TR><TD> <IMG SRC=\"FILE:///" + EncodeUrlPath(ProgramDirectory()) +
               "/up.gif\" alt=\"Up\"><TD><A HREF=\"FILE:////web/_dir.htm\">Sarnaby: web</A></TD>" +
               cells + "</TR>";
    }
    const std::string nbspCells = "<TD> &nbsp </TD><TD> &nbsp </TD><TD> &nbsp </TD>";

    TempTree tree;
    RecordingFrontEnd frontEnd;
};

// Two runs at once, or one after an earlier run, meet a child page that has its up row already.
TEST_F(ChildIndexUpdateTest, AnUpRowThatIsThereAlreadyIsReplacedNotDoubled) {
    const std::string childIndex = tree.Path("sub/_dir.htm");
    const std::string oldUp = UpRow(childIndex, "/old/_dir.htm", "Sarnaby: old");
    const std::string newUp = UpRow(childIndex, "/web/_dir.htm", "Sarnaby: web");
    const std::string userRow = "<TR><TD> <IMG SRC=\"x.gif\" alt=\"Dir\"></TD> <TD>mine</TD></TR>";
    const struct {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
    } cases[] = {
        {"no up row yet", {"<HTML>", "<TR><TH>T", "row"}, {"<HTML>", "<TR><TH>T", newUp, "row"}},
        {"an up row to another parent", {"<TR><TH>T", oldUp, "row"}, {"<TR><TH>T", newUp, "row"}},
        {"the same up row", {"<TR><TH>T", newUp}, {"<TR><TH>T", newUp}},
        {"a row that is no up row", {"<TR><TH>T", userRow}, {"<TR><TH>T", newUp, userRow}},
        {"an up row not right after the heading",
         {"<TR><TH>T", "row", oldUp},
         {"<TR><TH>T", newUp, "row", oldUp}},
    };
    for (const auto& c : cases) {
        const std::string child = tree.WriteFile("sub/_dir.htm", CrLfLines(c.before));
        ASSERT_TRUE(UpdateChildIndex(child, "/web/_dir.htm", "Sarnaby: web")) << c.name;
        EXPECT_EQ(tree.ReadFile("sub/_dir.htm"), CrLfLines(c.after)) << c.name;
        ASSERT_TRUE(UpdateChildIndex(child, "/web/_dir.htm", "Sarnaby: web")) << c.name;
        EXPECT_EQ(tree.ReadFile("sub/_dir.htm"), CrLfLines(c.after)) << c.name << " (twice)";
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(ChildIndexUpdateTest, EveryHeadingRowGetsAnUpRowAfterIt) {
    const std::string child = tree.WriteFile(
        "sub/_dir.htm", "<HTML>\r\n<TR><TH>Type</TH></TR>\r\nrow\r\n<TR><TH>again\r\n<tr><th>\r\n");
    ASSERT_TRUE(UpdateChildIndex(child, "/web/_dir.htm", "Sarnaby: web"));
    EXPECT_EQ(tree.ReadFile("sub/_dir.htm"),
              CrLfLines({"<HTML>", "<TR><TH>Type</TH></TR>", ExpectedUpRow(nbspCells), "row",
                         "<TR><TH>again", ExpectedUpRow(nbspCells), "<tr><th>"}));
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(ChildIndexUpdateTest, HiddenColumnsGetNoCellsAndTheTitleIsEscaped) {
    SetIndexOptions(CurrentSettings().SortOrder, 0, 0, CurrentSettings().FieldDate);
    const std::string child = tree.WriteFile("_dir.htm", "<TR><TH>x");
    ASSERT_TRUE(UpdateChildIndex(child, "/we b/_dir.htm", "Sarnaby: <A&B>"));
    EXPECT_EQ(
        tree.ReadFile("_dir.htm"),
        CrLfLines({"<TR><TH>x", "<TR><TD> <IMG SRC=\"FILE:///" + EncodeUrlPath(ProgramDirectory()) +
                                    "/up.gif\" alt=\"Up\"><TD><A "
                                    "HREF=\"FILE:////we%20b/_dir.htm\">Sarnaby: "
                                    "&lt;A&amp;B&gt;</A></TD><TD> &nbsp </TD></TR>"}));
}

TEST_F(ChildIndexUpdateTest, PagesWithoutHeadingRowKeepTheirLines) {
    const std::string child = tree.WriteFile("_dir.htm", "a\rb\r\n");
    ASSERT_TRUE(UpdateChildIndex(child, "/web/_dir.htm", "Sarnaby: web"));
    EXPECT_EQ(tree.ReadFile("_dir.htm"), "a\r\nb\r\n");

    const std::string empty = tree.WriteFile("empty/_dir.htm", "");
    ASSERT_TRUE(UpdateChildIndex(empty, "/web/_dir.htm", "Sarnaby: web"));
    EXPECT_EQ(tree.ReadFile("empty/_dir.htm"), "\r\n");
}

TEST_F(ChildIndexUpdateTest, TheWholePageIsReadWhateverItsLines) {
    std::vector<std::string> lines(20001, "row");
    lines.insert(lines.begin() + 1, "<TR><TH>");
    lines.push_back("<TR><TH>"); // a heading after line 8000 gets its up row too
    ASSERT_TRUE(UpdateChildIndex(tree.WriteFile("long/_dir.htm", CrLfLines(lines)), "/web/_dir.htm",
                                 "Sarnaby: web"));
    lines.insert(lines.begin() + 2, ExpectedUpRow(nbspCells));
    lines.push_back(ExpectedUpRow(nbspCells));
    EXPECT_EQ(tree.ReadFile("long/_dir.htm"), CrLfLines(lines));
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(ChildIndexUpdateTest, FailuresAreReportedAndKeepThePage) {
    EXPECT_FALSE(UpdateChildIndex(tree.Path("missing/_dir.htm"), "/web/_dir.htm", "t"));
    EXPECT_FALSE(tree.Exists("missing/_dir.htm"));

    const std::string original = "<HTML>\r\n<TR><TH>x\r\n";
    const std::string child = tree.WriteFile("_dir.htm", original);
    Fs().Rename = FailingRename;
    EXPECT_FALSE(UpdateChildIndex(child, "/web/_dir.htm", "t"));
    RestoreFileSystemCalls();
    EXPECT_EQ(tree.ReadFile("_dir.htm"), original);

    ASSERT_EQ(frontEnd.Errors.size(), 2u);
    for (const ErrorReport& report : frontEnd.Errors) {
        EXPECT_EQ(report.Caption, "Error 4");
    }
    EXPECT_EQ(frontEnd.Errors[0].Body, "Error: Update directory " + tree.Path("missing/_dir.htm") +
                                           ": No such file or directory");
    EXPECT_EQ(frontEnd.Errors[1].Body, "Error: Update directory " + child + ": Input/output error");
}

} // namespace
