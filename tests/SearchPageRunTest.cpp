// The search page of a tree as the walks write it: the page and its data files in the top, their
// recognition, removal and choice per run, and outside text that cannot escape the data.
#include "searchpage/SearchPageRun.h"
#include "pagecache/PageCache.h"
#include "platform/FileSystem.h"
#include "scan/IndexRemoval.h"
#include "scan/Scopes.h"
#include "searchpage/SearchFiles.h"
#include "searchpage/SearchPage.h"
#include "settings/Settings.h"
#include "support/ChildProgram.h"
#include "support/FileSystemFaults.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <sqlite3.h>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace sarnaby::searchpage;
using sarnaby::base::Expected, sarnaby::base::Fail, sarnaby::base::PathFailure,
    sarnaby::base::PageLinks, sarnaby::base::PlannedChange, sarnaby::base::RunOptions,
    sarnaby::base::SearchPageChoice;
using sarnaby::page::OwnFileKind, sarnaby::page::OwnFileKindOfName, sarnaby::page::PageRecord,
    sarnaby::page::PageText, sarnaby::page::SearchDataFileName, sarnaby::page::SearchDataHead,
    sarnaby::page::SearchPageFileName, sarnaby::page::SearchPageHead,
    sarnaby::page::SearchTextPageHead;
using sarnaby::pagecache::PageCache;
using sarnaby::platform::Fs, sarnaby::platform::RestoreFileSystemCalls;
using sarnaby::scan::CountIndexPages, sarnaby::scan::RemoveIndexPages,
    sarnaby::scan::WalkTopDirectory;
using sarnaby::settings::ClassicStyle, sarnaby::settings::ModernStyle,
    sarnaby::settings::SetSearchPage, sarnaby::settings::SetSearchText, sarnaby::settings::SetStyle;
using sarnaby::test::EndedProcessId, sarnaby::test::ErrorReport, sarnaby::test::OpenedPaths,
    sarnaby::test::WalkFixture, sarnaby::test::WatchOpens;

namespace {

int DataWrites = 0;

// The disk fills once the first data file is written.
ssize_t DiskFullAfterOneDataFile(int fd, const void* data, size_t size) {
    const std::string_view text(static_cast<const char*>(data), size);
    if (text.starts_with(SearchDataHead) && DataWrites++ >= 1) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size);
}

// The search page cannot take its new text.
int RefusedPageRename(int fromFd, const char* from, int toFd, const char* to) {
    if (std::string_view(to) == SearchPageFileName) {
        errno = EIO;
        return -1;
    }
    return ::renameat(fromFd, from, toFd, to);
}

class SearchPageRunTest : public WalkFixture {
  protected:
    SearchPageRunTest() { NewRun(SearchPageChoice::On); }

    void NewRun(SearchPageChoice Choice) { WalkFixture::NewRun({.Jobs = 1, .SearchPage = Choice}); }
    void WalkWeb() { WalkTopDirectory(Run(), tree.Path("web")); }
    // The data files that the search page of web loads, in order.
    std::vector<std::string> Loaded() const {
        return SearchPageDataFiles(tree.ReadFile("web/_search.htm"));
    }
    // The data as the page loads it, every file after the other.
    std::string Data() const {
        std::string all;
        for (const std::string& name : Loaded()) {
            all += tree.ReadFile("web/" + name);
        }
        return all;
    }
    // The files of web named as data files, sorted: ours, left over or the user's.
    std::vector<std::string> DataNamesOnDisk() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tree.Path("web"))) {
            const std::string name = entry.path().filename();
            if (OwnFileKindOfName(name) == OwnFileKind::SearchData) {
                names.push_back(name);
            }
        }
        std::ranges::sort(names);
        return names;
    }
    // Count pages in web/d0 ... web/d6 whose titles, one for each Generation, share no end, so
    // that each is given whole and their data fills several files.
    void WriteManyPages(int Count, const std::string& Generation) {
        for (int n = 0; n < Count; ++n) {
            std::string padding;
            for (int i = 0; i < 20; ++i) {
                padding += std::to_string(n);
            }
            WritePage("web/d" + std::to_string(n % 7) + "/p" + std::to_string(n) + ".htm",
                      Generation + " page " + std::to_string(n) + " " + padding);
        }
    }
    // Each data file the page loads, by name, with its text.
    std::map<std::string, std::string> LoadedSet() const {
        std::map<std::string, std::string> set;
        for (const std::string& name : Loaded()) {
            set[name] = tree.ReadFile("web/" + name);
        }
        return set;
    }
    // The page loads exactly the data files there are.
    void ExpectOneWholeSet() const {
        std::vector<std::string> loaded = Loaded();
        std::ranges::sort(loaded);
        EXPECT_FALSE(loaded.empty());
        EXPECT_EQ(DataNamesOnDisk(), loaded);
    }
    // Inode and time of a file: a file written anew gets another inode.
    std::pair<ino_t, long> Stamp(const std::string& Relative) const {
        struct stat info {};
        EXPECT_EQ(::stat(tree.Path(Relative).c_str(), &info), 0) << Relative;
        return {info.st_ino, info.st_mtim.tv_nsec};
    }
    std::string Errors() const {
        std::string all;
        for (const ErrorReport& error : frontEnd.Errors) {
            all += error.Caption + ": " + error.Body + "\n";
        }
        return all;
    }
};

