/*
 * Checks the _dir.htm index pages that WriteDirIndex leaves on disk, and what it does to the
 * tables it works from. A test puts page records into index.Entries and indexes directories from
 * the deepest up, because a finished page waits in index.Pending until the page of a directory
 * above lists it and gives it an up row. Results are read back from the files, from index.Counts
 * and from what the recording front end was told. The tables live on between the calls of one
 * test, so a test that needs a new search assigns NewIndex() to index.
 */
#include "index/IndexWriter.h"
#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "index/IndexRun.h"
#include "index/RowPictureFiles.h"
#include "indexpage/HtmlText.h"
#include "indexpage/IndexPage.h"
#include "page/PageReader.h"
#include "platform/FileSystem.h"
#include "platform/ProgramDir.h"
#include "support/FixedTimeZone.h"
#include "support/IndexPage.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempTree.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace sarnaby::index;
using sarnaby::base::PageLinks, sarnaby::base::PlannedChange, sarnaby::base::RunConfig,
    sarnaby::base::RunCounts, sarnaby::base::ShowIfFailed, sarnaby::base::SortKey;
using sarnaby::indexpage::EncodeUrlPath, sarnaby::indexpage::IndexPageTexts;
using sarnaby::page::KindLetter, sarnaby::page::PageKind, sarnaby::page::PageRecord,
    sarnaby::page::SetTitle;
using sarnaby::platform::DateTimeText, sarnaby::platform::DayNumberFromTime, sarnaby::platform::Fs,
    sarnaby::platform::ProgramDirectory;
using sarnaby::test::FixedTimeZone, sarnaby::test::ReadIndexRows, sarnaby::test::RecordingFrontEnd,
    sarnaby::test::TempTree;

