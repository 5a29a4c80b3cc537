#include "scan/OutputFolder.h"

#include "support/ChildProgram.h"
#include "support/IndexPage.h"
#include "support/ScopedMount.h"
#include "support/TempTree.h"
#include "support/TreeSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace sarnaby::scan;
using sarnaby::test::Finished, sarnaby::test::ReadIndexRows, sarnaby::test::RunToEnd,
    sarnaby::test::ScopedMount, sarnaby::test::TempTree, sarnaby::test::TreeSnapshot;

namespace {

using Names = std::vector<std::string>;

class OutputFolderTest : public ::testing::Test {
  protected:
    OutputFolderTest() { io.MakeDir("registry"); }

    // The console program with Args after "--console", a registry, drive table and page cache
    // of the test's own.
    Finished RunConsole(Names Args) {
        Args.insert(Args.begin(), {SARNABY_EXE, "--console"});
        return RunToEnd(Args,
                        {"SARNABY_REGISTRY_DIR=" + io.Path("registry"),
                         "SARNABY_DRIVES=C=" + tree.Root(),
                         "SARNABY_CACHE_DIR=" + io.Path("cache")},
                        io.Path("stdout"), io.Path("err"));
    }
    void WritePage(const std::string& Relative, const std::string& Title) {
        tree.WriteFile(Relative, "<HTML>\r\n<TITLE>" + Title + "</TITLE>\r\n</HTML>\r\n");
    }

