/*
 * Checks the update that puts an up row, the link to the parent's index, into the index page of a
 * child directory. The fixture writes a page into a temporary tree, has the style build the row,
 * and passes it to UpdateChildIndex with a descriptor of the tree's root; the page is then read
 * back and compared byte for byte. The cases cover where the row goes, which older row it
 * replaces, how lines are ended, and which pages are refused. Failures come back as values and
 * leave the page as it was.
 */
#include "index/ChildIndexUpdate.h"
#include "base/Messages.h"
#include "index/RowPictureFiles.h"
#include "indexpage/ClassicPageStyle.h"
#include "indexpage/HtmlText.h"
#include "indexpage/IndexPageTexts.h"
#include "platform/FileSystem.h"
#include "platform/ProgramDir.h"
#include "support/IndexPage.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempTree.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace sarnaby::index;
using sarnaby::base::Expected, sarnaby::base::FailureText;
using sarnaby::indexpage::ClassicPageStyle, sarnaby::indexpage::EncodeUrlPath,
    sarnaby::indexpage::IndexPageTexts;
using sarnaby::platform::Fs, sarnaby::platform::ProgramDirectory,
    sarnaby::platform::RestoreFileSystemCalls;
using sarnaby::test::CrLfLines, sarnaby::test::RecordingFrontEnd, sarnaby::test::TempTree;

namespace {

// Takes the place of the rename call in the table of file system calls. The errno it sets has to
// reach the caller, as its text ends the failure message.
int FailingRenameAt(int, const char*, int, const char*) {
    errno = EIO;
    return -1;
}

class ChildIndexUpdateTest : public ::testing::Test {
  protected:
    // The up row linking to /web/_dir.htm, as a child page receives it.
    static std::string ExpectedUpRow(const std::string& cells) {
        return "<TR><TD> <IMG SRC=\"FILE:///" + EncodeUrlPath(ProgramDirectory()) +
               "/up.gif\" alt=\"Up\"><TD><A HREF=\"FILE:////web/_dir.htm\">Sarnaby: web</A></TD>" +
               cells + "</TR>";
    }
    // One blank cell for each of the file name, size and date columns, which all show unless a
    // test sets another configuration.
    const std::string nbspCells = "<TD> &nbsp </TD><TD> &nbsp </TD><TD> &nbsp </TD>";

    // Lines after the two first lines of an index page of the program's, with CR LF.
    static std::string OurPage(std::vector<std::string> Lines) {
        // Without its first lines the page would be refused as not the program's, and no test of
        // the rows would get as far as the rewrite.
        Lines.insert(Lines.begin(), {"<HTML>", "<! Date: 01/01/26Created by Sarnaby>"});
        return CrLfLines(Lines);
    }
    // The update of the child index page Child below the tree's root, linking to /web/_dir.htm.
    Expected<> Update(const std::string& Child, const std::string& ParentTitle = "Sarnaby: web",
                      const std::string& ParentIndex = "/web/_dir.htm") {
        // The page is named by its full path but has to be reached from this descriptor, so Child
        // must lie below the root.
        const int rootFd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Expected<> updated = UpdateChildIndex(style, rootFd, tree.Root(), Child,
                                              style.UpRow(texts, Child, ParentIndex, ParentTitle));
        ::close(rootFd);
        // The result is held in a variable so that the descriptor is closed on failure as well.
        return updated;
    }

