/*
 * Indexes small directory trees in the modern page style and searches the resulting pages for
 * exact pieces of markup. A test writes pages, chooses the kind of links, walks the tree and reads
 * _dir.htm back; a second walk as a new run then shows which pages were written again, told by
 * their inode numbers. Style and links are settings shared by the whole program, so they have to
 * be chosen before the walk and are reset when the fixture goes. One test needs no tree and calls
 * the style's up-line function on a piece of text.
 */
#include "indexpage/ModernPageStyle.h"
#include "indexpage/HtmlText.h"
#include "indexpage/IndexPage.h"
#include "page/GeneratedPage.h"
#include "scan/IndexRemoval.h"
#include "scan/Scopes.h"
#include "settings/Settings.h"
#include "support/FixedTimeZone.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace sarnaby::indexpage;
using sarnaby::base::SearchPageChoice;
using sarnaby::page::IsGeneratedIndexText;
using sarnaby::scan::RemoveIndexPages, sarnaby::scan::WalkTopDirectory;
using sarnaby::settings::AbsoluteLinks, sarnaby::settings::ClassicStyle,
    sarnaby::settings::ModernStyle, sarnaby::settings::RelativeLinks,
    sarnaby::settings::ResetSettings, sarnaby::settings::SetLinks, sarnaby::settings::SetStyle;
using sarnaby::test::FixedTimeZone, sarnaby::test::WalkFixture;

namespace {

using Lines = std::vector<std::string>;

// The search goes on one character after each find, so overlapping pieces count too: "aa" is found
// twice in "aaa".
std::size_t CountOf(const std::string& Text, const std::string& Piece) {
    std::size_t count = 0;
    for (std::size_t at = Text.find(Piece); at != std::string::npos;
         at = Text.find(Piece, at + 1)) {
        ++count;
    }
    return count;
}

// Every line of an index page ends in CR LF: no lone CR or LF anywhere.
bool EveryLineEndsInCrLf(const std::string& Page) {
    // A CR needs an LF after it and an LF needs a CR before it; the start and the end of the page
    // count as a missing neighbour.
    for (std::size_t at = 0; at < Page.size(); ++at) {
        if (Page[at] == '\r' && (at + 1 >= Page.size() || Page[at + 1] != '\n')) {
            return false;
        }
        if (Page[at] == '\n' && (at == 0 || Page[at - 1] != '\r')) {
            return false;
        }
    }
    // The loop lets an empty page and a last line without an end pass; this refuses both.
    return Page.ends_with("\r\n");
}

// Indexes the tree in the modern style; each test chooses its links.
class ModernPageStyleTest : public WalkFixture {
  protected:
    // The base class is built first, so this choice comes after whatever WalkFixture sets up and
    // before the test's first walk.
    ModernPageStyleTest() { SetStyle(ModernStyle); }
    // The settings outlive the fixture; without the reset the modern style would still be set for
    // the next test in this program.
    ~ModernPageStyleTest() override { ResetSettings(); }

    // The top directory is given as an empty string, which must not be joined with a slash: that
    // would ask for "/_dir.htm".
    std::string Index(const std::string& Relative) const {
        return tree.ReadFile(Relative.empty() ? "_dir.htm" : Relative + "/_dir.htm");
    }
    // A page written again with the same bytes cannot be told by its text. It is a new file
    // renamed over the old one, though, so its inode number differs. EXPECT is used because
    // googletest's ASSERT macros return without a value and so do not compile in a function that
    // returns one.
    ino_t InodeOf(const std::string& Relative) const {
        struct stat info {};
        EXPECT_EQ(::stat(tree.Path(Relative).c_str(), &info), 0) << Relative;
        return info.st_ino;
    }
    // A new run counts its changes from zero, while the settings and the pages already on disk
    // stay as they are.
    void IndexAgain() {
        NewRun();
        WalkTree(tree.Root());
    }

    // The pages show times of day, so the zone has to be fixed for the expected dates to hold on
    // every machine.
    FixedTimeZone utc;
};

} // namespace