TEST_F(SearchPageRunTest, TheTopGetsThePageAndItsDataWithEveryPageBelow) {
    WritePage("web/a.htm", "Alpha");
    WritePage("web/sub/b.htm", "A Beta");
    WritePage("web/sub/deep/c.htm", "A Gamma"); // all of one shard, in one file
    WalkWeb();
    EXPECT_EQ(Errors(), "");
    const std::string page = tree.ReadFile("web/_search.htm");
    EXPECT_TRUE(
        page.starts_with("<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n<html lang=\"en\">"));
    EXPECT_TRUE(page.ends_with("</html>\r\n"));
    ASSERT_EQ(Loaded().size(), 1u);
    EXPECT_NE(page.find("data-files=\"" + Loaded()[0] + "\" data-shards=\"a\""), std::string::npos);
    EXPECT_NE(page.find("data-base=\"FILE:///" + tree.Path("web") + "/\""), std::string::npos);
    ExpectOneWholeSet();
    const std::string data = Data();
    EXPECT_EQ(Loaded()[0], SearchDataFileName(data)) << "named by its content";
    EXPECT_TRUE(data.starts_with("/* Created by Sarnaby: search data */\r\nsarnabySearchData(`"));
    EXPECT_TRUE(data.ends_with("`);\r\n"));
    for (const char* text : {"Alpha", "Beta", "Gamma", "\n/sub/\t", "`/sub/deep/\t", "a.htm"}) {
        EXPECT_NE(data.find(text), std::string::npos) << text;
    }
    EXPECT_FALSE(tree.Exists("web/sub/_search.htm"));
    EXPECT_EQ(Run().SearchPage.Pages(), std::vector<std::string>{tree.Path("web/_search.htm")});

    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(tree.ReadFile("web/_dir.htm").find("_search"), std::string::npos)
        << "the search page is not a page of the tree";
    EXPECT_EQ(Data(), data);
}

TEST_F(SearchPageRunTest, ASearchPageOfAnEarlierTopBelowIsNoPageOfTheTree) {
    WritePage("web/a.htm", "Alpha");
    WritePage("web/sub/b.htm", "Beta");
    WalkTopDirectory(Run(), tree.Path("web/sub"));
    ASSERT_TRUE(tree.Exists("web/sub/_search.htm"));
    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(tree.ReadFile("web/sub/_dir.htm").find("_search"), std::string::npos);
    EXPECT_EQ(Data().find("_search"), std::string::npos);
}

// Nor the shards that a change leaves as they were: only the changed one gets a new name.
TEST_F(SearchPageRunTest, AnUnchangedTreeRewritesNeitherThePageNorItsData) {
    WritePage("web/a.htm", "Alpha");
    WritePage("web/sub/b.htm", "Beta");
    WalkWeb();
    const auto page = Stamp("web/_search.htm");
    ASSERT_EQ(Loaded().size(), 2u);
    const std::string alphaName = Loaded().at(0);
    const std::string betaName = Loaded().at(1);
    const auto alpha = Stamp("web/" + alphaName);
    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(Stamp("web/_search.htm"), page);
    EXPECT_EQ(Stamp("web/" + alphaName), alpha);

    WritePage("web/sub/b.htm", "Beta two");
    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(Loaded().at(0), alphaName);
    EXPECT_EQ(Stamp("web/" + alphaName), alpha) << "an unchanged shard is not written again";
    EXPECT_NE(Loaded().at(1), betaName) << "new data, new name";
    EXPECT_NE(Data().find("Beta two"), std::string::npos);
    EXPECT_FALSE(tree.Exists("web/" + betaName)) << "deleted after the switch";
    ExpectOneWholeSet();
}

TEST_F(SearchPageRunTest, ManyPagesFillSeveralFilesAndFewerPagesLeaveNoneOfOursBehind) {
    WriteManyPages(3000, "Any");
    WalkWeb();
    EXPECT_EQ(Errors(), "");
    for (const std::string& name : Loaded()) {
        const std::string data = tree.ReadFile("web/" + name);
        EXPECT_LE(data.size(), 130u * 1024) << name;
        EXPECT_TRUE(data.starts_with(SearchDataHead));
        EXPECT_EQ(name, SearchDataFileName(data));
    }
    const std::vector<std::string> many = Loaded();
    EXPECT_GE(many.size(), 3u);
    ExpectOneWholeSet();
    const std::string all = Data();
    for (int n = 0; n < 3000; n += 97) {
        const std::string title = "\tAny page " + std::to_string(n) + " ";
        const std::size_t at = all.find(title);
        EXPECT_NE(at, std::string::npos) << n;
        EXPECT_EQ(all.find(title, at + 1), std::string::npos) << n << " is there once";
    }

    for (int n = 10; n < 3000; ++n) {
        ASSERT_EQ(
            ::unlink(tree.Path("web/d" + std::to_string(n % 7) + "/p" + std::to_string(n) + ".htm")
                         .c_str()),
            0);
    }
    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(Loaded().size(), 1u);
    ExpectOneWholeSet();
}