    TempTree tree;
    RecordingFrontEnd frontEnd;
    // Update builds its row from these texts at each call, so a configuration set in a test
    // applies to the updates after it.
    IndexPageTexts texts{ProgramRowPictures()};
    ClassicPageStyle style;
};

// Two runs at once, or one after an earlier run, meet a child page that has its up row already.
TEST_F(ChildIndexUpdateTest, AnUpRowThatIsThereAlreadyIsReplacedNotDoubled) {
    // The two up rows differ only in the parent they link to and its title, so a replaced row can
    // be told from one left alone.
    const std::string childIndex = tree.Path("sub/_dir.htm");
    const std::string oldUp = style.UpRow(texts, childIndex, "/old/_dir.htm", "Sarnaby: old");
    const std::string newUp = style.UpRow(texts, childIndex, "/web/_dir.htm", "Sarnaby: web");
    // Begins much like an up row, with a picture in its first cell, but the picture's alt text is
    // Dir. It must be kept, and the new row goes in before it.
    const std::string userRow = "<TR><TD> <IMG SRC=\"x.gif\" alt=\"Dir\"></TD> <TD>mine</TD></TR>";
    const struct {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
    } cases[] = {
        {"no up row yet", {"<TR><TH>T", "row"}, {"<TR><TH>T", newUp, "row"}},
        {"an up row to another parent", {"<TR><TH>T", oldUp, "row"}, {"<TR><TH>T", newUp, "row"}},
        {"the same up row", {"<TR><TH>T", newUp}, {"<TR><TH>T", newUp}},
        {"a row that is no up row", {"<TR><TH>T", userRow}, {"<TR><TH>T", newUp, userRow}},
        {"an up row not right after the heading",
         {"<TR><TH>T", "row", oldUp},
         {"<TR><TH>T", newUp, "row", oldUp}},
    };
    // Only the row directly after the heading is a candidate for replacement. In the last case the
    // old up row stands one row further down, so it stays and the page ends up with both.
    for (const auto& c : cases) {
        const std::string child = tree.WriteFile("sub/_dir.htm", OurPage(c.before));
        ASSERT_TRUE(Update(child)) << c.name;
        EXPECT_EQ(tree.ReadFile("sub/_dir.htm"), OurPage(c.after)) << c.name;
        // The second update finds the up row that the first one left after the heading and
        // replaces it with the same text, so the page must not change.
        ASSERT_TRUE(Update(child)) << c.name;
        EXPECT_EQ(tree.ReadFile("sub/_dir.htm"), OurPage(c.after)) << c.name << " (twice)";
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(ChildIndexUpdateTest, EveryHeadingRowGetsAnUpRowAfterIt) {
    // A heading is known by its upper-case start, whatever follows it: "<TR><TH>again" gets an up
    // row, while the lower-case "<tr><th>" gets none.
    const std::string child = tree.WriteFile(
        "sub/_dir.htm", OurPage({"<TR><TH>Type</TH></TR>", "row", "<TR><TH>again", "<tr><th>"}));
    ASSERT_TRUE(Update(child));
    EXPECT_EQ(tree.ReadFile("sub/_dir.htm"),
              OurPage({"<TR><TH>Type</TH></TR>", ExpectedUpRow(nbspCells), "row", "<TR><TH>again",
                       ExpectedUpRow(nbspCells), "<tr><th>"}));
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(ChildIndexUpdateTest, HiddenColumnsGetNoCellsAndTheTitleIsEscaped) {
    // With only the date column left, the up row has one blank cell instead of three. The space in
    // the parent's path becomes %20 in the link.
    texts.SetConfig({.Columns = {.FileName = false, .Size = false, .Date = true}});
    const std::string child = tree.WriteFile("sub/_dir.htm", OurPage({"<TR><TH>x"}));
    ASSERT_TRUE(Update(child, "Sarnaby: <A&B>", "/we b/_dir.htm"));
    EXPECT_EQ(
        tree.ReadFile("sub/_dir.htm"),
        OurPage({"<TR><TH>x", "<TR><TD> <IMG SRC=\"FILE:///" + EncodeUrlPath(ProgramDirectory()) +
                                  "/up.gif\" alt=\"Up\"><TD><A "
                                  "HREF=\"FILE:////we%20b/_dir.htm\">Sarnaby: "
                                  "&lt;A&amp;B&gt;</A></TD><TD> &nbsp </TD></TR>"}));
}

TEST_F(ChildIndexUpdateTest, PagesWithoutHeadingRowKeepTheirLines) {
    // The lone CR ends a line and the last line has no end at all: "a\rb" is written back as two
    // lines, each with CR LF.
    const std::string child = tree.WriteFile("sub/_dir.htm", OurPage({}) + "a\rb");
    ASSERT_TRUE(Update(child));
    EXPECT_EQ(tree.ReadFile("sub/_dir.htm"), OurPage({"a", "b"}));
}

TEST_F(ChildIndexUpdateTest, TheWholePageIsReadWhateverItsLines) {
    std::vector<std::string> lines(20001, "row");
    // The first heading goes to index 1, behind one row, and the second to the very end.
    lines.insert(lines.begin() + 1, "<TR><TH>");
    lines.push_back("<TR><TH>"); // a heading after line 8000 gets its up row too
    ASSERT_TRUE(Update(tree.WriteFile("long/_dir.htm", OurPage(lines))));
    // The list now serves as the expected page: the up row belongs at index 2, right after the
    // first heading, and again after the last line.
    lines.insert(lines.begin() + 2, ExpectedUpRow(nbspCells));
    lines.push_back(ExpectedUpRow(nbspCells));
    EXPECT_EQ(tree.ReadFile("long/_dir.htm"), OurPage(lines));
    EXPECT_TRUE(frontEnd.Errors.empty());
}

// The failures are returned, for the walk to report: the update itself reports nothing.
TEST_F(ChildIndexUpdateTest, FailuresAreReturnedAndKeepThePage) {
    // The child's directory does not exist, and the update must not create a page there.
    const Expected<> missing = Update(tree.Path("missing/_dir.htm"), "t");
    EXPECT_FALSE(tree.Exists("missing/_dir.htm"));

    const std::string original = OurPage({"<TR><TH>x"});
    const std::string child = tree.WriteFile("sub/_dir.htm", original);
    // Set only after the page is written and taken back right after the update, before any ASSERT
    // can leave the test and pass the failing call on to later tests.
    Fs().RenameAt = FailingRenameAt;
    const Expected<> refused = Update(child, "t");
    RestoreFileSystemCalls();
    EXPECT_EQ(tree.ReadFile("sub/_dir.htm"), original);

    ASSERT_FALSE(missing);
    ASSERT_FALSE(refused);
    for (const Expected<>* failed : {&missing, &refused}) {
        // Both failures carry the same code; the system's reason at the end of the text tells them
        // apart.
        EXPECT_EQ(failed->error().Code, "4");
    }
    EXPECT_EQ(FailureText(missing.error()), "Error: Update directory " +
                                                tree.Path("missing/_dir.htm") +
                                                ": No such file or directory");
    EXPECT_EQ(FailureText(refused.error()),
              "Error: Update directory " + child + ": Input/output error");
    EXPECT_TRUE(frontEnd.Errors.empty());
}

// Only an index page of the program's, reached inside the tree, is ever rewritten: a user's
// page, and a page outside the tree that a directory swapped for a link leads to, keep every
// byte (a Ctrl-Z and a lone LF among them, which a rewrite would lose).
TEST_F(ChildIndexUpdateTest, NothingButOurPageInsideTheTreeIsRewritten) {
    // The second line contains the words "Created by Sarnaby", yet the page is not the program's:
    // finding the words somewhere in a line must not be enough. Its heading row would get an up
    // row if the page were accepted.
    const std::string users = "<HTML>\r\n<P>NOT Created by Sarnaby\r\n<TR><TH>x\nmine\x1a tail";
    // This page would pass as the program's own, so only the way it is reached can keep it from
    // being rewritten.
    tree.WriteFile("outside/mid/child/_dir.htm", OurPage({"<TR><TH>x"}) + "\x1a tail");
    tree.WriteFile("top/mid/child/_dir.htm", OurPage({"<TR><TH>x"}));
    const std::string usersPage = tree.WriteFile("top/users/_dir.htm", users);
    // The walk listed top/mid; then it became a link to a tree elsewhere.
    std::filesystem::rename(tree.Path("top/mid"), tree.Path("moved"));
    // The target is relative to top, so the old path of the child page now leads to the page under
    // outside.
    std::filesystem::create_directory_symlink("../outside/mid", tree.Path("top/mid"));
    const std::string top = tree.Path("top");
    // The descriptor is that of top and not of the whole temporary tree, which puts outside beyond
    // it.
    const int topFd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string childPage = top + "/mid/child/_dir.htm";
    const Expected<> throughLink = UpdateChildIndex(
        style, topFd, top, childPage, style.UpRow(texts, childPage, "/web/_dir.htm", "t"));
    const Expected<> ofUsers = UpdateChildIndex(
        style, topFd, top, usersPage, style.UpRow(texts, usersPage, "/web/_dir.htm", "t"));
    ::close(topFd);
    EXPECT_EQ(tree.ReadFile("outside/mid/child/_dir.htm"), OurPage({"<TR><TH>x"}) + "\x1a tail");
    EXPECT_EQ(tree.ReadFile("top/users/_dir.htm"), users);
    ASSERT_FALSE(throughLink);
    ASSERT_FALSE(ofUsers);
    // The link is not followed: it is reported as a part of the path that is no directory.
    EXPECT_EQ(FailureText(throughLink.error()),
              "Error: Update directory " + top + "/mid/child/_dir.htm: Not a directory");
    // A page that is there but not the program's is reported as a file in the way.
    EXPECT_EQ(FailureText(ofUsers.error()),
              "Error: Update directory " + usersPage + ": File exists");
}

} // namespace