TEST_F(ModernPageStyleTest, APageIsAnHtml5DocumentOfOursWithoutTheDateOfItsWriting) {
    WritePage("a.htm", "Alpha");
    WalkTree(tree.Root());
    const std::string page = Index("");
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n"
                                 "<html lang=\"en\" data-changed=\""));
    // The piece starts with the end of the data-changed attribute, so that its value, which is not
    // known here, stays out of the comparison.
    EXPECT_NE(page.find("\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"), std::string::npos);
    EXPECT_TRUE(EveryLineEndsInCrLf(page));
    EXPECT_TRUE(IsGeneratedIndexText(page));
    EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos);
    EXPECT_NE(page.find("<meta name=\"color-scheme\" content=\"light dark\">"), std::string::npos);
    EXPECT_NE(page.find("prefers-color-scheme:dark"), std::string::npos);
    EXPECT_NE(page.find("<th scope=\"col\">Title</th>"), std::string::npos);
    EXPECT_NE(page.find("<caption>"), std::string::npos);
    EXPECT_NE(page.find("<p class=\"count\">1 page</p>"), std::string::npos);
    // A date of writing could differ from one run to the next, and then the comparison byte for
    // byte below could not hold.
    EXPECT_EQ(page.find("Date: "), std::string::npos);
    EXPECT_TRUE(frontEnd.Errors.empty());

    // An unchanged tree leaves the page as it is, byte for byte and untouched on disk.
    struct stat before {};
    ASSERT_EQ(::stat(tree.Path("_dir.htm").c_str(), &before), 0);
    IndexAgain();
    struct stat after {};
    ASSERT_EQ(::stat(tree.Path("_dir.htm").c_str(), &after), 0);
    EXPECT_EQ(Index(""), page);
    EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged page is not written again";
}

TEST_F(ModernPageStyleTest, RowsShowReadableSizesIsoDatesIconsOnceAndSubDirectoryPaths) {
    // The directory src holds no page itself, so the top page has no row for it and lists
    // src/alloc/ directly, with the whole path as its name.
    WritePage("src/alloc/vec.htm", "Vec");
    WritePage("alloc/boxed.htm", "Boxed");
    // The title element has 18 bytes, so the file has 1300018, the number expected in data-sort.
    // Divided by 1048576 that is about 1.24, shown as 1.2 MiB.
    tree.WriteFile("big.htm", "<title>Big</title>" + std::string(1300000, 'x'));
    WritePage("p10.htm", "Same");
    WritePage("p2.htm", "Same");
    SetLinks(RelativeLinks);
    WalkTree(tree.Root());
    const std::string page = Index("");

    EXPECT_NE(page.find("<td class=\"n\" data-sort=\"1300018\">1.2 MiB</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>src/alloc/</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>alloc/</td>"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"src/alloc/_dir.htm\">src/alloc/</a></td>"), std::string::npos);
    EXPECT_EQ(page.find("<td>_dir.htm</td>"), std::string::npos);
    EXPECT_NE(page.find("<time datetime=\""), std::string::npos);
    // Ties of the title go by file name in natural order.
    EXPECT_LT(page.find("<td>p2.htm</td>"), page.find("<td>p10.htm</td>"));
    // Each icon once per page, used by every row; nothing outside the page.
    EXPECT_EQ(CountOf(page, ".t{--i:url(\"data:image/svg+xml,"), 1u);
    // That this equals the number of rows is chance. The three text and two folder rows carry just
    // a class, t or d, and the images stand in the page's style rules.
    EXPECT_EQ(CountOf(page, "data:image/svg+xml,"), 5u);
    EXPECT_EQ(CountOf(page, "<td class=\"k t\"><span>Text</span></td>"), 3u);
    EXPECT_EQ(CountOf(page, "<td class=\"k d\"><span>Dir</span></td>"), 2u);
    EXPECT_EQ(page.find("FILE:///"), std::string::npos);
    EXPECT_EQ(page.find(tree.Root()), std::string::npos) << "no path of the tree's place shows";
    EXPECT_NE(page.find("<body data-links=\"relative\">"), std::string::npos);
}