// A page of the user's named _search.htm keeps the tree from a search page: then no data is
// written at all, and data of ours that no page loads goes.
TEST_F(SearchPageRunTest, AUsersSearchPageGetsNoDataAndKeepsItsPlace) {
    WritePage("web/a.htm", "Alpha");
    WalkWeb();
    const std::vector<std::string> orphans = Loaded();
    const std::string own = "<!DOCTYPE html>\r\n<p>my own search page\r\n";
    tree.WriteFile("web/_search.htm", own);
    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(tree.ReadFile("web/_search.htm"), own);
    EXPECT_NE(Errors().find(tree.Path("web/_search.htm") + ": File exists"), std::string::npos)
        << Errors();
    EXPECT_TRUE(Run().SearchPage.Pages().empty());
    EXPECT_EQ(DataNamesOnDisk(), std::vector<std::string>{}) << "no data beside the user's page";
    EXPECT_NE(tree.ReadFile("web/_dir.htm").find("_search.htm"), std::string::npos)
        << "the user's page is a page of the tree";

    NewRun(SearchPageChoice::Off);
    WalkWeb();
    EXPECT_EQ(tree.ReadFile("web/_search.htm"), own);
}

// The user's files under data names, an earlier version's or one that our data would take, are
// left as they are; the data goes under other names.
TEST_F(SearchPageRunTest, AUsersFileUnderADataNameIsNeitherWrittenNorDeleted) {
    WritePage("web/a.htm", "Alpha");
    WalkWeb();
    const std::string taken = Loaded().at(0);
    const std::string data = Data();
    ASSERT_EQ(::unlink(tree.Path("web/_search.htm").c_str()), 0);
    const std::string own = "// my own script\n";
    for (const std::string& name : {taken, std::string("_search1.js")}) {
        tree.WriteFile("web/" + name, own);
    }
    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(Data(), data);
    EXPECT_NE(Loaded().at(0), taken);
    for (const std::string& name : {taken, std::string("_search1.js")}) {
        EXPECT_EQ(tree.ReadFile("web/" + name), own) << name;
    }

    EXPECT_TRUE(RemoveIndexPages(Run(), {tree.Path("web")}));
    EXPECT_EQ(DataNamesOnDisk(), (std::vector<std::string>{taken, "_search1.js"}));
}

// An earlier version's page and its numbered data are ours: replaced whole, then deleted.
TEST_F(SearchPageRunTest, AnEarlierVersionsNumberedDataIsReplaced) {
    WritePage("web/a.htm", "Alpha");
    const std::string head(SearchDataHead);
    tree.WriteFile("web/_search1.js", head + "sarnabySearchData(`/\t\t\nold.htm\tOld`);\r\n");
    tree.WriteFile("web/_search2.js", head + "sarnabySearchData(`/\t\t\nolder.htm\tOlder`);\r\n");
    std::string page = SearchPageText(tree.Path("web"), {}, "", PageLinks::Absolute, "en");
    const std::string_view noFiles = "data-files=\"\"";
    page.replace(page.find(noFiles), noFiles.size(), "data-files=\"2\"");
    tree.WriteFile("web/_search.htm", page);
    ASSERT_EQ(Loaded(), (std::vector<std::string>{"_search1.js", "_search2.js"}));
    WalkWeb();
    ExpectOneWholeSet();
    EXPECT_NE(Data().find("Alpha"), std::string::npos);
    EXPECT_FALSE(tree.Exists("web/_search1.js"));
}

TEST_F(SearchPageRunTest, OffRemovesTheTopsSearchFilesAndRemovalTakesThemToo) {
    WritePage("web/a.htm", "Alpha");
    WalkWeb();
    ASSERT_TRUE(tree.Exists("web/_search.htm"));
    NewRun(SearchPageChoice::Off);
    WalkWeb();
    EXPECT_FALSE(tree.Exists("web/_search.htm"));
    EXPECT_EQ(DataNamesOnDisk(), std::vector<std::string>{});
    EXPECT_TRUE(Run().SearchPage.Pages().empty());

    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(CountIndexPages(Run(), {tree.Path("web")}), 2)
        << "the index page and the search page";
    EXPECT_TRUE(RemoveIndexPages(Run(), {tree.Path("web")}));
    EXPECT_FALSE(tree.Exists("web/_search.htm"));
    EXPECT_EQ(DataNamesOnDisk(), std::vector<std::string>{});
    EXPECT_FALSE(tree.Exists("web/_dir.htm"));
}