    TempTree tree; // the trees the program indexes
    TempTree io;   // its output folder, output files and registry store
};

// The addresses of a page's links (HREF or href), as written.
Names LinksOf(const std::string& Page) {
    static const std::regex link(R"re((?:HREF|href)="([^"]*)")re");
    Names links;
    for (std::sregex_iterator it(Page.begin(), Page.end(), link), end; it != end; ++it) {
        links.push_back((*it)[1]);
    }
    return links;
}

TEST(OutputMarkerTest, KeepsEveryTreeWhateverItsNameHolds) {
    const std::vector<OutputTree> trees = {{"dvd", "/media/dvd"},
                                           {"dvd-2", "/mnt/old/dvd"},
                                           {"a%b", "/x/a%b"},
                                           {"tab\tline\n", "/y/tab\tline\n"}};
    std::vector<OutputTree> read;
    ASSERT_TRUE(ReadOutputMarker(OutputMarkerText(trees), read));
    EXPECT_EQ(read, trees);
    EXPECT_FALSE(ReadOutputMarker("", read));
    EXPECT_FALSE(ReadOutputMarker("dvd\t/media/dvd\n", read));
    // A line that names a folder outside, or a hidden one, is no folder of ours.
    ASSERT_TRUE(ReadOutputMarker(OutputMarkerText({}) + "../up\t/a\n.hid\t/b\nok\t/c\n", read));
    EXPECT_EQ(read, (std::vector<OutputTree>{{"ok", "/c"}}));
}

TEST(OutputFolderOpenTest, TakesAnEmptyOrANewFolderOrOneOfOursAndRefusesAnyOther) {
    TempTree io;
    io.WriteFile("users/notes.txt", "mine");
    io.MakeDir("empty");
    const auto users = OutputFolder::Open(io.Path("users"), false);
    ASSERT_FALSE(users.has_value());
    EXPECT_EQ(users.error().Code, "70");
    EXPECT_EQ(users.error().Path, io.Path("users"));
    EXPECT_FALSE(io.Exists("users/.sarnaby-output"));
    EXPECT_FALSE(OutputFolder::Open(io.Path("missing/below"), false).has_value());
    EXPECT_FALSE(OutputFolder::Open(io.Path("users/notes.txt"), false).has_value());

    ASSERT_TRUE(OutputFolder::Open(io.Path("new"), true).has_value());
    EXPECT_FALSE(io.Exists("new")); // a dry run makes nothing
    for (const char* dir : {"empty", "new"}) {
        auto opened = OutputFolder::Open(io.Path(dir), false);
        ASSERT_TRUE(opened.has_value()) << dir;
        EXPECT_EQ(opened->Dir(), io.Path(dir));
        EXPECT_TRUE(io.Exists(std::string(dir) + "/.sarnaby-output")) << dir;
        io.WriteFile(std::string(dir) + "/later.txt", "beside");
        EXPECT_TRUE(OutputFolder::Open(io.Path(dir), false).has_value()) << dir;
    }
}

// The sub-folder PlaceOf gives Top, or the failure's text.
std::string PlaceText(OutputFolder& Folder, const std::string& Top) {
    const auto place = Folder.PlaceOf(Top);
    return place ? *place : "failed: " + place.error().Text + place.error().Path;
}

TEST(OutputFolderPlaceTest, EachTreeKeepsItsOwnUniqueSubFolder) {
    TempTree io;
    io.MakeDir("index");
    {
        auto folder = OutputFolder::Open(io.Path("index"), false);
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(PlaceText(*folder, "/media/dvd"), io.Path("index/dvd"));
        EXPECT_EQ(PlaceText(*folder, "/mnt/old/dvd"), io.Path("index/dvd-2"));
        EXPECT_EQ(PlaceText(*folder, "/home/.hidden"), io.Path("index/hidden"));
        EXPECT_EQ(PlaceText(*folder, "/x/_dir.htm"), io.Path("index/_dir.htm-2"));
        EXPECT_EQ(PlaceText(*folder, "/media/dvd"), io.Path("index/dvd"));
        EXPECT_TRUE(io.Exists("index/dvd-2"));
    }
    // Read again, the second "dvd" keeps its folder, whichever tree comes first.
    auto again = OutputFolder::Open(io.Path("index"), false);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(PlaceText(*again, "/mnt/old/dvd"), io.Path("index/dvd-2"));
    EXPECT_TRUE(again->Forget("/media/dvd"));
    EXPECT_FALSE(again->Forget("/media/dvd"));
    EXPECT_EQ(OutputFolder::Open(io.Path("index"), false)->Trees().size(), 3u);
}

TEST(OutputFolderCheckTest, ATreeInsideTheOutputFolderIsRefused) {
    EXPECT_FALSE(CheckTreeOutside("/out", "/out").has_value());
    EXPECT_FALSE(CheckTreeOutside("/out/dvd/a", "/out").has_value());
    EXPECT_TRUE(CheckTreeOutside("/outside", "/out").has_value());
    EXPECT_TRUE(CheckTreeOutside("/", "/out").has_value());
}

// The trees are read-only (a read-only bind mount where the system allows one, else by mode):
// every page goes into the output folder, links to the originals work, and not a byte of the
// trees changes.
TEST_F(OutputFolderTest, AReadOnlyTreeIsIndexedIntoTheOutputFolderAndLeftAsItWas) {
    WritePage("src/dvd/x.htm", "X");
    WritePage("src/dvd/a/y.htm", "Y");
    WritePage("src/dvd/a/_dir.htm", "Users own list");
    WritePage("src/dvd/a/b/z.htm", "Z");
    WritePage("src/other/dvd/w.htm", "W");
    tree.MakeDir("ro");
    const ScopedMount mount(tree.Path("ro"), tree.Path("src"), true);
    const std::string top = mount.Mounted() ? tree.Path("ro") : tree.Path("src");
    if (!mount.Mounted()) {
        std::filesystem::permissions(top,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    const auto before = TreeSnapshot(tree.Path("src"));
    const std::string out = io.Path("index");

    const Finished run =
        RunConsole({"-o", out, "--relative", "--search-page", top + "/dvd", top + "/other/dvd"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(TreeSnapshot(tree.Path("src")), before);
    EXPECT_NE(run.Out.find("search page: " + out + "/dvd/_search.htm"), std::string::npos);
    for (const char* page : {"dvd/_dir.htm", "dvd/a/_dir.htm", "dvd/a/b/_dir.htm",
                             "dvd/_search.htm", "dvd-2/_dir.htm", "_dir.htm"}) {
        EXPECT_TRUE(io.Exists(std::string("index/") + page)) << page;
    }
    // The user's own "_dir.htm" is a page like any other, and its directory is indexed.
    const std::string middle = io.ReadFile("index/dvd/a/_dir.htm");
    EXPECT_NE(middle.find(">Users own list<"), std::string::npos);
    Names reached;
    for (const std::string& link : LinksOf(middle)) {
        reached.push_back(std::filesystem::weakly_canonical(io.Path("index/dvd/a/" + link)));
    }
    EXPECT_EQ(reached, (Names{out + "/dvd/_dir.htm", out + "/dvd/a/b/_dir.htm",
                              top + "/dvd/a/_dir.htm", top + "/dvd/a/y.htm"}))
        << middle;
    const std::string topPage = io.ReadFile("index/_dir.htm");
    Names topLinks = LinksOf(topPage);
    std::ranges::sort(topLinks);
    EXPECT_EQ(topLinks, (Names{"dvd-2/_dir.htm", "dvd/_dir.htm"}));
    EXPECT_NE(topPage.find(">" + top + "/other/dvd<"), std::string::npos);

    // A run of the second tree alone keeps its folder, and the first tree's pages.
    const Finished second = RunConsole({"-o", out, "--relative", top + "/other/dvd"});
    EXPECT_EQ(second.Status, 0) << second.Err;
    EXPECT_EQ(second.Out, "Sarnaby " + top + "/other/dvd\nnew: 0 changed: 0 deleted: 0\n" +
                              "search page: " + out + "/dvd-2/_search.htm\n");
    EXPECT_TRUE(io.Exists("index/dvd/a/b/_dir.htm"));
    EXPECT_EQ(io.ReadFile("index/_dir.htm"), topPage);
    EXPECT_EQ(TreeSnapshot(tree.Path("src")), before);
    if (!mount.Mounted()) {
        std::filesystem::permissions(top, std::filesystem::perms::owner_all);
    }
}

// The body of the output folder's search page, from "data-files" to its end.
std::string SearchBodyOf(const std::string& Page) {
    const std::size_t body = Page.find("<body data-files=");
    return body == std::string::npos ? std::string()
                                     : Page.substr(body, Page.find('>', body) - body);
}

// The names of the blank-separated List, each led by Sub and '/'.
std::string InSubFolder(const std::string& List, const std::string& Sub) {
    std::string led;
    for (std::size_t from = 0; from < List.size();) {
        const std::size_t blank = std::min(List.find(' ', from), List.size());
        led += (led.empty() ? "" : " ") + Sub + "/" + List.substr(from, blank - from);
        from = blank + 1;
    }
    return led;
}

// One search page over every tree of the output: a run of one tree alone rewrites that tree's
// data and the output's page, which still loads the other tree's data; the modern pages of
// every tree link it.
TEST_F(OutputFolderTest, OneSearchPageLoadsTheDataOfEveryTreeOfTheOutput) {
    WritePage("dvd/x.htm", "X");
    WritePage("other/dvd/w.htm", "W");
    const std::string out = io.Path("index");
    const Finished both = RunConsole({"-o", out, "--relative", "--style", "modern", "--search-page",
                                      tree.Path("dvd"), tree.Path("other/dvd")});
    ASSERT_EQ(both.Status, 0) << both.Err;
    const std::string first = SearchBodyOf(io.ReadFile("index/_search.htm"));
    const std::string ownFirst = SearchBodyOf(io.ReadFile("index/dvd/_search.htm"));
    const std::string ownSecond = SearchBodyOf(io.ReadFile("index/dvd-2/_search.htm"));
    const std::regex dataFiles(R"re(data-files="([^"]*)")re");
    std::smatch one, two;
    ASSERT_TRUE(std::regex_search(ownFirst, one, dataFiles)) << ownFirst;
    ASSERT_TRUE(std::regex_search(ownSecond, two, dataFiles)) << ownSecond;
    EXPECT_NE(first.find("data-files=\"" + InSubFolder(one[1], "dvd") + " " +
                         InSubFolder(two[1], "dvd-2") + "\""),
              std::string::npos)
        << first;
    const std::string trees = std::filesystem::relative(tree.Root(), out).string();
    EXPECT_NE(first.find("data-bases=\"" + trees + "/dvd/ " + trees + "/other/dvd/\""),
              std::string::npos)
        << first;
    const struct {
        const char* page;
        const char* search;
    } searches[] = {{"index/dvd/_dir.htm", "../_search.htm"},
                    {"index/dvd-2/_dir.htm", "../_search.htm"},
                    {"index/_dir.htm", "_search.htm"}};
    for (const auto& c : searches) {
        const Names links = LinksOf(io.ReadFile(c.page));
        EXPECT_NE(
            std::ranges::find_if(links, [&](const std::string& link) { return link == c.search; }),
            links.end())
            << c.page;
    }

    WritePage("other/dvd/v.htm", "V");
    const Finished alone = RunConsole({"-o", out, "--relative", tree.Path("other/dvd")});
    ASSERT_EQ(alone.Status, 0) << alone.Err;
    const std::string second = SearchBodyOf(io.ReadFile("index/_search.htm"));
    const std::string ownSecondAfter = SearchBodyOf(io.ReadFile("index/dvd-2/_search.htm"));
    ASSERT_TRUE(std::regex_search(ownSecondAfter, two, dataFiles)) << ownSecondAfter;
    EXPECT_NE(second.find("data-files=\"" + InSubFolder(one[1], "dvd") + " " +
                          InSubFolder(two[1], "dvd-2") + "\""),
              std::string::npos)
        << second;
    EXPECT_NE(second, first);

    ASSERT_EQ(RunConsole({"--remove", "-o", out, tree.Path("other/dvd")}).Status, 0);
    EXPECT_EQ(SearchBodyOf(io.ReadFile("index/_search.htm")).find("dvd-2/"), std::string::npos);
    ASSERT_EQ(RunConsole({"--remove", "-o", out, tree.Path("dvd")}).Status, 0);
    EXPECT_FALSE(io.Exists("index/_search.htm"));
}

// The output's search page names the text data of each tree whose own page has it, where that
// page names it, also after a run of another tree of titles alone, which gives 0 pages.
TEST_F(OutputFolderTest, TheSearchPageSearchesTheTextOfEveryTreeThatHasIt) {
    WritePage("dvd/x.htm", "X");
    WritePage("other/dvd/w.htm", "W");
    const std::string out = io.Path("index");
    ASSERT_EQ(RunConsole({"-o", out, "--search-text", tree.Path("dvd")}).Status, 0);
    ASSERT_EQ(RunConsole({"-o", out, "--search-page", tree.Path("other/dvd")}).Status, 0);
    const std::string own = SearchBodyOf(io.ReadFile("index/dvd/_search.htm"));
    const std::string all = SearchBodyOf(io.ReadFile("index/_search.htm"));
    std::smatch words, records;
    ASSERT_TRUE(std::regex_search(own, words, std::regex(R"re(data-words="([^"]*)")re"))) << own;
    ASSERT_TRUE(std::regex_search(own, records, std::regex(R"re(data-records="([^"]*)")re")))
        << own;
    EXPECT_NE(all.find("data-words=\"" + InSubFolder(words[1], "dvd") + "\" data-word-bases=\"0\""),
              std::string::npos)
        << all;
    EXPECT_NE(
        all.find("data-records=\"" + InSubFolder(records[1], "dvd") + "\" data-record-bases=\"0\""),
        std::string::npos)
        << all;
    EXPECT_NE(all.find("data-pages=\"1 0\""), std::string::npos) << all;
}

// A tree given the sub-folder "dvd-2" is still called by its own name, in either style.
TEST_F(OutputFolderTest, ATreesPagesShowItsOwnNameNotItsSubFolders) {
    WritePage("dvd/x.htm", "X");
    WritePage("other/dvd/a/w.htm", "W");
    const std::string out = io.Path("index");
    const struct {
        const char* style;
        const char* top;   // what the top page of the tree shows
        const char* below; // and the page of its folder "a"
    } cases[] = {
        {"classic", "<H1>Directory: dvd</H1>", "<H1>Directory: a</H1>"},
        {"modern", "<li aria-current=\"page\"><h1>dvd</h1>", ">dvd</a></li>"},
    };
    for (const auto& c : cases) {
        const Finished run =
            RunConsole({"-o", out, "--style", c.style, tree.Path("dvd"), tree.Path("other/dvd")});
        ASSERT_EQ(run.Status, 0) << run.Err;
        const std::string top = io.ReadFile("index/dvd-2/_dir.htm");
        EXPECT_NE(top.find(c.top), std::string::npos) << c.style << top;
        EXPECT_EQ(top.find("dvd-2<"), std::string::npos) << c.style << top;
        const std::string below = io.ReadFile("index/dvd-2/a/_dir.htm");
        EXPECT_NE(below.find(c.below), std::string::npos) << c.style << below;
        EXPECT_EQ(below.find(">dvd-2<"), std::string::npos) << c.style << below;
    }
}

TEST_F(OutputFolderTest, AFolderOfTheUsersAndATreeInsideTheOutputAreRefusedBeforeAnyWrite) {
    WritePage("web/a.htm", "A");
    io.WriteFile("mine/notes.txt", "mine");
    const auto mine = TreeSnapshot(io.Path("mine"));
    const Finished refused = RunConsole({"-o", io.Path("mine"), tree.Path("web")});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Err, "Error 70: Error: Not empty, and not an output folder of ours (it "
                           "has no .sarnaby-output): " +
                               io.Path("mine") + "\n");
    EXPECT_EQ(TreeSnapshot(io.Path("mine")), mine);

    // A dry run makes not even the folder.
    const Finished dry = RunConsole({"-n", "-o", io.Path("index"), tree.Path("web")});
    EXPECT_EQ(dry.Status, 0);
    EXPECT_NE(dry.Out.find("would write " + io.Path("index/web/_dir.htm") + "\n"),
              std::string::npos)
        << dry.Out;
    EXPECT_FALSE(io.Exists("index"));

    ASSERT_EQ(RunConsole({"-o", io.Path("index"), tree.Path("web")}).Status, 0);
    const auto index = TreeSnapshot(io.Path("index"));
    const Finished inside =
        RunConsole({"-o", io.Path("index"), tree.Path("web"), io.Path("index/web")});
    EXPECT_EQ(inside.Status, 2);
    EXPECT_EQ(inside.Err, "Error 70: Error: A tree inside the output folder is not indexed: " +
                              io.Path("index/web") + "\n");
    EXPECT_EQ(TreeSnapshot(io.Path("index")), index);
}

// An output folder inside the tree is never walked: no run indexes its own output.
TEST_F(OutputFolderTest, AnOutputFolderInsideTheTreeIsLeftOutOfItsWalk) {
    WritePage("web/a.htm", "A");
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(RunConsole({"-o", tree.Path("web/index"), tree.Path("web")}).Status, 0);
    }
    EXPECT_FALSE(tree.Exists("web/_dir.htm"));
    EXPECT_FALSE(tree.Exists("web/index/web/index"));
    EXPECT_EQ(ReadIndexRows(tree.Path("web/index/web/_dir.htm")).SubDirs, Names{});
    EXPECT_EQ(ReadIndexRows(tree.Path("web/index/web/_dir.htm")).Pages,
              Names{tree.Path("web/a.htm")});
}

// A removal takes the pages of one tree, or of all, and the folders it made once they are
// empty; a file of the user's in the output stays, with the folders that hold it.
TEST_F(OutputFolderTest, TheRemovalTakesEveryPageOfOursAndNoOtherFile) {
    WritePage("dvd/a/x.htm", "X");
    WritePage("other/dvd/y.htm", "Y");
    const std::string out = io.Path("index");
    ASSERT_EQ(
        RunConsole({"-o", out, "--search-page", tree.Path("dvd"), tree.Path("other/dvd")}).Status,
        0);
    io.WriteFile("index/dvd-2/notes.txt", "mine");

    const Finished one = RunConsole({"--remove", "-o", out, tree.Path("dvd")});
    EXPECT_EQ(one.Status, 0) << one.Err;
    EXPECT_EQ(one.Out, "Sarnaby " + tree.Path("dvd") + "\ndeleted: 3\n");
    EXPECT_FALSE(io.Exists("index/dvd"));
    EXPECT_TRUE(io.Exists("index/dvd-2/_dir.htm"));
    EXPECT_EQ(ReadIndexRows(out + "/_dir.htm").SubDirs, Names{out + "/dvd-2/_dir.htm"});

    const Finished unknown = RunConsole({"--remove", "-o", out, tree.Path("dvd")});
    EXPECT_EQ(unknown.Status, 1);
    EXPECT_EQ(unknown.Out,
              "Sarnaby " + tree.Path("dvd") + "\nNot a tree of the output folder\ndeleted: 0\n");

    const Finished all = RunConsole({"--remove", "-o", out});
    EXPECT_EQ(all.Status, 0) << all.Err;
    EXPECT_EQ(all.Out, "Sarnaby " + tree.Path("other/dvd") + "\ndeleted: 2\n");
    Names left;
    for (const auto& [path, info] : TreeSnapshot(out)) {
        left.push_back(path);
    }
    EXPECT_EQ(left, (Names{out + "/.sarnaby-output", out + "/dvd-2", out + "/dvd-2/notes.txt"}));
    std::filesystem::remove(out + "/dvd-2/notes.txt");
    EXPECT_EQ(RunConsole({"--remove", "-o", out}).Status, 0);
    EXPECT_FALSE(io.Exists("index"));
}

// A directory gone from the tree takes its pages in the output with it, and only in the trees
// of the run.
TEST_F(OutputFolderTest, ThePagesOfADirectoryGoneFromTheTreeAreDeleted) {
    WritePage("web/a.htm", "A");
    WritePage("web/gone/b.htm", "B");
    WritePage("web/gone/deeper/c.htm", "C");
    const std::string out = io.Path("index");
    ASSERT_EQ(RunConsole({"-o", out, tree.Path("web")}).Status, 0);
    io.WriteFile("index/web/gone/deeper/notes.txt", "mine");
    std::filesystem::remove_all(tree.Path("web/gone"));

    const Finished dry = RunConsole({"-o", out, "-n", tree.Path("web")});
    EXPECT_NE(dry.Out.find("would delete " + out + "/web/gone/_dir.htm\n"), std::string::npos)
        << dry.Out;
    EXPECT_TRUE(io.Exists("index/web/gone/_dir.htm"));
    const Finished run = RunConsole({"-o", out, tree.Path("web")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Sarnaby " + tree.Path("web") + "\nnew: 0 changed: 1 deleted: 2\n");
    EXPECT_FALSE(io.Exists("index/web/gone/_dir.htm"));
    EXPECT_FALSE(io.Exists("index/web/gone/deeper/_dir.htm"));
    EXPECT_EQ(io.ReadFile("index/web/gone/deeper/notes.txt"), "mine");
    EXPECT_EQ(ReadIndexRows(out + "/web/_dir.htm").SubDirs, Names{});
}

// ALL puts each selected drive under its letter.
TEST_F(OutputFolderTest, AllPutsEachDriveUnderItsLetter) {
    WritePage("a.htm", "A");
    const Finished run = RunConsole({"-o", io.Path("index"), "ALL"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(io.Exists("index/C/_dir.htm"));
    EXPECT_EQ(ReadIndexRows(io.Path("index/C/_dir.htm")).Pages, Names{tree.Path("a.htm")});
}

// A link put into the output folder in place of a folder of ours leads no page out of it.
TEST_F(OutputFolderTest, ALinkInTheOutputFolderLeadsNoPageOutOfIt) {
    WritePage("web/a.htm", "A");
    WritePage("web/sub/b.htm", "B");
    const std::string out = io.Path("index");
    ASSERT_EQ(RunConsole({"-o", out, tree.Path("web")}).Status, 0);
    io.MakeDir("elsewhere");
    std::filesystem::remove_all(out + "/web/sub");
    std::filesystem::create_directory_symlink(io.Path("elsewhere"), out + "/web/sub");
    const Finished sub = RunConsole({"-o", out, tree.Path("web")});
    EXPECT_EQ(sub.Status, 1);
    EXPECT_NE(sub.Err.find("Error 21: "), std::string::npos) << sub.Err;
    EXPECT_TRUE(std::filesystem::is_empty(io.Path("elsewhere")));

    std::filesystem::remove_all(out + "/web");
    std::filesystem::create_directory_symlink(io.Path("elsewhere"), out + "/web");
    const Finished top = RunConsole({"-o", out, tree.Path("web")});
    EXPECT_EQ(top.Status, 1);
    EXPECT_NE(top.Err.find("Error: Output folder " + out + "/web: Not a directory"),
              std::string::npos)
        << top.Err;
    EXPECT_TRUE(std::filesystem::is_empty(io.Path("elsewhere")));
}

} // namespace

// The modern top page's row of each tree: its path, its start page's title and its top's counts,
// the same for a tree of the run as for one not given in it, whose counts are read back from its
// own top page, of either style.
TEST_F(OutputFolderTest, TheTopPageShowsEachTreesPathAndCounts) {
    WritePage("dvd/x.htm", "X");
    WritePage("dvd/a/y.htm", "Y");
    WritePage("dvd/b/z.htm", "Z");
    WritePage("other/dvd/index.html", "Start &amp; more");
    const std::string out = io.Path("index");
    const std::string first = tree.Path("dvd");
    const std::string second = tree.Path("other/dvd");
    // The path and the counts that the top page's row linking Link shows.
    const auto rowOf = [&](const std::string& Link) {
        const std::string page = io.ReadFile("index/_dir.htm");
        const std::regex row("<a href=\"" + Link + "\">([^<]*)</a>.*data-sort=\"-1\">([^<]*)<");
        std::smatch found;
        return std::regex_search(page, found, row) ? found[1].str() + " | " + found[2].str() : page;
    };
    ASSERT_EQ(RunConsole({"-o", out, "--relative", "--style", "modern", first, second}).Status, 0);
    EXPECT_EQ(rowOf("dvd/_dir.htm"), first + " | 2 folders \u00b7 1 page");
    EXPECT_EQ(rowOf("dvd-2/_dir.htm"), second + " | 1 page");
    const std::string page = io.ReadFile("index/_dir.htm");
    EXPECT_NE(page.find("<p class=\"count\">2 folders</p>"), std::string::npos);
    EXPECT_NE(page.find(second + "</a> <span class=\"start\">Start &amp; more</span>"),
              std::string::npos)
        << page;

    // The first tree written in the classic style, then left out of a modern run.
    ASSERT_EQ(RunConsole({"-o", out, "--relative", first}).Status, 0);
    WritePage("other/dvd/c/v.htm", "V");
    ASSERT_EQ(RunConsole({"-o", out, "--relative", "--style", "modern", second}).Status, 0);
    EXPECT_EQ(rowOf("dvd/_dir.htm"), first + " | 2 folders \u00b7 1 page");
    EXPECT_EQ(rowOf("dvd-2/_dir.htm"), second + " | 1 folder \u00b7 1 page");
}