TEST_F(ModernPageStyleTest, BreadcrumbsLeadToTheTopAndTheUpLinkToThePageThatListsThisOne) {
    WritePage("top.htm");
    // Neither gap nor gap/none holds a page, so they get no index page and the top page lists
    // deeper itself.
    WritePage("gap/none/deeper/x.htm");
    SetLinks(RelativeLinks);
    WalkTree(tree.Root());
    const std::string deep = Index("gap/none/deeper");
    // The top crumb shows the name of the tree's own directory, so the expected name is read from
    // its path.
    const std::string top = std::filesystem::path(tree.Root()).filename().string();
    // A level without a page of its own leads to the nearest page above it.
    EXPECT_NE(deep.find("<nav aria-label=\"Breadcrumbs\"><ol><li><a href=\"../../../_dir.htm\">" +
                        top +
                        "</a></li><li><a href=\"../../../_dir.htm\">gap</a></li><li><a "
                        "href=\"../../../_dir.htm\">none</a></li><li aria-current=\"page\"><h1>"
                        "deeper</h1></li></ol></nav>"),
              std::string::npos)
        << deep;
    EXPECT_EQ(CountOf(deep, "<p class=\"up\"><a href=\"../../../_dir.htm\">Up: " + top + "</a>"),
              1u);
    EXPECT_FALSE(tree.Exists("gap/_dir.htm"));
    const std::string topPage = Index("");
    EXPECT_EQ(topPage.find("<p class=\"up\">"), std::string::npos);
    EXPECT_NE(topPage.find("<li aria-current=\"page\"><h1>" + top + "</h1></li>"),
              std::string::npos);

    // Once "gap" holds a page, it lists "deeper", which now leads up to it, once.
    WritePage("gap/g.htm");
    // Nothing inside deeper has changed, yet its page must be written again, because the nearest
    // page above it is now two levels up instead of three.
    IndexAgain();
    const std::string moved = Index("gap/none/deeper");
    // The new up line must take the place of the old one, not join it.
    EXPECT_EQ(CountOf(moved, "<p class=\"up\">"), 1u);
    EXPECT_NE(moved.find("<p class=\"up\"><a href=\"../../_dir.htm\">Up: gap</a>"),
              std::string::npos);
    // The level "none" still has no page, so its crumb now leads to the page of gap as well.
    EXPECT_NE(moved.find("<li><a href=\"../../_dir.htm\">gap</a></li><li><a "
                         "href=\"../../_dir.htm\">none</a></li>"),
              std::string::npos)
        << moved;
}

// A folder's row tells of the folder itself, not of its index page: its path from here, its start
// page's title, its counts, and when it last changed.
TEST_F(ModernPageStyleTest, AFoldersRowShowsItsPathStartPageCountsAndChangeTime) {
    WritePage("std/alloc/index.html", "alloc - Rust");
    WritePage("std/alloc/vec.htm", "Vec");
    WritePage("std/alloc/boxed/b.htm", "Boxed");
    WritePage("std/src/core/c.htm", "Core");
    WritePage("std/s.htm", "S");
    // The first entry is the access time, the second the modification time. 1588748889 is 07:08:09
    // on 2020-05-06 in UTC; the piece expected below stops after the minutes, so it does not
    // depend on how the second is rounded.
    const timespec changed[2] = {{.tv_sec = 1588748889, .tv_nsec = 0},
                                 {.tv_sec = 1588748889, .tv_nsec = 0}};
    // This has to follow the writes above, since each new entry in a directory changes its time.
    // The walk then puts _dir.htm there too, and the row must still show the time set here.
    ASSERT_EQ(::utimensat(AT_FDCWD, tree.Path("std/alloc").c_str(), changed, 0), 0);
    SetLinks(RelativeLinks);
    WalkTree(tree.Root());
    const std::string page = Index("std");
    // alloc holds the folder boxed and two pages, as the start page index.html counts like any
    // other. The sort value is -1 whatever the counts are, less than any file size.
    EXPECT_NE(page.find("<a href=\"alloc/_dir.htm\">alloc/</a> <span class=\"start\">alloc - Rust"
                        "</span></td><td>alloc/</td><td class=\"c\" data-sort=\"-1\">1 folder "
                        "\u00b7 2 pages</td><td class=\"n\"><time datetime=\"2020-05-06T07:08:"),
              std::string::npos)
        << page;
    // src has no page of its own, so the row is for src/core/; without a start page there, no
    // title follows the link.
    EXPECT_NE(page.find("<a href=\"src/core/_dir.htm\">src/core/</a></td><td>src/core/</td>"
                        "<td class=\"c\" data-sort=\"-1\">1 page</td>"),
              std::string::npos);
    // The two folders are alloc and src/core, the page is s.htm: what lies deeper is not added up
    // here.
    EXPECT_NE(page.find("<p class=\"count\">2 folders \u00b7 1 page</p>"), std::string::npos);
    EXPECT_NE(Index("std/alloc").find(">Up: std</a></p>"), std::string::npos);
    EXPECT_EQ(page.find("Sarnaby: alloc"), std::string::npos);
}