// A search page that cannot be deleted is reported once, with its path, and keeps its data.
TEST_F(SearchPageRunTest, ASearchPageThatCannotBeDeletedIsReportedAndKeepsItsData) {
    WritePage("web/a.htm", "Alpha");
    WalkWeb();
    const std::vector<std::string> data = DataNamesOnDisk();
    ASSERT_FALSE(data.empty());
    Fs().UnlinkAt = [](int DirFd, const char* Name, int Flags) {
        if (std::string_view(Name) == "_search.htm") {
            errno = EBUSY;
            return -1;
        }
        return ::unlinkat(DirFd, Name, Flags);
    };
    EXPECT_FALSE(RemoveIndexPages(Run(), {tree.Path("web")}));
    RestoreFileSystemCalls();
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 58");
    EXPECT_EQ(frontEnd.Errors[0].Body,
              "Error: Remove index " + tree.Path("web/_search.htm") + ": " + std::strerror(EBUSY));
    EXPECT_EQ(frontEnd.Results.back().DeletedCount, "1") << "the index page alone";
    EXPECT_EQ(DataNamesOnDisk(), data);
}

TEST_F(SearchPageRunTest, ATreeKeepsItsChoiceAndTheSettingServesTreesWithoutOne) {
    struct Case {
        const char* Name;
        std::optional<SearchPageChoice> Earlier; // the run before, if any
        int32_t Setting;
        bool Written;
    };
    const Case cases[] = {
        {"new tree, setting off", std::nullopt, 0, false},
        {"new tree, setting on", std::nullopt, 1, true},
        {"page on before", SearchPageChoice::On, 0, true},
        {"page off before", SearchPageChoice::Off, 1, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string top = tree.Path(test.Name);
        WritePage(std::string(test.Name) + "/a.htm", "Alpha");
        if (test.Earlier) {
            NewRun(*test.Earlier);
            WalkTopDirectory(Run(), top);
        }
        SetSearchPage(test.Setting);
        NewRun(SearchPageChoice::FromTree);
        WalkTopDirectory(Run(), top);
        EXPECT_EQ(tree.Exists(std::string(test.Name) + "/_search.htm"), test.Written);
        SetSearchPage(0);
    }
}

// The search page's marker keeps the choice of the text: the console's next run keeps it, an
// option changes it, and the setting serves a tree whose page tells nothing.
TEST_F(SearchPageRunTest, ATreeKeepsItsChoiceOfTheTextInTheSearchPagesMarker) {
    const RunOptions console{
        .Jobs = 1, .SearchPage = SearchPageChoice::FromTree, .TreesKeepTheirLook = true};
    RunOptions textOn = console;
    textOn.SearchPage = SearchPageChoice::On;
    textOn.SearchText = true;
    RunOptions textOff = console;
    textOff.SearchText = false;
    RunOptions titlesOn = textOff;
    titlesOn.SearchPage = SearchPageChoice::On;
    struct Case {
        const char* Name;
        std::optional<RunOptions> Earlier; // the run before, if any
        int32_t Setting;
        RunOptions Options;
        bool SearchesText;
    };
    const Case cases[] = {
        {"text on before", textOn, 0, console, true},
        {"text off before, setting on", titlesOn, 1, console, false},
        {"text on, then off", textOn, 0, textOff, false},
        {"titles before, then text on", RunOptions{.Jobs = 1, .SearchPage = SearchPageChoice::On},
         0, textOn, true},
        {"new tree, setting on", std::nullopt, 1, textOn, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string top = tree.Path(test.Name);
        WritePage(std::string(test.Name) + "/a.htm", "Alpha");
        if (test.Earlier) {
            WalkFixture::NewRun(*test.Earlier);
            WalkTopDirectory(Run(), top);
        }
        SetSearchText(test.Setting);
        WalkFixture::NewRun(test.Options);
        WalkTopDirectory(Run(), top);
        const std::string page = tree.ReadFile(std::string(test.Name) + "/_search.htm");
        EXPECT_TRUE(page.starts_with(test.SearchesText ? SearchTextPageHead : SearchPageHead));
        EXPECT_EQ(SearchTextShownBy(top), test.SearchesText);
        EXPECT_EQ(SearchPageShownBy(top), true) << "the page is ours either way";
        SetSearchText(0);
    }
}

// Whatever ends a walk before the page is switched, the page in place loads the set it loaded,
// every file as it was, and no file of the new set is left; the next walk switches whole.
TEST_F(SearchPageRunTest, AWalkEndedBeforeTheSwitchLeavesTheOldSetWhole) {
    enum class Fault { Stop, DiskFull, PageRefused };
    const std::pair<const char*, Fault> cases[] = {
        {"stopped once a new data file is written", Fault::Stop},
        {"disk full after a new data file", Fault::DiskFull},
        {"page cannot be switched", Fault::PageRefused},
    };
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        WriteManyPages(3000, "Old");
        NewRun(SearchPageChoice::On);
        WalkWeb();
        const std::map<std::string, std::string> old = LoadedSet();
        ASSERT_GE(old.size(), 3u);
        WriteManyPages(3000, "New");

        NewRun(SearchPageChoice::On);
        const std::vector<std::string> before = DataNamesOnDisk();
        if (fault == Fault::Stop) {
            frontEnd.OnPendingMessages = [&](int) {
                if (DataNamesOnDisk() != before) {
                    Run().StopRun();
                }
            };
        } else if (fault == Fault::DiskFull) {
            DataWrites = 0;
            Fs().Write = DiskFullAfterOneDataFile;
        } else {
            Fs().RenameAt = RefusedPageRename;
        }
        WalkWeb();
        RestoreFileSystemCalls();
        frontEnd.OnPendingMessages = nullptr;
        EXPECT_EQ(LoadedSet(), old);
        ExpectOneWholeSet();
        EXPECT_EQ(Data().find("New page"), std::string::npos);

        NewRun(SearchPageChoice::On);
        WalkWeb();
        ExpectOneWholeSet();
        EXPECT_EQ(Data().find("Old page"), std::string::npos);
        EXPECT_NE(Data().find("New page 2999 "), std::string::npos);
        frontEnd.Errors.clear();
    }
}

// What a killed run leaves: data of ours that no page loads, and where the file system has no
// unnamed files, the temporaries of its writes. The next walk that passes deletes every one
// that this host's ended processes left, and nothing of the user's or another host's.
TEST_F(SearchPageRunTest, AKilledRunsLeftoversGoWithTheNextWalk) {
    WritePage("web/a.htm", "Alpha");
    WritePage("web/sub/b.htm", "Beta");
    WalkWeb();
    const std::map<std::string, std::string> set = LoadedSet();
    const std::string head(SearchDataHead);
    tree.WriteFile("web/_search-0badf0.js", head + "sarnabySearchData(`/\t\t\nx.htm\tX`);\r\n");
    tree.WriteFile("web/_search7.js", head);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string ended = "." + std::string(host) + "." + std::to_string(EndedProcessId());
    const std::vector<std::string> leftovers = {
        "web/._search.htm" + ended + ".0.tmp", "web/._search-0badf0.js" + ended + ".1.tmp",
        "web/._search1.js" + ended + ".2.tmp", "web/sub/._dir.htm" + ended + ".3.tmp",
        "web/sub/._search.htm" + ended + ".4.tmp"};
    const std::vector<std::string> kept = {"web/._search.htm.otherhost." +
                                               std::to_string(EndedProcessId()) + ".0.tmp",
                                           "web/._notes.txt" + ended + ".0.tmp"};
    for (const std::string& file : leftovers) {
        tree.WriteFile(file, "cut");
    }
    for (const std::string& file : kept) {
        tree.WriteFile(file, "kept");
    }
    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(LoadedSet(), set);
    ExpectOneWholeSet();
    for (const std::string& file : leftovers) {
        EXPECT_FALSE(tree.Exists(file)) << file;
    }
    for (const std::string& file : kept) {
        EXPECT_TRUE(tree.Exists(file)) << file;
    }

    tree.WriteFile("web/_search-0badf0.js", head);
    ASSERT_EQ(::unlink(tree.Path("web/_search.htm").c_str()), 0);
    NewRun(SearchPageChoice::Off);
    WalkWeb();
    EXPECT_EQ(DataNamesOnDisk(), std::vector<std::string>{}) << "data without its page";
}

TEST_F(SearchPageRunTest, AStoppedWalkLeavesThePageAsItWas) {
    WritePage("web/a.htm", "Alpha");
    WritePage("web/sub/b.htm", "Beta");
    frontEnd.OnPendingMessages = [this](int call) {
        if (call == 2) {
            Run().StopRun();
        }
    };
    WalkWeb();
    EXPECT_FALSE(tree.Exists("web/_search.htm"));
    EXPECT_TRUE(Run().SearchPage.Pages().empty());
}

// A dry run writes and deletes none of the search files; it tells what it would write or delete.
TEST_F(SearchPageRunTest, ADryRunLeavesTheSearchFilesAsTheyAre) {
    WritePage("web/a.htm", "Alpha");
    Run().SetDryRun(true);
    WalkWeb();
    EXPECT_FALSE(tree.Exists("web/_search.htm"));
    EXPECT_EQ(DataNamesOnDisk(), std::vector<std::string>{});
    const std::pair planned{PlannedChange::Write, tree.Path("web/_search.htm")};
    EXPECT_EQ(std::ranges::count(frontEnd.Planned, planned), 1);
    EXPECT_TRUE(Run().SearchPage.Pages().empty());

    NewRun(SearchPageChoice::On);
    WalkWeb();
    const std::string page = tree.ReadFile("web/_search.htm");
    NewRun(SearchPageChoice::Off);
    Run().SetDryRun(true);
    frontEnd.Planned.clear();
    WalkWeb();
    EXPECT_EQ(tree.ReadFile("web/_search.htm"), page);
    ExpectOneWholeSet();
    for (const std::string& name : {std::string("_search.htm"), Loaded().at(0)}) {
        EXPECT_EQ(std::ranges::count(frontEnd.Planned,
                                     std::pair{PlannedChange::Delete, tree.Path("web/" + name)}),
                  1)
            << name;
    }
    EXPECT_EQ(Errors(), "");
}

// The modern pages written before the stop carry the search box: a stopped walk of a tree without
// a search page gives it one of the pages read so far, so that no box leads nowhere.
TEST_F(SearchPageRunTest, AStoppedWalkLeavesNoSearchBoxWithoutItsPage) {
    SetStyle(ModernStyle);
    WritePage("web/a.htm", "Alpha");
    const std::vector<std::string> subs = {"web/one", "web/two", "web/three"};
    for (const std::string& sub : subs) {
        WritePage(sub + "/b.htm", "Beta");
    }
    // Stopped as the walk enters the directory after the first that got its page.
    const auto written = [this, &subs] {
        return std::ranges::find_if(
            subs, [this](const std::string& Sub) { return tree.Exists(Sub + "/_dir.htm"); });
    };
    frontEnd.OnPendingMessages = [&](int) {
        if (written() != subs.end()) {
            Run().StopRun();
        }
    };
    WalkWeb();
    ASSERT_FALSE(tree.Exists("web/_dir.htm")) << "the walk stopped before its end";
    ASSERT_NE(written(), subs.end());
    ASSERT_NE(tree.ReadFile(*written() + "/_dir.htm").find("<a class=\"all\""), std::string::npos);
    EXPECT_TRUE(tree.Exists("web/_search.htm"));
    EXPECT_NE(Data().find("Beta"), std::string::npos);
    EXPECT_EQ(Errors(), "");
    SetStyle(ClassicStyle);
}

// Outside of the template's two quotes, a '`' or "${" would end it or run code.
// The language most pages of a directory give stands once in its line, the others' in theirs;
// a redirect page's line ends with its target, the page's name and the start the redirect line
// before gave left out.
TEST_F(SearchPageRunTest, TheLanguageAndTheRedirectTargetOfEachPageAreInTheData) {
    tree.WriteFile("web/a.htm", "<html lang=\"es\"><title>Uno</title>");
    tree.WriteFile("web/b.htm", "<html lang=\"es\"><title>Dos</title>");
    tree.WriteFile("web/c.htm", "<html lang=\"zh\"><title>San</title>");
    tree.WriteFile("web/d.htm", "<title>Si</title>");
    tree.WriteFile("web/e.htm",
                   "<html lang=\"es\"><meta http-equiv=\"refresh\" "
                   "content=\"0;url=../x/a.htm?p=1&amp;q=2\"><title>Redirection</title>");
    for (const char* name : {"f", "g"}) {
        tree.WriteFile("web/" + std::string(name) + ".htm",
                       "<html lang=es><meta http-equiv=refresh content=\"0;url=../y/" +
                           std::string(name) + ".htm\"><title>Redirection</title>");
    }
    WalkWeb();
    const std::string data = Data();
    for (const char* line : {"`/\t\t.htm\tes\n", "\na\tUno\t", "\nc\tSan\t", "\t\tzh\n",
                             "\t\t\x04\n", "\tRedirection\t", "\t\t\t../x/a.htm?p=1&amp;q=2\n",
                             "\t\t\t\t../y/\x01\n", "\t\t\t\t\x02\x01\n"}) {
        EXPECT_NE(data.find(line), std::string::npos) << testing::PrintToString(line) << data;
    }
    EXPECT_EQ(data.find("\tes\t"), std::string::npos) << "the directory's language is not repeated";
}

TEST_F(SearchPageRunTest, TitlesAndNamesCannotEndTheDataTemplate) {
    WritePage("web/a`b${x}\\.htm", "T`i${alert(1)}\\`</script>");
    WritePage("web/second.htm", "Second `$");
    tree.WriteFile(
        "web/third.htm",
        "<html lang=\"`${x}</script>&#9;\"><meta http-equiv=\"refresh\" content=\"0;"
        "url=`${alert(1)}\\`</script>&#10;\xE2\x80\xA8\xE2\x80\xA9\"><title>Third</title>");
    WalkWeb();
    const std::string data = Data();
    EXPECT_EQ(data.find('<'), std::string::npos) << "no text can end a script";
    EXPECT_EQ(data.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(data.find("\xE2\x80\xA9"), std::string::npos);
    EXPECT_NE(data.find("\\u2028\\u2029"), std::string::npos);
    // A line for the head, the directory and the end of each file, and one for each page.
    EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 3 * Loaded().size() + 3)
        << "two lines of pages a row: " << data;
    int quotes = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::size_t backslashes = 0;
        while (backslashes < i && data[i - 1 - backslashes] == '\\') {
            ++backslashes;
        }
        const bool escaped = backslashes % 2 == 1;
        quotes += data[i] == '`' && !escaped;
        EXPECT_FALSE(data[i] == '$' && !escaped) << "at " << i;
    }
    EXPECT_EQ(quotes, 2 * Loaded().size());
    EXPECT_NE(data.find("\t\\`\\${x}&lt;/script&gt;\t"), std::string::npos) << data;
    EXPECT_NE(data.find("T\\`i\\${alert(1)}\\\\\\`"), std::string::npos) << data;
}

} // namespace