namespace {

using Lines = std::vector<std::string>;

constexpr double Year2000Day = 36526; // 2000-01-01 00:00

// The lines of a file whose every line ends with CR LF; a line "<missing line end>" marks a
// last line without one.
Lines CrLfLinesOf(const std::string& text) {
    // Text that ends with CR LF leaves start at text.size(), so no empty last line is added.
    // "a\r\nb" gives "a" and the marker: the unfinished tail itself is dropped, and a comparison
    // of lines or of their number then fails visibly.
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back("<missing line end>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Undoes the escapes of a link byte by byte, so "a%20b" becomes "a b" and %E4 becomes the single
// byte E4, whatever encoding the name is in. A '%' with fewer than two characters after it is
// copied as it stands; one followed by something other than hex digits makes std::stoi throw.
std::string PercentDecoded(const std::string& address) {
    std::string path;
    for (std::size_t at = 0; at < address.size(); ++at) {
        if (address[at] == '%' && at + 2 < address.size()) {
            path += static_cast<char>(std::stoi(address.substr(at + 1, 2), nullptr, 16));
            at += 2;
        } else {
            path += address[at];
        }
    }
    return path;
}

// The paths that the links of a page lead to, in order.
Lines LinkTargets(const std::string& page) {
    Lines targets;
    // Matching HREF leaves out the picture addresses, which stand in SRC. The prefix stops after
    // its three slashes, so the absolute path behind it keeps its own leading slash and can be
    // compared with tree.Path directly. Relative links are not found by this search.
    const std::string start = "HREF=\"FILE:///";
    for (std::size_t at = page.find(start); at != std::string::npos;
         at = page.find(start, at + 1)) {
        const std::size_t from = at + start.size();
        targets.push_back(PercentDecoded(page.substr(from, page.find('"', from) - from)));
    }
    return targets;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    gmtime_r(&now, &fields);
    char text[64];
    // strftime returns the length without the closing null, which is just what the string
    // constructor needs. The fields are in UTC, so the text agrees with the pages only while they
    // are dated in UTC too.
    return std::string(text, std::strftime(text, sizeof text, "%x", &fields));
}

// Takes the place of the rename call in Fs(). It sets errno as a full disk would, and that value
// is what becomes "No space left on device" in the expected error text.
int RefusedRenameAt(int, const char*, int, const char*) {
    errno = ENOSPC;
    return -1;
}

// Refuses a deletion in the way the system call does, with -1 and errno set, so the file stays
// where it is.
int RefusedUnlinkAt(int, const char*, int) {
    errno = EBUSY;
    return -1;
}

// The order matches the kinds array in EveryPageKindHasItsPicture, which pairs the two by
// position. Each name is both the alt text and, with ".GIF" added, the file name of the picture.
const std::string TypeNames[] = {"Text", "Form", "GIF", "IMG", "JPEG"};

// Starts each test with empty tables, the default configuration, and date texts known in advance.
class IndexWriterTest : public ::testing::Test {
  protected:
    // Writes the index page of dir as the walk does, through the directory open, and reports
    // its failure as the walk does.
    bool WriteIndexOf(const std::string& dir, int depth) {
        // O_DIRECTORY makes the open fail on anything but a directory. The descriptor belongs to
        // this function, which closes it after the write whether that succeeded or not.
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0) << dir;
        // Depth decides what a user's own _dir.htm means: at 0, the top of the walk, it is a
        // failure, and at 1 or deeper it is kept and the call still succeeds.
        const bool written = ShowIfFailed(
            WriteDirIndex(index, frontEnd, dir, fd, depth,
                          depth == 0 ? UsersIndexPage::Fails : UsersIndexPage::IsKept));
        ::close(fd);
        return written;
    }
    // Makes the directory and indexes it with the given pages (name and title each).
    bool IndexDir(const std::string& relative, const Lines& pages, int depth) {
        // The directory may exist already, as when a parent is indexed after its child. Only
        // records are added for the pages; the page files themselves are not created, so a test
        // that follows its links must write them itself. An empty list of pages stands for a
        // directory without pages.
        const std::string dir = tree.MakeDir(relative);
        for (const std::string& name : pages) {
            EXPECT_TRUE(index.Entries.Add(
                {"Title " + name, PageKind::Text, dir + "/" + name, 10, Year2000Day}));
        }
        return WriteIndexOf(dir, depth);
    }
    // Changes the configuration the next pages follow.
    template <typename Change> void Configure(Change change) {
        // Works on a copy of the current configuration and sets it back whole, so settings from an
        // earlier Configure stay in force unless the change overwrites them.
        RunConfig config = index.Texts.Config();
        change(config);
        index.Texts.SetConfig(config);
    }
    // The tables of a new search, with the program's pictures.
    static IndexRun NewIndex() { return IndexRun(IndexPageTexts(ProgramRowPictures())); }
    Lines IndexLines(const std::string& relative) const {
        return CrLfLinesOf(tree.ReadFile(relative + "/_dir.htm"));
    }
    // The address expected for a picture with the default links, where the page points into the
    // program's directory. With relative links the pictures are embedded instead and this does not
    // apply.
    std::string Picture(const std::string& name) const {
        return "FILE:///" + EncodeUrlPath(ProgramDirectory()) + "/" + name;
    }
    // New, changed and deleted pages in that order, so "0 1 0" means one page was changed. One
    // string lets a test check the three together and shows all of them when it fails.
    std::string Counts() const {
        const RunCounts& counts = index.Counts;
        return std::to_string(counts.New) + " " + std::to_string(counts.Changed) + " " +
               std::to_string(counts.Deleted);
    }

    // Members are constructed in this order and destroyed in reverse, so the time zone object
    // exists before the tables are made and outlasts them.
    FixedTimeZone utc;
    RecordingFrontEnd frontEnd;
    TempTree tree;
    IndexRun index = NewIndex();
};

} // namespace

TEST_F(IndexWriterTest, TheWholePageOfASmallDirectory) {
    const std::string dir = tree.MakeDir("site");
    // The size is 3 * 2^30, above 2147483647, so it comes out right only if no signed 32-bit
    // number is used on the way. The half day added to the date is noon, which the row shows as
    // "01/01/00 12:00:00"; the whole day of the other page is shown without a time.
    ASSERT_TRUE(index.Entries.Add({.Title = "Zeta page",
                                   .FilePath = dir + "/z.htm",
                                   .Size = 3'221'225'472,
                                   .Date = Year2000Day + 0.5,
                                   .ClassicKind = PageKind::Jpeg}));
    // Added second but expected in the first row, which shows that the default configuration sorts
    // the rows instead of keeping the order in which they were added.
    ASSERT_TRUE(index.Entries.Add({"alpha", PageKind::Text, dir + "/a.htm", 120, Year2000Day}));
    ASSERT_TRUE(WriteIndexOf(dir, 0));

    const std::string link = "FILE:///" + dir;
    EXPECT_EQ(IndexLines("site"),
              (Lines{
                  "<HTML>",
                  "<! Date: " + Today() + "Created by Sarnaby>",
                  "<HEAD><META charset=\"utf-8\">",
                  "<TITLE>Sarnaby: site</TITLE>",
                  "</HEAD>",
                  "<BODY>",
                  "<HR><CENTER><H1>Directory: site</H1></CENTER>",
                  "<HR><P>",
                  "<TABLE BORDER CELLPADDING=10 WIDTH=100%>",
                  // One row, split to fit the line.
                  // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                  "<TR><TH>Type</TH> <TH>Title</TH><TH>File name</TH><TH>Size</TH><TH>Date</TH>"
                  "</TR>",
                  "<TR><TD> <IMG SRC=\"" + Picture("Text.GIF") +
                      "\" alt=\"Text\"></TD> <TD><A "
                      "HREF=\"" +
                      link +
                      "/a.htm\">alpha</A></TD><TD>a.htm</TD><TD>120</TD>"
                      "<TD>01/01/00</TD></TR>",
                  "<TR><TD> <IMG SRC=\"" + Picture("JPEG.GIF") +
                      "\" alt=\"JPEG\"></TD> <TD><A "
                      "HREF=\"" +
                      link +
                      "/z.htm\">Zeta page</A></TD><TD>z.htm</TD>"
                      "<TD>3221225472</TD><TD>01/01/00 12:00:00</TD></TR>",
                  "</TABLE>",
                  "<HR>",
                  "<p align=left> 2 Files </p>",
                  "<p> </p>",
                  "<CENTER><FONT SIZE=-2>Sarnaby (c) Brisquel </FONT></CENTER>",
                  "</BODY></HTML>",
              }));
    // Writing the page uses up the entries, so the next directory starts with none of them.
    EXPECT_EQ(index.Entries.Count(), 0);
    EXPECT_EQ(Counts(), "1 0 0");
    EXPECT_TRUE(frontEnd.Errors.empty());

    // The page waits for its ancestor, with its size and time as written.
    ASSERT_EQ(index.Pending.Count(), 1);
    PendingIndex pending;
    // TakeBelow is given the directory itself and hands out that directory's own page, not just
    // pages in directories under it.
    ASSERT_TRUE(index.Pending.TakeBelow(dir, pending));
    EXPECT_EQ(pending.Title, "Sarnaby: site");
    EXPECT_EQ(pending.IndexPath, dir + "/_dir.htm");
    EXPECT_EQ(pending.SizeText, std::to_string(tree.ReadFile("site/_dir.htm").size()));
    // Only the date is compared, because the time of day at which the page was written cannot be
    // known in advance.
    EXPECT_EQ(pending.DateText.substr(0, Today().size()), Today());

    // A second search writes the page again and counts it as changed.
    index = NewIndex(); // a new search
    // The new tables hold no entries, and at the top a page is written even then. It has no rows
    // and says "0 Files", so it differs from the one on disk and counts as changed, not as new.
    ASSERT_TRUE(WriteIndexOf(dir, 0));
    EXPECT_EQ(Counts(), "0 1 0");
}

TEST_F(IndexWriterTest, TheCountLineCountsTheRows) {
    const struct {
        Lines pages;
        const char* countLine;
    } cases[] = {
        {{}, "<p align=left> 0 Files </p>"},
        {{"a.htm"}, "<p align=left> 1 File </p>"},
        {{"a.htm", "b.htm"}, "<p align=left> 2 Files </p>"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string dir = "top" + std::to_string(++n);
        // A directory of its own for each case keeps the pages apart: those of the earlier cases
        // still wait in Pending, but they do not lie below this one and so add no rows.
        ASSERT_TRUE(IndexDir(dir, c.pages, 0));
        const Lines lines = IndexLines(dir);
        ASSERT_EQ(lines.size(), 16 + c.pages.size()) << c.countLine;
        EXPECT_EQ(lines[10 + c.pages.size()], "</TABLE>");
        EXPECT_EQ(lines[12 + c.pages.size()], c.countLine);
    }
}

TEST_F(IndexWriterTest, OnlyTheColumnsConfiguredAreShown) {
    Configure([](RunConfig& c) { c.Columns = {.FileName = false, .Size = false, .Date = true}; });
    ASSERT_TRUE(IndexDir("dated", {"a.htm"}, 0));
    EXPECT_EQ(IndexLines("dated")[9], "<TR><TH>Type</TH> <TH>Title</TH><TH>Date</TH></TR>");
    EXPECT_TRUE(IndexLines("dated")[10].ends_with("</A></TD><TD>01/01/00</TD></TR>"));

    // FileName and Size are still off from the change above, so this turns off the last of the
    // three. Type and Title remain even then.
    Configure([](RunConfig& c) { c.Columns.Date = false; });
    ASSERT_TRUE(IndexDir("bare", {"a.htm"}, 0));
    EXPECT_EQ(IndexLines("bare")[9], "<TR><TH>Type</TH> <TH>Title</TH></TR>");
    EXPECT_TRUE(IndexLines("bare")[10].ends_with("Title a.htm</A></TD></TR>"));
}

TEST_F(IndexWriterTest, AChildPageGetsTheUpRowToItsParent) {
    ASSERT_TRUE(IndexDir("site/sub", {"s.htm"}, 1));
    // Size and date are taken before the parent is indexed. That step adds the up row to the child
    // and makes it larger, while the parent lists the child as it was when first written.
    const std::string childSize = std::to_string(tree.ReadFile("site/sub/_dir.htm").size());
    struct stat childInfo {};
    ASSERT_EQ(::stat(tree.Path("site/sub/_dir.htm").c_str(), &childInfo), 0);
    const std::string childDate = DateTimeText(DayNumberFromTime(childInfo.st_mtime));
    ASSERT_TRUE(IndexDir("site", {"t.htm"}, 0));

    const std::string site = tree.Path("site");
    const Lines child = IndexLines("site/sub");
    ASSERT_EQ(child.size(), 18u);
    EXPECT_EQ(child[9].substr(0, 8), "<TR><TH>");
    EXPECT_EQ(child[10], "<TR><TD> <IMG SRC=\"" + Picture("up.gif") +
                             "\" alt=\"Up\"><TD><A HREF=\"FILE:///" + site +
                             "/_dir.htm\">Sarnaby: site</A></TD>"
                             "<TD> &nbsp </TD><TD> &nbsp </TD><TD> &nbsp </TD></TR>");
    EXPECT_TRUE(child[11].find("s.htm") != std::string::npos);
    // The up row is not counted as a file, though it moves the count line down by one, from 13 to
    // 14.
    EXPECT_EQ(child[14], "<p align=left> 1 File </p>");

    const Lines parent = IndexLines("site");
    ASSERT_EQ(parent.size(), 18u);
    EXPECT_EQ(parent[10], "<TR><TD> <IMG SRC=\"" + Picture("dir.gif") +
                              "\" alt=\"Dir\"></TD> <TD><A HREF=\"FILE:///" + site +
                              "/sub/_dir.htm\">Sarnaby: sub</A></TD><TD>_dir.htm</TD><TD>" +
                              childSize + "</TD><TD>" + childDate + "</TD></TR>");
    EXPECT_TRUE(parent[11].find("t.htm") != std::string::npos);
    // The row of the sub-directory does count, so one directory and one page make 2 Files.
    EXPECT_EQ(parent[14], "<p align=left> 2 Files </p>");
    // Two pages were created. Giving the child its up row rewrites it but does not count as a
    // change.
    EXPECT_EQ(Counts(), "2 0 0");
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(IndexWriterTest, ADryRunShowsEachWriteRewriteAndDeletionAndMakesNone) {
    // The second line carries the marker that makes this a page of the program's own, which may
    // therefore be replaced or deleted.
    const std::string old = "<HTML>\r\n<! Date: 01/01/00Created by Sarnaby>\r\n";
    tree.WriteFile("site/gone/_dir.htm", old);
    tree.WriteFile("site/_dir.htm", old);
    // The calls below must report the same plan as a real run would carry out, from the deepest
    // directory up, and still return success.
    index.DryRun = true;
    ASSERT_TRUE(IndexDir("site/sub", {"s.htm"}, 1));
    ASSERT_TRUE(IndexDir("site/gone", {}, 1));
    ASSERT_TRUE(IndexDir("site", {"t.htm"}, 0));

    using Change = std::pair<PlannedChange, std::string>;
    EXPECT_EQ(frontEnd.Planned,
              (std::vector<Change>{
                  {PlannedChange::Write, tree.Path("site/sub/_dir.htm")},
                  {PlannedChange::Delete, tree.Path("site/gone/_dir.htm")},
                  // written without its up row, which its parent's page then gives it
                  {PlannedChange::Rewrite, tree.Path("site/sub/_dir.htm")},
                  {PlannedChange::Rewrite, tree.Path("site/_dir.htm")},
              }));
    // New is site/sub, changed is site and deleted is site/gone. The planned rewrite of site/sub
    // for its up row adds nothing, just as in a real run.
    EXPECT_EQ(Counts(), "1 1 1");
    EXPECT_FALSE(tree.Exists("site/sub/_dir.htm"));
    EXPECT_EQ(tree.ReadFile("site/gone/_dir.htm"), old);
    EXPECT_EQ(tree.ReadFile("site/_dir.htm"), old);
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(IndexWriterTest, APagelessSubDirectoryLosesItsOldIndexAndPassesItsChildrenUp) {
    tree.WriteFile("site/a/_dir.htm", "<HTML>\r\n<! Date: 01/01/00Created by Sarnaby>\r\n");
    ASSERT_TRUE(IndexDir("site/a/b", {"p.htm"}, 2));
    // With no pages of its own and a depth above 0, the directory gets no index. Its old one is
    // deleted, and the page of site/a/b stays in Pending for the next directory up.
    ASSERT_TRUE(IndexDir("site/a", {}, 1));
    EXPECT_FALSE(tree.Exists("site/a/_dir.htm"));
    EXPECT_EQ(Counts(), "1 0 1");
    ASSERT_TRUE(IndexDir("site", {}, 0));

    // The top page has no up row, so the link to the passed-up page is its only one.
    EXPECT_EQ(LinkTargets(tree.ReadFile("site/_dir.htm")), Lines{tree.Path("site/a/b/_dir.htm")});
    // The first link is the up row. It skips site/a, which no longer has an index page, and leads
    // to the page that lists this one.
    EXPECT_EQ(LinkTargets(tree.ReadFile("site/a/b/_dir.htm")),
              (Lines{tree.Path("site/_dir.htm"), tree.Path("site/a/b/p.htm")}));
}

TEST_F(IndexWriterTest, AFailedDeletionIsNotCounted) {
    const std::string old = "<HTML>\r\n<! Date: Created by Sarnaby>\r\n";
    tree.WriteFile("site/_dir.htm", old);
    Fs().UnlinkAt = RefusedUnlinkAt;
    // The refused deletion does not make the call fail, so a walk would go on to the next
    // directory.
    ASSERT_TRUE(IndexDir("site", {}, 1));
    EXPECT_EQ(tree.ReadFile("site/_dir.htm"), old);
    EXPECT_EQ(Counts(), "0 0 0");
}

// A user's page: any other second line, even one that quotes the marker, and a link, even to a
// page of the program's, whose target would otherwise lend its owner and mode to a new page.
// Below the top it is kept and listed; at the top, where an index page was asked for, it fails.
TEST_F(IndexWriterTest, TheUsersOwnIndexPageIsNeverTouched) {
    // The date in the marker line is in another format than the one this test run writes, and the
    // page is still taken as the program's own; what counts is the text around the date.
    const std::string ours = "<HTML>\r\n<! Date: 1.1.2020Created by Sarnaby>\r\n";
    const std::string target = tree.WriteFile("elsewhere/_dir.htm", ours);
    // Set-user-ID and set-group-ID with rwxr-x---, a mode unlikely to arise by itself. If anything
    // wrote through the link or replaced its target, the check at the end of the test would show
    // it.
    ASSERT_EQ(::chmod(target.c_str(), 06750), 0);
    const struct {
        const char* name;
        std::string own; // empty: a link to the page elsewhere
    } cases[] = {
        {"a title of its own", "<HTML>\r\n<TITLE>My own list</TITLE>\r\n"},
        {"the marker quoted",
         "<HTML>\r\n<P>This page was NOT Created by Sarnaby; my notes.</P>\r\n"},
        {"more after the marker", "<HTML>\r\n<! Date: 1.1.2020Created by Sarnaby> mine\r\n"},
        {"a link to a page of ours", ""},
    };
    for (const auto& c : cases) {
        // The front end and the tables belong to the fixture and would carry one case's results
        // into the next, so they are emptied before each.
        frontEnd.Errors.clear();
        frontEnd.KeptIndexPages.clear();
        index = NewIndex();
        for (const char* dir : {"empty", "full", "top"}) {
            // Starts each directory afresh, since the _dir.htm of the case before may be a file or
            // a link and symlink fails if the name is taken.
            std::filesystem::remove_all(tree.Path(dir));
            tree.MakeDir(dir);
            if (c.own.empty()) {
                ASSERT_EQ(
                    ::symlink(target.c_str(), tree.Path(std::string(dir) + "/_dir.htm").c_str()),
                    0);
            } else {
                tree.WriteFile(std::string(dir) + "/_dir.htm", c.own);
            }
        }
        ASSERT_TRUE(IndexDir("empty", {}, 1)) << c.name; // no pages: nothing to delete
        EXPECT_TRUE(IndexDir("full", {"a.htm"}, 1)) << c.name;
        // The entry is used up although no page was written: the user's page stands as the index
        // of this directory, and it waits in Pending as a page of the program's would. The front
        // end is told of it once, and "empty" is not reported.
        EXPECT_EQ(index.Entries.Count(), 0) << c.name;
        EXPECT_EQ(index.Pending.Count(), 1) << c.name;
        EXPECT_EQ(frontEnd.KeptIndexPages, Lines{tree.Path("full/_dir.htm")}) << c.name;
        EXPECT_FALSE(IndexDir("top", {"a.htm"}, 0)) << c.name;
        for (const char* dir : {"empty/_dir.htm", "full/_dir.htm", "top/_dir.htm"}) {
            struct stat info {};
            // lstat looks at the link itself. With stat, a link that had been replaced by a
            // regular file would go unnoticed.
            ASSERT_EQ(::lstat(tree.Path(dir).c_str(), &info), 0) << c.name;
            EXPECT_EQ(S_ISLNK(info.st_mode), c.own.empty()) << c.name;
            EXPECT_EQ(tree.ReadFile(dir), c.own.empty() ? ours : c.own) << c.name << " " << dir;
        }
        // A failed write leaves the entry of "top" in the table. The one pending page is still
        // that of "full".
        EXPECT_EQ(index.Entries.Count(), 1) << c.name;
        EXPECT_EQ(index.Pending.Count(), 1) << c.name << ": the top takes none";
        EXPECT_EQ(Counts(), "0 0 0") << c.name;
        ASSERT_EQ(frontEnd.Errors.size(), 1u) << c.name;
        EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 21");
        EXPECT_EQ(frontEnd.Errors[0].Body,
                  "Error: Create index " + tree.Path("top/_dir.htm") + ": File exists");
    }
    struct stat targetInfo {};
    ASSERT_EQ(::stat(target.c_str(), &targetInfo), 0);
    EXPECT_EQ(targetInfo.st_mode & 07777, 06750u);
}

// The parent lists a user's page as its directory's index, with the page's own title (its lines
// joined, as classic pages show them), size and date, and gives it no up row; the index pages
// below it go up to the parent, and receive theirs.
TEST_F(IndexWriterTest, AUsersPageIsListedAsItsDirectorysIndexAndThePagesBelowGoUp) {
    const std::string own = "<HTML>\r\n<TITLE>Mine</TITLE>\r\n";
    tree.WriteFile("site/own/_dir.htm", own);
    ASSERT_TRUE(IndexDir("site/own/sub", {"s.htm"}, 2));
    const std::string dir = tree.Path("site/own");
    // The walk meets the user's _dir.htm as an ordinary page and records it, which is imitated
    // here. The size 1234 is not the file's real size, so finding it in the parent's row proves
    // that the row comes from this record.
    PageRecord users{.Title = "", .FilePath = dir + "/_dir.htm", .Size = 1234, .Date = Year2000Day};
    // The entity and the line break test both directions: the title is listed as "Tom &amp;Jerry
    // &lt;b&gt;", with the break dropped, the ampersand not escaped twice and the tag made
    // harmless text.
    SetTitle(users, "Tom &amp;\nJerry <b>");
    ASSERT_TRUE(index.Entries.Add(std::move(users)));
    ASSERT_TRUE(IndexDir("site/own", {"a.htm"}, 1));
    ASSERT_TRUE(IndexDir("site", {}, 0));

    EXPECT_EQ(tree.ReadFile("site/own/_dir.htm"), own);
    const std::string site = tree.ReadFile("site/_dir.htm");
    // The parent links to the user's page and also directly to the page below it, because the
    // user's page has no row for it. The page a.htm appears in neither of the written index pages.
    EXPECT_EQ(LinkTargets(site),
              (Lines{tree.Path("site/own/_dir.htm"), tree.Path("site/own/sub/_dir.htm")}));
    EXPECT_NE(site.find(">Tom &amp;Jerry &lt;b&gt;</A></TD><TD>_dir.htm</TD><TD>1234</TD><TD>" +
                        DateTimeText(Year2000Day) + "</TD></TR>"),
              std::string::npos)
        << site;
    EXPECT_EQ(LinkTargets(tree.ReadFile("site/own/sub/_dir.htm")),
              (Lines{tree.Path("site/_dir.htm"), tree.Path("site/own/sub/s.htm")}));
    EXPECT_EQ(Counts(), "2 0 0");
    EXPECT_TRUE(frontEnd.Errors.empty());
}

// Only a page that is rewritten counts as changed. One that differs only in the date of its marker
// line (written on another day) is left as it is, with that line, and listed as it is.
TEST_F(IndexWriterTest, APageThatWouldComeOutTheSameButForItsDateIsNeitherWrittenNorCounted) {
    ASSERT_TRUE(IndexDir("site", {"a.htm"}, 1));
    const std::string written = tree.ReadFile("site/_dir.htm");
    // The offset just after the first CR LF, which is 8 for "<HTML>\r\n". Together with the end of
    // that second line it lets each case swap the marker line and leave the rest of the page
    // alone.
    const std::size_t dateLine = written.find("\r\n") + 2;
    const std::size_t dateLineEnd = written.find("\r\n", dateLine);
    const struct {
        const char* name;
        std::string dateLine;
        Lines pages;
        const char* counts;
    } cases[] = {
        {"the same page", written.substr(dateLine, dateLineEnd - dateLine), {"a.htm"}, "0 0 0"},
        {"written long ago", "<! Date: 12/31/1999Created by Sarnaby>", {"a.htm"}, "0 0 0"},
        {"written with no date", "<! Date: Created by Sarnaby>", {"a.htm"}, "0 0 0"},
        {"another page added", "<! Date: 1/2/99Created by Sarnaby>", {"a.htm", "b.htm"}, "0 1 0"},
    };
    for (const auto& c : cases) {
        const std::string old =
            written.substr(0, dateLine) + c.dateLine + written.substr(dateLineEnd);
        tree.WriteFile("site/_dir.htm", old);
        // A fixed time in the past tells a page left alone from one written again with the same
        // bytes: only the untouched file still has this time, and the pending date below is
        // compared with it.
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, tree.Path("site/_dir.htm").c_str(), times, 0), 0);
        index = NewIndex();

        ASSERT_TRUE(IndexDir("site", c.pages, 1)) << c.name;
        EXPECT_EQ(Counts(), c.counts) << c.name;
        // A page counted as changed must differ from the old text and bear a new date; one not
        // counted must match in both.
        const bool kept = std::string_view(c.counts) == "0 0 0";
        EXPECT_EQ(tree.ReadFile("site/_dir.htm") == old, kept) << c.name;
        PendingIndex pending;
        ASSERT_TRUE(index.Pending.TakeBelow(tree.Path("site"), pending)) << c.name;
        const std::size_t size = tree.ReadFile("site/_dir.htm").size();
        // The size listed is that of the file on disk. For a page that was kept, this can differ
        // from the size of the page that would have been written, since the date in the marker
        // line may be longer or shorter.
        EXPECT_EQ(pending.SizeText, std::to_string(size)) << c.name;
        EXPECT_EQ(pending.DateText == DateTimeText(DayNumberFromTime(1000000000)), kept) << c.name;
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}

// A page of exactly the size of the one to be written is read whole once: it is compared,
// and still told apart from the program's own.
TEST_F(IndexWriterTest, AUsersPageOfTheSameSizeIsNeitherKeptAsUnchangedNorReplaced) {
    ASSERT_TRUE(IndexDir("site", {"a.htm"}, 1));
    const std::string written = tree.ReadFile("site/_dir.htm");
    // The first line takes 8 bytes, so filling up with size - 8 makes the length equal to that of
    // the program's page. The second line has no marker, so the page belongs to the user.
    const std::string own = "<HTML>\r\n" + std::string(written.size() - 8, 'x');
    tree.WriteFile("site/_dir.htm", own);
    // The page just written is still pending, and TakeBelow hands out a directory's own page too.
    // Left in place it could add a row for itself, and the new page would no longer have the size
    // this test depends on.
    index.Pending = {};

    EXPECT_FALSE(IndexDir("site", {"a.htm"}, 0));
    EXPECT_EQ(tree.ReadFile("site/_dir.htm"), own);
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 21");
}

// A child page that cannot get its up row is reported once, and the parent's page is written all
// the same, listing it.
TEST_F(IndexWriterTest, AChildPageThatCannotBeUpdatedIsReportedAndTheParentWritten) {
    ASSERT_TRUE(IndexDir("site/sub", {"a.htm"}, 1));
    // The child stays in Pending although its file is gone, so the parent finds out only when it
    // comes to add the up row.
    std::filesystem::remove(tree.Path("site/sub/_dir.htm"));

    EXPECT_TRUE(IndexDir("site", {"b.htm"}, 0));
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 4");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Error: Update directory " + tree.Path("site/sub/_dir.htm") +
                                           ": No such file or directory");
    EXPECT_EQ(ReadIndexRows(tree.Path("site/_dir.htm")).SubDirs,
              Lines{tree.Path("site/sub/_dir.htm")});
}

TEST_F(IndexWriterTest, ARefusedWriteLeavesTheOldPageWhole) {
    ASSERT_TRUE(IndexDir("site", {"a.htm"}, 0));
    const std::string before = tree.ReadFile("site/_dir.htm");
    index = NewIndex(); // a new search
    // From here on no file can be moved to its final name. The old page stays whole because new
    // text reaches _dir.htm only through that rename.
    Fs().RenameAt = RefusedRenameAt;
    EXPECT_FALSE(IndexDir("site", {"a.htm", "b.htm"}, 0));
    EXPECT_EQ(tree.ReadFile("site/_dir.htm"), before);
    // As with any failed write, the entries are not used up.
    EXPECT_EQ(index.Entries.Count(), 2);
    EXPECT_EQ(Counts(), "0 0 0"); // a page is counted only once it is written
    EXPECT_FALSE(IndexDir("other", {"a.htm"}, 0));
    // Where there was no page before, a refused rename leaves none under that name, not even a
    // partial one.
    EXPECT_FALSE(tree.Exists("other/_dir.htm"));
    EXPECT_EQ(Counts(), "0 0 0");
    ASSERT_EQ(frontEnd.Errors.size(), 2u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 21");
    EXPECT_EQ(frontEnd.Errors[0].Body,
              "Error: Create index " + tree.Path("site/_dir.htm") + ": No space left on device");
    EXPECT_EQ(frontEnd.Errors[1].Body,
              "Error: Create index " + tree.Path("other/_dir.htm") + ": No space left on device");
}

TEST_F(IndexWriterTest, ManyPendingPagesDoNotEndTheWalk) {
    // These pages lie outside site, so indexing it takes none of them. Its own page joins them,
    // which makes 1006.
    for (int n = 1; n <= 1005; ++n) {
        ASSERT_TRUE(index.Pending.Add(
            {.Title = "t", .IndexPath = "/elsewhere/" + std::to_string(n) + "/_dir.htm"}));
    }
    EXPECT_TRUE(IndexDir("site", {"a.htm"}, 1));
    EXPECT_EQ(index.Pending.Count(), 1006);
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(IndexWriterTest, NamesWithMarkupCharactersGiveWorkingLinksAndNoMarkup) {
    const std::string parentName = "p<&>";
    const std::string childName = "we\"b<&>#%\xe4";
    // Holds a quote, markup, the URL characters # and %, a byte that is not UTF-8 and a carriage
    // return, which is allowed in a file name but would cut a line of the page in two if written
    // as it is.
    const std::string pageName = "a \"b\" <c>&#%\xe4\r.htm";
    const std::string childDir = parentName + "/" + childName;
    const std::string dir = tree.MakeDir(childDir);
    // Unlike IndexDir, this creates the page file, because the end of the test calls stat on the
    // target of each link.
    ASSERT_TRUE(index.Entries.Add(
        {"T", PageKind::Text, tree.WriteFile(childDir + "/" + pageName, ""), 0, 0}));
    ASSERT_TRUE(WriteIndexOf(dir, 1));
    ASSERT_TRUE(IndexDir(parentName, {}, 0));

    // The name's byte that is not UTF-8 is shown as Windows-1252 reads it; links keep the byte.
    const std::string childText = "we&quot;b&lt;&amp;&gt;#%\xc3\xa4";
    const Lines child = IndexLines(childDir);
    ASSERT_EQ(child.size(), 18u); // the CR in the page name does not cut a line
    EXPECT_EQ(child[3], "<TITLE>Sarnaby: " + childText + "</TITLE>");
    EXPECT_EQ(child[6], "<HR><CENTER><H1>Directory: " + childText + "</H1></CENTER>");
    EXPECT_NE(child[10].find(">Sarnaby: p&lt;&amp;&gt;</A>"), std::string::npos);
    // In the address everything special is percent-encoded byte by byte, while the slashes between
    // directories stay. The text of the same name in the next check uses entities instead, such as
    // &#13; for the carriage return.
    EXPECT_NE(child[11].find("/p%3C%26%3E/we%22b%3C%26%3E%23%25%E4/"
                             "a%20%22b%22%20%3Cc%3E%26%23%25%E4%0D.htm\">"),
              std::string::npos);
    EXPECT_NE(child[11].find("<TD>a &quot;b&quot; &lt;c&gt;&amp;#%\xc3\xa4&#13;.htm</TD>"),
              std::string::npos);
    EXPECT_EQ(child[11].find("<c>"), std::string::npos);

    const Lines parent = IndexLines(parentName);
    EXPECT_EQ(parent[3], "<TITLE>Sarnaby: p&lt;&amp;&gt;</TITLE>");
    EXPECT_NE(parent[10].find(">Sarnaby: " + childText + "</A>"), std::string::npos);

    // Every link leads to the file it names.
    const Lines targets = LinkTargets(tree.ReadFile(childDir + "/_dir.htm") +
                                      tree.ReadFile(parentName + "/_dir.htm"));
    // The child page comes first in the joined text, with its up link and its page, followed by
    // the parent's one link back down to the child.
    EXPECT_EQ(targets,
              (Lines{tree.Path(parentName + "/_dir.htm"), tree.Path(childDir + "/" + pageName),
                     tree.Path(childDir + "/_dir.htm")}));
    for (const std::string& target : targets) {
        struct stat info {};
        EXPECT_EQ(::stat(target.c_str(), &info), 0) << target;
    }
}

TEST_F(IndexWriterTest, NamesInUtf8StayAndOthersAreReadAsWindows1252) {
    const std::string utf8Name = "Caf\xc3\xa9 \xe2\x82\xac";
    // The byte E9 is é and 80 is the euro sign in Windows-1252, so both names must be shown as the
    // same text although their bytes differ.
    const std::string latinName = "Caf\xe9 \x80";
    for (const std::string& name : {utf8Name, latinName}) {
        ASSERT_TRUE(IndexDir(name, {name + ".htm"}, 0));
        const Lines lines = IndexLines(name);
        EXPECT_EQ(lines[3], "<TITLE>Sarnaby: " + utf8Name + "</TITLE>") << name;
        EXPECT_NE(lines[10].find("<TD>" + utf8Name + ".htm</TD>"), std::string::npos) << name;
        // The link must keep the bytes of the name on disk: %E9 for the second name but %C3%A9 for
        // the first. The closing quote makes sure that the address ends there.
        EXPECT_NE(lines[10].find(EncodeUrlPath(tree.Path(name + "/" + name + ".htm")) + "\""),
                  std::string::npos)
            << name;
    }
}

// Two levels with pages and a page-less directory between them, so that the up row of the
// deepest page leads two levels up.
TEST_F(IndexWriterTest, RelativeLinksLeadFromEachPageAndThePicturesAreEmbedded) {
    Configure([](RunConfig& c) { c.Links = PageLinks::Relative; });
    ASSERT_TRUE(IndexDir("site/a b/skip/deep", {"d.htm"}, 3));
    ASSERT_TRUE(IndexDir("site/a b/skip", {}, 2));
    ASSERT_TRUE(IndexDir("site/a b", {"x#y.htm"}, 1));
    ASSERT_TRUE(IndexDir("site", {"t.htm"}, 0));

    // Six bytes become exactly eight base64 characters with no padding, so this prefix does not
    // depend on the rest of the picture.
    const std::string gif = "\"data:image/gif;base64,R0lGODlh"; // "GIF89a" in base64
    const Lines deep = IndexLines("site/a b/skip/deep");
    // From site/a b/skip/deep, one step up is skip, which has no index page, and the second is "a
    // b", whose page lists this one.
    EXPECT_TRUE(deep[10].ends_with("\" alt=\"Up\"><TD><A HREF=\"../../_dir.htm\">Sarnaby: a b</A>"
                                   "</TD><TD> &nbsp </TD><TD> &nbsp </TD><TD> &nbsp </TD></TR>"))
        << deep[10];
    EXPECT_NE(deep[11].find("<A HREF=\"d.htm\">"), std::string::npos);
    const Lines middle = IndexLines("site/a b");
    // The middle page has all three sorts of row in their fixed order: the up row, then
    // sub-directories, then pages. The # in the page name is escaped, or a browser would take the
    // rest as a fragment.
    EXPECT_NE(middle[10].find("<A HREF=\"../_dir.htm\">"), std::string::npos);
    EXPECT_NE(middle[11].find("<A HREF=\"skip/deep/_dir.htm\">"), std::string::npos);
    EXPECT_NE(middle[12].find("<A HREF=\"x%23y.htm\">"), std::string::npos);
    const Lines top = IndexLines("site");
    EXPECT_NE(top[10].find("<A HREF=\"a%20b/_dir.htm\">"), std::string::npos);
    for (const std::string& line : {deep[10], deep[11], middle[10], middle[11], top[10], top[11]}) {
        EXPECT_TRUE(line.starts_with("<TR><TD> <IMG SRC=" + gif)) << line;
        EXPECT_EQ(line.find("FILE:"), std::string::npos) << line;
    }
}

// The classic page shows the classic kind, whatever the page's kind.
TEST_F(IndexWriterTest, EveryPageKindHasItsPicture) {
    const PageKind kinds[] = {PageKind::Text, PageKind::Form, PageKind::Gif, PageKind::Picture,
                              PageKind::Jpeg};
    Configure([](RunConfig& c) { c.Sort = SortKey::None; }); // the rows in the order added
    const std::string dir = tree.MakeDir("kinds");
    for (const PageKind kind : kinds) {
        const std::string letter(1, KindLetter(kind));
        // Kind is Form in each record and only ClassicKind varies. If the picture followed Kind,
        // all the rows would show the Form picture.
        index.Entries.Add({.Title = letter,
                           .Kind = PageKind::Form,
                           .FilePath = dir + "/" + letter + ".htm",
                           .Size = 1,
                           .ClassicKind = kind});
    }
    ASSERT_TRUE(WriteIndexOf(dir, 0));
    const Lines lines = IndexLines("kinds");
    for (std::size_t n = 0; n < std::size(kinds); ++n) {
        const std::string& type = TypeNames[n];
        // Row n belongs to kinds[n] only because sorting is off.
        EXPECT_TRUE(lines[10 + n].starts_with("<TR><TD> <IMG SRC=\"" + Picture(type + ".GIF") +
                                              "\" alt=\"" + type + "\"></TD>"))
            << lines[10 + n];
    }
}