// A folder's row holds nothing that a change below the folder changes: a changed title rewrites
// its own directory's page and no page above it, until a page comes or goes there. The run's own
// rename of a new page into its directory changes the directory too, which does not count.
TEST_F(ModernPageStyleTest, AChangedTitleRewritesOnlyItsOwnDirectorysPage) {
    WritePage("std/alloc/vec/v.htm", "Vec");
    WritePage("std/alloc/a.htm");
    WritePage("std/s.htm");
    WritePage("t.htm");
    // The order matters: the checks below pick entries by position, 0 for the top and 3 for vec.
    const std::vector<std::string> dirs = {"", "std", "std/alloc", "std/alloc/vec"};
    // Name is looked up inside each listed directory, so "." means the directory itself and
    // "_dir.htm" its index page.
    const auto setTimes = [&](const std::string& Name, std::time_t Time,
                              const std::vector<std::string>& In) {
        for (const std::string& dir : In) {
            const timespec times[2] = {{.tv_sec = Time, .tv_nsec = 0},
                                       {.tv_sec = Time, .tv_nsec = 0}};
            const std::string path = tree.Path(dir.empty() ? Name : dir + "/" + Name);
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
        }
    };
    const auto inodes = [&] {
        std::vector<ino_t> written;
        for (const std::string& dir : dirs) {
            written.push_back(InodeOf(dir.empty() ? "_dir.htm" : dir + "/_dir.htm"));
        }
        return written;
    };
    setTimes(".", 1500000000, dirs); // the folders as they were long before the first run
    WalkTree(tree.Root());
    // That run long ago, its pages renamed into their folders, their last change.
    setTimes("_dir.htm", 1600000000, dirs);
    setTimes(".", 1600000000, dirs);
    const std::vector<ino_t> first = inodes();

    WritePage("std/alloc/vec/v.htm", "Vec, changed");
    IndexAgain();
    EXPECT_EQ(Run().Index.Counts.Changed, 1);
    std::vector<ino_t> wanted = first;
    // All other entries keep the inode of the first run, so the comparison below fails if any page
    // above vec was written again.
    wanted[3] = InodeOf("std/alloc/vec/_dir.htm");
    EXPECT_NE(wanted[3], first[3]);
    EXPECT_EQ(inodes(), wanted);
    IndexAgain();
    EXPECT_EQ(Run().Index.Counts.Changed, 0);

    // A page that comes after the last write of the folder's page changes its row.
    setTimes("_dir.htm", 1600000000, {"std/alloc"});
    WritePage("std/alloc/new.htm");
    IndexAgain();
    EXPECT_EQ(Run().Index.Counts.Changed, 2) << "the folder's page and the one that lists it";
    // The top page's row for std counts what lies directly in std, still one folder and one page,
    // so a page added in std/alloc does not reach it.
    EXPECT_EQ(InodeOf("_dir.htm"), first[0]);
    EXPECT_NE(Index("std").find("1 folder \u00b7 2 pages"), std::string::npos);
}