// The walk hands each record, with its text, to the search page of a run that searches the
// text as it takes the page, and then the directory's records; here they are handed the same way.
class SearchTextRunTest : public SearchPageRunTest {
  protected:
    // The pages of Bodies, each with its body as its description too, in a run that searches
    // their text when Text.
    void WriteText(const std::map<std::string, std::string>& Bodies, bool Text = true) {
        TakeText(Bodies, {}, false, Text);
    }
    // The same, its words left in the page cache (only their hash in the record) for the names
    // in Cached, where Load is asked for them. Gives the names whose words were loaded.
    std::vector<std::string> TakeText(const std::map<std::string, std::string>& Bodies,
                                      const std::set<std::string>& Cached, bool LoadFails = false,
                                      bool Text = true) {
        std::vector<std::string> loaded;
        std::vector<PageRecord> pages;
        for (const auto& [name, body] : Bodies) {
            WritePage("web/" + name, "Page " + name); // of one shard
        }
        SearchPageRun searchPage(frontEnd);
        searchPage.Begin(tree.Path("web"), true, Text);
        for (const auto& entry : Bodies) {
            const std::string& name = entry.first; // a lambda below takes it, as no binding
            const std::string& body = entry.second;
            const PageRecord full{.Title = "Page " + name,
                                  .FilePath = tree.Path("web/" + name),
                                  .Text = {.Headings = "", .Body = body, .Description = body}};
            PageRecord page = full;
            if (Cached.contains(name)) {
                page.Text = {.Description = body, .CachedWordsHash = WordsHashOf(full)};
            }
            searchPage.TakeText(page, [&](PageRecord& Page) -> Expected<> {
                loaded.push_back(name);
                if (LoadFails) {
                    return Fail(PathFailure("1", "Load", Page.FilePath, EIO));
                }
                Page.Text = full.Text;
                return {};
            });
            if (Text) {
                EXPECT_EQ(page.Text, PageText{}) << "the text let go of once taken";
            }
            pages.push_back(page);
        }
        searchPage.AddDirectory(tree.Path("web"), pages);
        searchPage.End(true, sarnaby::base::RunConfig{.Links = PageLinks::Relative}, false);
        return loaded;
    }
    std::map<std::string, std::pair<ino_t, long>> Stamps() const {
        std::map<std::string, std::pair<ino_t, long>> stamps;
        for (const std::string& name : DataNamesOnDisk()) {
            stamps[name] = Stamp("web/" + name);
        }
        stamps["_search.htm"] = Stamp("web/_search.htm");
        return stamps;
    }
};