// The end that most titles of a folder share stands once, in the heading; each row keeps its
// whole title in its link's title.
TEST_F(ModernPageStyleTest, ATitleEndThatTheFoldersPagesShareIsShownOnceInTheHeading) {
    // The dash is written as a character reference and is expected back in the same form, in the
    // heading as in the link titles.
    const std::string end = " &#8212; Python 3.11.2 documentation";
    for (const char* name : {"os", "re", "io", "sys"}) {
        WritePage(std::string("lib/") + name + ".htm", name + end);
    }
    // This fifth page of lib ends differently: four titles of five are enough for the end to be
    // shared, and the odd one stays whole.
    WritePage("lib/index.htm", "Say \"hi\"");
    WritePage("lib/sub/index.html", "sub" + end);
    WalkTree(tree.Root());
    const std::string page = Index("lib");
    EXPECT_NE(page.find("<h1>lib <span class=\"end\">" + end + "</span></h1>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("<a href=\"FILE:///" + EncodeUrlPath(tree.Path("lib/os.htm")) +
                        "\" title=\"os" + end + "\">os</a>"),
              std::string::npos);
    EXPECT_EQ(CountOf(page, end), 5u) << "once in the heading, once in each of four titles";
    EXPECT_NE(page.find(">Say \"hi\"</a>"), std::string::npos);
    EXPECT_NE(page.find("sub/</a> <span class=\"start\">sub</span>"), std::string::npos)
        << "a folder's start page title leaves the end out too";
    EXPECT_EQ(Index("").find("class=\"end\""), std::string::npos) << "one page shares nothing";
}

TEST_F(ModernPageStyleTest, NamesAndTitlesNeverChangeTheMarkup) {
    WritePage("<b>&\"x\"/p.htm", "Fish & Chips > \"x\" \x01");
    WalkTree(tree.Root());
    for (const std::string& page : {Index(""), Index("<b>&\"x\"")}) {
        EXPECT_EQ(page.find("<b>"), std::string::npos);
        // The one script element is the page's own; a second would have come from a name or a
        // title.
        EXPECT_EQ(CountOf(page, "<script>"), 1u);
    }
    // A title is already HTML: its bare '&' stays, while '>' is escaped. The control character is
    // gone, and so is the blank before it.
    EXPECT_NE(Index("<b>&\"x\"").find(">Fish & Chips &gt; \"x\"</a>"), std::string::npos);
    // A directory name is plain text, so '&' and the quotes are escaped here too, unlike in the
    // title.
    EXPECT_NE(Index("").find("&lt;b&gt;&amp;&quot;x&quot;"), std::string::npos);
}