TEST_F(SearchTextRunTest, ThePageLoadsItsTextDataAndAnUnchangedTreeRewritesNone) {
    WriteText({{"a.htm", "lighthouse keepers"}, {"b.htm", "harbour"}});
    EXPECT_EQ(Errors(), "");
    const std::string page = tree.ReadFile("web/_search.htm");
    EXPECT_NE(page.find(" data-pages=\"2\""), std::string::npos);
    EXPECT_NE(page.find("number: f[7]"), std::string::npos) << "the script of the text search";
    ASSERT_EQ(Loaded().size(), 3u) << "titles, words, descriptions";
    EXPECT_NE(tree.ReadFile("web/" + Loaded()[1]).find("\nlighthouse\t"), std::string::npos);
    const std::string records = tree.ReadFile("web/" + Loaded()[2]);
    EXPECT_NE(records.find("\tlighthouse keepers\n"), std::string::npos);
    EXPECT_NE(records.find("\tharbour\n"), std::string::npos);
    ExpectOneWholeSet();
    const auto stamps = Stamps();

    WriteText({{"a.htm", "lighthouse keepers"}, {"b.htm", "harbour"}});
    EXPECT_EQ(Stamps(), stamps) << "no search file written again";

    WriteText({{"a.htm", "lighthouse keepers"}, {"b.htm", "harbour wall"}});
    EXPECT_NE(Data().find("wall"), std::string::npos);
    ExpectOneWholeSet(); // the old words and descriptions deleted after the switch

    WriteText({{"a.htm", "lighthouse keepers"}}, false);
    EXPECT_EQ(tree.ReadFile("web/_search.htm").find("data-words"), std::string::npos);
    EXPECT_EQ(Loaded().size(), 1u);
    ExpectOneWholeSet();
}

TEST_F(SearchTextRunTest, AFullDiskLeavesTheSetInPlaceWhole) {
    WriteText({{"a.htm", "lighthouse"}});
    const auto before = LoadedSet();
    DataWrites = 0;
    Fs().Write = DiskFullAfterOneDataFile; // the titles' file goes in, the text's do not
    WriteText({{"a.htm", "lighthouse again"}});
    RestoreFileSystemCalls();
    EXPECT_NE(Errors(), "");
    EXPECT_EQ(LoadedSet(), before);
    ExpectOneWholeSet();
}

TEST_F(SearchTextRunTest, WordsLeftInThePageCacheAreLoadedOnlyWhereTheDataInPlaceLacksThem) {
    const std::map<std::string, std::string> bodies = {
        {"a.htm", "lighthouse keepers"}, {"b.htm", "harbour"}, {"c.htm", "tides"}};
    const std::set<std::string> all = {"a.htm", "b.htm", "c.htm"};
    EXPECT_EQ(TakeText(bodies, all), (std::vector<std::string>{"a.htm", "b.htm", "c.htm"}))
        << "no data in place: every page's words are needed";
    EXPECT_EQ(Errors(), "");
    const std::string words = tree.ReadFile("web/" + Loaded()[1]);
    EXPECT_NE(words.find("\nlighthouse\t"), std::string::npos);
    EXPECT_NE(words.find("\ntides\t"), std::string::npos);
    const auto stamps = Stamps();
    const std::string firstData = Data();

    EXPECT_EQ(TakeText(bodies, all), std::vector<std::string>{}) << "an unchanged tree loads none";
    EXPECT_EQ(Stamps(), stamps) << "and writes no search file again";

    // The words handed whole as they were read give the same data as those loaded.
    EXPECT_EQ(TakeText(bodies, {}), std::vector<std::string>{});
    EXPECT_EQ(Stamps(), stamps);

    // A page read anew with other words: only it is split again, and the others load nothing.
    std::map<std::string, std::string> changed = bodies;
    changed["b.htm"] = "harbour wall";
    EXPECT_EQ(TakeText(changed, {"a.htm", "c.htm"}), std::vector<std::string>{});
    EXPECT_NE(Data().find("wall"), std::string::npos);
    EXPECT_NE(Data().find("lighthouse"), std::string::npos);
    ExpectOneWholeSet();
}