// A redirect page's row shows where it sends the reader; its target is only text.
TEST_F(ModernPageStyleTest, ARedirectPagesRowShowsAnArrowToItsTarget) {
    tree.WriteFile("old.htm", "<meta http-equiv=\"refresh\" content=\"0;url=new.htm?a=1&amp;b=2\">"
                              "<title>Redirection</title>");
    // The target is expected in the page just as escaped as it is in this source. Code that
    // decodes it on reading has to escape it again on writing, or it would add a script element to
    // the page.
    tree.WriteFile("evil.htm", "<meta http-equiv=\"refresh\" content=\"0;url='&lt;script&gt;x'\">"
                               "<title>Evil</title>");
    WritePage("plain.htm", "Plain");
    WalkTree(tree.Root());
    const std::string page = Index("");
    EXPECT_NE(page.find(">Redirection</a> <span class=\"redirect\">\u2192 new.htm?a=1&amp;b=2"
                        "</span></td>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("\u2192 &lt;script&gt;x</span>"), std::string::npos);
    EXPECT_EQ(CountOf(page, "<script>"), 1u);
    EXPECT_EQ(CountOf(page, "class=\"redirect\""), 2u) << "the plain page has none";
}

TEST_F(ModernPageStyleTest, ARunInTheOtherStyleRewritesEveryPageAndRemovalFindsBoth) {
    WritePage("a.htm");
    WritePage("sub/b.htm");
    // Overrides the choice made by the fixture's constructor, so the first run writes classic
    // pages.
    SetStyle(ClassicStyle);
    WalkTree(tree.Root());
    ASSERT_TRUE(Index("sub").starts_with("<HTML>\r\n"));
    SetStyle(ModernStyle);
    IndexAgain();
    EXPECT_TRUE(Index("").starts_with("<!DOCTYPE html>\r\n"));
    EXPECT_TRUE(Index("sub").starts_with("<!DOCTYPE html>\r\n"));
    // None of the user's files has changed; the other style alone makes both pages differ from
    // what is on disk.
    EXPECT_EQ(Run().Index.Counts.Changed, 2);
    EXPECT_TRUE(frontEnd.Errors.empty());

    // A directory whose pages are gone loses its modern page as it would a classic one.
    std::filesystem::remove(tree.Path("sub/b.htm"));
    // With b.htm gone, sub has nothing left to list, so its index page is deleted, not written as
    // an empty one.
    IndexAgain();
    EXPECT_FALSE(tree.Exists("sub/_dir.htm"));
    EXPECT_EQ(Run().Index.Counts.Deleted, 1);
    // Brings back the page in sub, so that the removal below has two index pages to find.
    WritePage("sub/b.htm");
    IndexAgain();

    // This run has not walked the tree, so the removal has to find the index pages on disk by
    // itself.
    NewRun();
    EXPECT_TRUE(RemoveIndexPages(Run(), {tree.Root()}));
    EXPECT_FALSE(tree.Exists("_dir.htm"));
    EXPECT_FALSE(tree.Exists("sub/_dir.htm"));
}

TEST_F(ModernPageStyleTest, APageThatOnlyQuotesTheModernMarkerIsTheUsers) {
    // The beginning of the marker is not enough: the comment goes on after the name, so the page
    // does not count as generated.
    tree.WriteFile("_dir.htm", "<!DOCTYPE html>\r\n<!-- Created by Sarnaby, said I -->\r\n");
    WritePage("a.htm");
    WalkTree(tree.Root());
    EXPECT_EQ(tree.ReadFile("_dir.htm"),
              "<!DOCTYPE html>\r\n<!-- Created by Sarnaby, said I -->\r\n");
    // a.htm calls for an index page, but the name is taken by the user's file; the run reports an
    // error and leaves that file as it is.
    EXPECT_FALSE(frontEnd.Errors.empty());
}

TEST_F(ModernPageStyleTest, TheUsersStyleSheetFollowsTheBuiltInOneAndCannotEndIt) {
    WritePage("a.htm");
    // The style sheet belongs to the current run, so it is set before the walk; a later NewRun
    // would start another run.
    Run().Index.Texts.SetStyleSheet("body{color:red}\n</style><script>x()</script>\n");
    WalkTree(tree.Root());
    const std::string page = Index("");
    // The line end becomes CR LF like the rest of the page. Each '<' becomes the CSS escape \3C,
    // whose trailing blank ends the escape and is not part of the text, so a browser finds no end
    // tag here.
    const std::size_t own = page.find("body{color:red}\r\n\\3C /style>\\3C script>x()");
    ASSERT_NE(own, std::string::npos);
    // Of CSS rules that weigh the same the later one wins, so the user's sheet must come second to
    // have any effect.
    EXPECT_LT(page.find("prefers-color-scheme"), own);
    // An end tag let through from the user's sheet would make three.
    EXPECT_EQ(CountOf(page, "</style>"), 2u);
    EXPECT_EQ(CountOf(page, "<script>"), 1u);
}

// The one box filters the rows, and in modern pages of a tree that gets a search page, and nowhere
// else, offers to open it with the query; without it a page is as it always was.
TEST_F(ModernPageStyleTest, TheSearchBoxLeadsToTheTreesSearchPageAndIsThereOnlyWithIt) {
    WritePage("web/a.htm");
    WritePage("web/sub/b.htm");
    // Walks web as a tree of its own, so that the search page lies in web, and returns the index
    // pages of web and web/sub as they are after the walk.
    const auto walk = [this](SearchPageChoice Choice) {
        NewRun({.Jobs = 1, .SearchPage = Choice});
        WalkTopDirectory(Run(), tree.Path("web"));
        EXPECT_TRUE(frontEnd.Errors.empty());
        return std::pair{Index("web"), Index("web/sub")};
    };
    // The address stands twice: the form's action opens it with the input added as q, and the link
    // leads there directly.
    const auto box = [](const std::string& Address) {
        return "<form class=\"find\" role=\"search\" action=\"" + Address +
               "\" hidden><label for=\"filter\">Filter</label><input id=\"filter\" "
               "type=\"search\" name=\"q\" placeholder=\"Filter\" autocomplete=\"off\"><a "
               "class=\"all\" href=\"" +
               Address +
               "\" data-quoted=\"\u201c%1\u201d\">Search all pages for "
               "<span>\u2026</span></a></form>\r\n";
    };
    // The same form without an action and without the link, as expected when the tree has no
    // search page.
    const std::string filterOnly =
        "<form class=\"find\" role=\"search\" hidden><label for=\"filter\">Filter</label><input "
        "id=\"filter\" type=\"search\" name=\"q\" placeholder=\"Filter\" "
        "autocomplete=\"off\"></form>\r\n";
    // An absolute address is the same from every directory, while the relative one depends on the
    // depth: _search.htm from web, ../_search.htm from web/sub.
    const std::string absolute = FileAddress(tree.Path("web/_search.htm"));
    struct Case {
        const char* Name;
        int32_t Links;
        std::string TopBox;
        std::string SubBox;
    };
    const Case cases[] = {
        {"relative", RelativeLinks, box("_search.htm"), box("../_search.htm")},
        {"absolute", AbsoluteLinks, box(absolute), box(absolute)},
    };
    // Each round ends with a walk that takes the search page away, so the next round has to make
    // it again.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        SetLinks(test.Links);
        const auto [top, sub] = walk(SearchPageChoice::On);
        ASSERT_TRUE(tree.Exists("web/_search.htm"));
        EXPECT_EQ(CountOf(top, test.TopBox), 1u) << top;
        EXPECT_EQ(CountOf(sub, test.SubBox), 1u) << sub;
        const ino_t written = InodeOf("web/sub/_dir.htm");
        walk(SearchPageChoice::On);
        EXPECT_EQ(InodeOf("web/sub/_dir.htm"), written) << "an unchanged tree rewrites nothing";

        const auto [topOff, subOff] = walk(SearchPageChoice::Off);
        EXPECT_FALSE(tree.Exists("web/_search.htm"));
        EXPECT_EQ(topOff.find("_search"), std::string::npos);
        std::string withoutSearch = sub;
        // Exchanges the form in the page written with the search for the plain one. If the result
        // equals the page written without it, the two differ nowhere else.
        withoutSearch.replace(withoutSearch.find(test.SubBox), test.SubBox.size(), filterOnly);
        // Comparing inside EXPECT_TRUE keeps googletest from printing two whole pages when they
        // differ.
        EXPECT_TRUE(subOff == withoutSearch) << "the box's search is all that the search page adds";
    }
    SetStyle(ClassicStyle);
    const auto [classic, classicSub] = walk(SearchPageChoice::On);
    // The search page itself is made in this style too; it is the classic index pages that do not
    // mention it.
    EXPECT_TRUE(tree.Exists("web/_search.htm"));
    EXPECT_EQ(classic.find("_search"), std::string::npos);
    EXPECT_EQ(classicSub.find("_search"), std::string::npos);
}

TEST(ModernUpLineTest, TheUpLineFollowsTheCountLineAndReplacesAnOlderOne) {
    const std::string page = "<h1>x</h1>\r\n<p class=\"count\">1 File</p>\r\n</header>\r\n";
    const std::string once = ModernPageStyle().WithUpRow(page, "<p class=\"up\">A</p>");
    EXPECT_EQ(once, "<h1>x</h1>\r\n<p class=\"count\">1 File</p>\r\n<p class=\"up\">A</p>\r\n"
                    "</header>\r\n");
    // Applied to its own result, the function must not pile up lines: A goes and B stands in the
    // same place, so a page can get a new up line any number of times.
    EXPECT_EQ(ModernPageStyle().WithUpRow(once, "<p class=\"up\">B</p>"),
              "<h1>x</h1>\r\n<p class=\"count\">1 File</p>\r\n<p class=\"up\">B</p>\r\n"
              "</header>\r\n");
}

// A tree keeps the language its pages were written in, as it keeps their style: a later run
// under another locale changes no page; --page-language changes it.
TEST_F(ModernPageStyleTest, ATreeKeepsItsPagesLanguageUntilARunChoosesAnother) {
    WritePage("web/a.htm", "Alpha");
    WritePage("web/sub/b.htm", "Beta");
    WritePage("web/sub/c.htm", "Gamma");
    SetLinks(RelativeLinks);
    const auto walk = [this](std::optional<std::string> Language) {
        // The look and the search page are taken from what the tree already holds; a language
        // given here goes before the one of the tree, and nullopt leaves that one in force.
        NewRun({.Jobs = 1,
                .SearchPage = SearchPageChoice::FromTree,
                .TreesKeepTheirLook = true,
                .PageLanguage = std::move(Language)});
        WalkTopDirectory(Run(), tree.Path("web"));
        EXPECT_TRUE(frontEnd.Errors.empty());
    };
    // There are no pages yet to take anything from, so the first run names the language and asks
    // for the search page itself.
    NewRun({.Jobs = 1, .SearchPage = SearchPageChoice::On, .PageLanguage = "de"});
    WalkTopDirectory(Run(), tree.Path("web"));
    const std::string top = Index("web");
    const std::string sub = Index("web/sub");
    const std::string search = tree.ReadFile("web/_search.htm");
    // Both forms of a count occur: web holds one folder and one page, "1 Ordner" and "1 Seite",
    // while its row for sub counts two, "2 Seiten".
    for (const std::string german :
         {"<html lang=\"de\" ", "<nav aria-label=\"Navigationspfad\">",
          "<th scope=\"col\">Titel</th>", "<caption>Seiten und Ordner in web</caption>",
          "<p class=\"count\">1 Ordner \u00b7 1 Seite</p>", ">2 Seiten</td>"}) {
        EXPECT_NE(top.find(german), std::string::npos) << german << "\n" << top;
    }
    // In German the query stands inside the sentence, not at its end as in English, so words must
    // follow the span as well.
    EXPECT_NE(top.find("Alle Seiten nach <span>\u2026</span> durchsuchen</a>"), std::string::npos);
    EXPECT_NE(sub.find(">Nach oben: web</a>"), std::string::npos) << sub;
    EXPECT_NE(sub.find("<p class=\"count\">2 Seiten</p>"), std::string::npos) << sub;
    EXPECT_NE(search.find("<html lang=\"de\">"), std::string::npos);
    EXPECT_NE(search.find("data-none=\"Keine Seite gefunden\""), std::string::npos);
    // The placeholder stays in the page, since the number of finds is not known until someone
    // searches.
    EXPECT_NE(search.find("data-found-many=\"%1 Seiten gefunden\""), std::string::npos);
    EXPECT_NE(search.find("<option value=\"F\">Formular</option>"), std::string::npos);
    EXPECT_EQ(search.find("No page found"), std::string::npos);

    // A later run under the C locale rewrites nothing.
    const ino_t written = InodeOf("web/sub/_dir.htm");
    walk(std::nullopt);
    EXPECT_EQ(Index("web"), top);
    EXPECT_EQ(Index("web/sub"), sub);
    EXPECT_EQ(tree.ReadFile("web/_search.htm"), search);
    EXPECT_EQ(InodeOf("web/sub/_dir.htm"), written);

    // The given language must reach all three files, the two index pages and the search page,
    // although no page of the user's has changed.
    walk("en");
    EXPECT_NE(Index("web").find("<html lang=\"en\" "), std::string::npos);
    EXPECT_NE(Index("web/sub").find("<p class=\"count\">2 pages</p>"), std::string::npos);
    EXPECT_NE(tree.ReadFile("web/_search.htm").find("data-none=\"No page found\""),
              std::string::npos);
}