TEST_F(SearchTextRunTest, WordsThatCannotBeLoadedLeaveTheSetInPlaceWhole) {
    WriteText({{"a.htm", "lighthouse"}});
    const auto before = LoadedSet();
    EXPECT_EQ(TakeText({{"a.htm", "lighthouse"}, {"b.htm", "harbour"}}, {"b.htm"}, true),
              std::vector<std::string>{"b.htm"});
    EXPECT_NE(Errors().find("Load"), std::string::npos) << Errors();
    EXPECT_EQ(LoadedSet(), before);
    ExpectOneWholeSet();
}

// A page the page cache answers whose words cannot be had from its row is read again from the
// disk, so that the data comes out as a run without the cache writes it.
TEST_F(SearchTextRunTest, WordsThePageCacheCannotGiveAreReadFromThePage) {
    const std::map<std::string, std::string> pages = {
        {"a.htm", "<h1>Keepers</h1><p>lighthouse keepers"},
        {"b.htm", "<h1>Harbour</h1><p>harbour wall and tides"},
        {"c.htm", "<h1>Tides</h1><p>tides of the lighthouse"}};
    for (const auto& [name, body] : pages) {
        tree.WriteFile("web/" + name, "<title>Page " + name + "</title>" + body);
    }
    std::this_thread::sleep_for(PageCache::SettleTime * 2); // stored only once settled
    SetSearchText(1);
    const auto walkWithNoDataInPlace = [this] {
        std::filesystem::remove(tree.Path("web/_search.htm"));
        for (const std::string& name : DataNamesOnDisk()) {
            std::filesystem::remove(tree.Path("web/" + name));
        }
        WalkWeb();
    };
    const std::string row = "(SELECT rowid FROM pages WHERE name = CAST('b.htm' AS BLOB))";
    const std::string otherRow = "(SELECT rowid FROM pages WHERE name = CAST('a.htm' AS BLOB))";
    const struct {
        const char* name;
        std::string edit;
    } cases[] = {
        {"the words' row missing", "DELETE FROM words WHERE page = " + row},
        {"the words' row corrupt", "UPDATE words SET body = x'0badc0de' WHERE page = " + row},
        {"the words of another page",
         "UPDATE words SET (headings, body) = (SELECT headings, body FROM words WHERE page = " +
             otherRow + ") WHERE page = " + row},
        {"the row's hash of its words changed",
         "UPDATE pages SET words_hash = words_hash + 1 WHERE rowid = " + row},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(tree.Path(".page-cache"));
        walkWithNoDataInPlace(); // fills the cache
        const auto fresh = LoadedSet();
        {
            sqlite3* database = nullptr;
            ASSERT_EQ(sqlite3_open(tree.Path(".page-cache/pages.db").c_str(), &database),
                      SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(database, c.edit.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << c.name << ": " << sqlite3_errmsg(database);
            EXPECT_EQ(sqlite3_changes(database), 1) << c.name;
            sqlite3_close(database);
        }
        WatchOpens();
        walkWithNoDataInPlace();
        const std::vector<std::string> opened = OpenedPaths();
        EXPECT_EQ(std::ranges::count(opened, tree.Path("web/b.htm")), 1) << c.name;
        EXPECT_EQ(std::ranges::count(opened, tree.Path("web/a.htm")), 0) << c.name;
        EXPECT_EQ(LoadedSet(), fresh) << c.name;
        EXPECT_EQ(Errors(), "") << c.name;
    }
    SetSearchText(0);
}
