/*
 * Runs the scopes, which are all drives, one drive, one directory and a browser cache, over a
 * temporary tree and checks the index files written and what the recording front end was shown. A
 * test maps drive letters to directories first, then stores a selection and makes a run from it,
 * because a run keeps the selection it was made with. The hook OnPendingMessages is called while a
 * walk is going on and lets a test stop the run or ask questions in the middle. Results pile up in
 * the front end until a test clears them.
 */
#include "scan/Scopes.h"
#include "index/IndexRun.h"
#include "settings/Settings.h"
#include "support/IndexPage.h"
#include "support/SettingsFile.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace sarnaby::scan;
using sarnaby::base::Expected, sarnaby::base::FailureText;
using sarnaby::settings::CurrentSettings, sarnaby::settings::SetSelectedDrives;
using sarnaby::test::IndexRows, sarnaby::test::ReadIndexRows, sarnaby::test::ScopedWorkingDirectory,
    sarnaby::test::StoreSection, sarnaby::test::WalkFixture;

namespace {

using Names = std::vector<std::string>;

class ScopesTest : public WalkFixture {
  protected:
    // Drives C and D on two directories of the tree, both selected for a new run.
    void UseTwoDrives() {
        tree.MakeDir("c");
        tree.MakeDir("d");
        UseDrives("C=" + tree.Path("c") + ";D=" + tree.Path("d"));
        SelectDrives("C,D,");
    }
    // Stores the drive selection Drives and makes a new run, whose configuration carries it.
    void SelectDrives(const std::string& Drives) {
        // The order matters: a run made before the selection is stored would carry the previous
        // one.
        SetSelectedDrives(Drives);
        NewRun();
    }
    // The browser entries of a folder-by-folder cache below "cache" with the given folders.
    void WriteCacheStore(int paths, const Names& folders) {
        const std::string key =
            "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache\\Paths";
        // Seven zeros and the number form the eight hex digits of a dword, so paths has to be a
        // single digit, 0 to 9.
        std::string store =
            StoreSection("HKEY_LOCAL_MACHINE", key,
                         "\"Directory\"=\"" + tree.Path("cache") + "\"\r\n\"Paths\"=dword:0000000" +
                             std::to_string(paths) + "\r\n");
        // The subkeys count from 1: folders[0] goes under path1. Paths is written from its own
        // argument and is not checked against the number of folders.
        for (std::size_t n = 0; n < folders.size(); ++n) {
            store += StoreSection("HKEY_LOCAL_MACHINE", key + "\\path" + std::to_string(n + 1),
                                  "\"CachePath\"=\"" + tree.Path("cache/" + folders[n]) + "\"\r\n");
        }
        WriteMachineStore(store);
    }
    // Numbers the pages from 0, so a count of 3 gives page0.htm to page2.htm.
    void WritePages(const std::string& dir, int count) {
        for (int n = 0; n < count; ++n) {
            WritePage(dir + "/page" + std::to_string(n) + ".htm");
        }
    }
};

TEST_F(ScopesTest, DriveRootsComeFromTheSelectedLettersInTheirOrder) {
    UseTwoDrives();
    EXPECT_EQ(SelectedDriveRoots("D,C,Q,"), (Names{tree.Path("d"), tree.Path("c"), ""}))
        << "a letter without a drive names no directory";
    // An empty selection gives one empty root, not an empty list, and IndexAllDrives fails on it
    // as on a letter without a drive.
    EXPECT_EQ(SelectedDriveRoots(""), Names{""});
}

TEST_F(ScopesTest, TheFirstSelectedDriveIsToldAtAnyTime) {
    UseTwoDrives();
    SelectDrives("D,C,");
    EXPECT_EQ(FirstSelectedDriveRoot("D,C,"), tree.Path("d"));

    // Asked for during an all-drives search (Start Browser), each drive is still searched once.
    Names asked;
    // Asks in the middle of the walk, where a lookup that disturbed the walk's own place in the
    // drive list would skip or repeat a drive.
    frontEnd.OnPendingMessages = [&](int) {
        asked.push_back(FirstSelectedDriveRoot(CurrentSettings().SelectedDrives));
    };
    IndexAllDrives(Run());
    ASSERT_EQ(frontEnd.Results.size(), 2u);
    EXPECT_EQ(frontEnd.Results[0].Directory, tree.Path("d"));
    EXPECT_EQ(frontEnd.Results[1].Directory, tree.Path("c"));
    // Two copies of D's root: the hook ran once in each empty drive, and the answer stayed D while
    // C was being walked.
    EXPECT_EQ(asked, Names(2, tree.Path("d")));
    EXPECT_EQ(FirstSelectedDriveRoot(""), "");
}

TEST_F(ScopesTest, AllDrivesShowAResultAfterEachDriveAndWalkEachDriveOnce) {
    // D lies inside C, so its page could be found twice, once from each drive.
    UseDrives("C=" + tree.Root() + ";D=" + tree.Path("d"));
    SelectDrives("C,D,");
    WritePage("top.htm");
    WritePage("d/page.htm");
    IndexAllDrives(Run());
    ASSERT_EQ(frontEnd.Results.size(), 2u);
    EXPECT_EQ(frontEnd.Results[0].Directory, tree.Root());
    // C gets a single new index, its own: d is left for drive D, whose index then brings the count
    // to 2.
    EXPECT_EQ(frontEnd.Results[0].NewCount, "1");
    EXPECT_EQ(frontEnd.Results[1].Directory, tree.Path("d"));
    EXPECT_EQ(frontEnd.Results[1].NewCount, "2") << "the counters run over all drives";
    EXPECT_TRUE(ReadIndexRows(IndexOf("")).SubDirs.empty());
    EXPECT_EQ(ReadIndexRows(IndexOf("d")).Pages, Names{tree.Path("d/page.htm")});
}

TEST_F(ScopesTest, StopDuringTheFirstDriveShowsItsResultAndIndexesNoOtherDrive) {
    UseTwoDrives();
    WritePage("c/sub/page.htm");
    WritePage("d/page.htm");
    // The first call comes at the drive's top and the second in c/sub, so the stop falls there and
    // the result names c/sub instead of the root.
    frontEnd.OnPendingMessages = [this](int call) {
        if (call == 2) {
            Run().StopRun();
        }
    };
    IndexAllDrives(Run());
    ASSERT_EQ(frontEnd.Results.size(), 1u);
    EXPECT_EQ(frontEnd.Results[0].Directory, tree.Path("c/sub"));
    EXPECT_FALSE(tree.Exists("d/_dir.htm"));
}

// The run's configuration carries the drives: a selection changed after the run was made waits
// for the next run.
TEST_F(ScopesTest, AllDrivesWalksTheDrivesOfTheRunsConfiguration) {
    UseTwoDrives();
    WritePage("c/page.htm");
    WritePage("d/page.htm");
    SelectDrives("D,");
    // Only stores the new selection and makes no run, so Run() still carries D.
    SetSelectedDrives("C,");
    ASSERT_TRUE(IndexAllDrives(Run()));
    ASSERT_EQ(frontEnd.Results.size(), 1u);
    EXPECT_EQ(frontEnd.Results[0].Directory, tree.Path("d"));
    EXPECT_FALSE(tree.Exists("c/_dir.htm"));
}

// The scope returns the failure, for the search or the batch to report under its own code: it
// reports nothing itself.
TEST_F(ScopesTest, ADriveThatCannotBeEnteredEndsTheScopeWithAFailure) {
    UseTwoDrives();
    // Q has no drive and stands first, so the scope ends there and never reaches C.
    SelectDrives("Q,C,");
    const Expected<> noDrive = IndexAllDrives(Run());
    ASSERT_FALSE(noDrive);
    EXPECT_EQ(noDrive.error().Code, "50");
    EXPECT_EQ(FailureText(noDrive.error()), "Error : No such file or directory"); // no root
    EXPECT_TRUE(frontEnd.Results.empty());
    SelectDrives("");
    EXPECT_FALSE(IndexAllDrives(Run()));
    const Expected<> missing = IndexCurrentDirectory(Run(), tree.Path("missing"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(FailureText(missing.error()),
              "Error " + tree.Path("missing") + ": No such file or directory");
    EXPECT_FALSE(IndexCurrentDrive(Run(), 'Q'));
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(ScopesTest, CurrentDirectoryAndDriveNameTheirTopInTheResult) {
    UseTwoDrives();
    WritePage("c/Docs/a.htm");
    WritePage("c/Pics/b.htm");
    IndexCurrentDirectory(Run(), tree.Path("c") + "/");
    ASSERT_EQ(frontEnd.Results.size(), 1u);
    EXPECT_EQ(frontEnd.Results[0].Directory, tree.Path("c"));
    EXPECT_EQ(frontEnd.LastFoundCount, 2);
    EXPECT_EQ(ReadIndexRows(IndexOf("c")).SubDirs, (Names{IndexOf("c/Docs"), IndexOf("c/Pics")}));

    IndexCurrentDrive(Run(), 'D');
    ASSERT_EQ(frontEnd.Results.size(), 2u);
    EXPECT_EQ(frontEnd.Results[1].Directory, tree.Path("d"));
    EXPECT_TRUE(tree.Exists("d/_dir.htm")) << "the top gets an index without pages";
}

TEST_F(ScopesTest, RelativeTopDirectoriesAreTakenFromTheWorkingDirectory) {
    // Each name is found both in the working directory and below the previous walk's top.
    for (const std::string base : {"", "earlier/"}) {
        WritePage(base + "web/page.htm");
        WritePage(base + "cache/one/page.htm");
    }
    WriteCacheStore(1, {"one"});
    // Relative names depend on the working directory of the process, so it is moved to the tree's
    // root while this test runs.
    const ScopedWorkingDirectory workingDirectory(tree.Root());
    const struct {
        std::function<Expected<>()> Scope;
        const char* top;
    } cases[] = {
        {[this] { return IndexCurrentDirectory(Run(), "web"); }, "web"},
        {[this] { return IndexBrowserCache(Run(), ManualCache, "web"); }, "web"},
        {[this] { return IndexBrowserCache(Run(), IECache, "cache"); },
         "cache"}, // the folders leave CurrentDir() below it
    };
    for (const auto& c : cases) {
        frontEnd.Results.clear();
        // Leaves the run standing in earlier, where web and cache exist too; a name resolved from
        // there would pass the call but index the wrong tree.
        EnterTopDir(Run(), tree.Path("earlier"));
        ASSERT_TRUE(c.Scope()) << c.top;
        ASSERT_EQ(frontEnd.Results.size(), 1u) << c.top;
        EXPECT_EQ(frontEnd.Results[0].Directory, tree.Path(c.top));
        EXPECT_TRUE(tree.Exists(std::string(c.top) + "/_dir.htm")) << c.top;
    }
    EXPECT_FALSE(tree.Exists("earlier/web/_dir.htm"));
    EXPECT_FALSE(tree.Exists("earlier/cache/_dir.htm"));
}

TEST_F(ScopesTest, ATopDirectoryIsTheOneTheSystemFindsThroughLinks) {
    // lnk leads to real/inner, so lnk/../x is real/x, and not the x beside lnk.
    WritePage("real/x/page.htm");
    // With this page in place, a path shortened as text to x would also lead to a real directory,
    // so the checks below can tell the two apart.
    WritePage("x/page.htm");
    tree.MakeDir("real/inner");
    ASSERT_EQ(::symlink(tree.Path("real/inner").c_str(), tree.Path("lnk").c_str()), 0);
    IndexCurrentDirectory(Run(), tree.Path("lnk/../x"));
    ASSERT_EQ(frontEnd.Results.size(), 1u);
    EXPECT_EQ(frontEnd.Results[0].Directory, tree.Path("real/x"));
    EXPECT_TRUE(tree.Exists("real/x/_dir.htm"));
    EXPECT_FALSE(tree.Exists("x/_dir.htm"));
}

TEST_F(ScopesTest, AnotherDrivesRootIsNotWalkedHoweverTheTopIsWritten) {
    UseDrives("C=" + tree.Path("c") + ";D=" + tree.Path("c/d"));
    WritePage("c/d/page.htm");
    WritePage("c/own/page.htm");
    ASSERT_EQ(::symlink(tree.Path("c").c_str(), tree.Path("lc").c_str()), 0);
    // A link, a trailing slash, doubled slashes and a dot segment all lead to c; the result has to
    // carry the plain path, and c/d has to be recognised as D's root each time.
    for (const std::string& top :
         {tree.Path("lc"), tree.Path("lc/"), "/" + tree.Path("./c"), tree.Path("c//")}) {
        frontEnd.Results.clear();
        Run().ResetIndexTables();
        IndexCurrentDirectory(Run(), top);
        ASSERT_EQ(frontEnd.Results.size(), 1u) << top;
        EXPECT_EQ(frontEnd.Results[0].Directory, tree.Path("c")) << top;
        EXPECT_EQ(ReadIndexRows(IndexOf("c")).SubDirs, Names{IndexOf("c/own")}) << top;
        EXPECT_FALSE(tree.Exists("c/d/_dir.htm")) << top;
    }
}

TEST_F(ScopesTest, FolderCacheGivesOneIndexOfAllFoldersAtTheTop) {
    // Only one and three get directories; two and four are entries without a folder, and the empty
    // error list at the end shows that they are passed over quietly.
    WriteCacheStore(4, {"one", "two", "three", "four"});
    WritePages("cache/one", 3);
    WritePages("cache/three", 2);
    WritePages("cache/three/sub", 2);
    // An index left in a cache folder stays as it is and is not counted as a page.
    const std::string oldIndex = "<HTML>\r\n<! Date: 1.1.2020Created by Sarnaby>\r\n";
    tree.WriteFile("cache/one/_dir.htm", oldIndex);

    IndexBrowserCache(Run(), IECache, tree.Path("cache"));
    const IndexRows top = ReadIndexRows(IndexOf("cache"));
    // 3 in one, 2 in three and 2 in three/sub.
    EXPECT_EQ(top.Pages.size(), 7u);
    EXPECT_TRUE(top.SubDirs.empty());
    EXPECT_EQ(tree.ReadFile("cache/one/_dir.htm"), oldIndex);
    EXPECT_FALSE(tree.Exists("cache/three/_dir.htm"));
    EXPECT_FALSE(tree.Exists("cache/three/sub/_dir.htm"));
    ASSERT_EQ(frontEnd.Results.size(), 1u);
    EXPECT_EQ(frontEnd.Results[0].Directory, tree.Path("cache"));
    EXPECT_EQ(frontEnd.Results[0].NewCount, "1");
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(ScopesTest, StopInTheFirstCacheFolderStillWalksTheOthers) {
    WriteCacheStore(2, {"one", "two"});
    WritePages("cache/one", 3);
    WritePages("cache/one/sub", 1);
    WritePages("cache/two", 4);
    // The stop at the first call costs only folder one and its sub: the top index holds the 4
    // pages of two and none of the first folder's.
    frontEnd.OnPendingMessages = [this](int call) {
        if (call == 1) {
            Run().StopRun();
        }
    };
    IndexBrowserCache(Run(), IECache, tree.Path("cache"));
    EXPECT_EQ(ReadIndexRows(IndexOf("cache")).Pages.size(), 4u);
    EXPECT_EQ(frontEnd.Results.size(), 1u);
}

TEST_F(ScopesTest, AFolderCacheWithoutPagesGetsNoIndex) {
    WriteCacheStore(1, {"empty"});
    tree.MakeDir("cache/empty");
    IndexBrowserCache(Run(), IECache, tree.Path("cache"));
    EXPECT_FALSE(tree.Exists("cache/_dir.htm"));
    EXPECT_EQ(frontEnd.Results.size(), 1u);
}

TEST_F(ScopesTest, OtherCacheChoicesWalkTheCacheDirectoryAsATree) {
    for (const int choice : {NetscapeCache, ManualCache, NoBrowser}) {
        Run().ResetIndexTables();
        WritePage("cache/sub/page.htm");
        IndexBrowserCache(Run(), choice, tree.Path("cache"));
        EXPECT_TRUE(tree.Exists("cache/sub/_dir.htm")) << choice;
        EXPECT_EQ(ReadIndexRows(IndexOf("cache")).SubDirs, Names{IndexOf("cache/sub")});
    }
    EXPECT_EQ(frontEnd.Results.size(), 3u);
}

TEST_F(ScopesTest, AnInvalidCacheDirectoryIsReportedAndNothingIsWalked) {
    // Unlike the drive and directory scopes, this one reports the failure itself through the front
    // end. These two calls give Errors[0] and Errors[1], the two below give Errors[2] and
    // Errors[3].
    for (const int choice : {IECache, NetscapeCache}) {
        IndexBrowserCache(Run(), choice, "Cache not found");
    }
    const std::string file = tree.WriteFile("file.htm", "text");
    IndexBrowserCache(Run(), NetscapeCache, tree.Path("gone"));
    IndexBrowserCache(Run(), IECache, file);
    ASSERT_EQ(frontEnd.Errors.size(), 4u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 2");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Invalid Directory"); // the field names no path
    EXPECT_EQ(frontEnd.Errors[2].Caption, "Error 2");
    EXPECT_EQ(frontEnd.Errors[2].Body,
              "Invalid Directory " + tree.Path("gone") + ": No such file or directory");
    EXPECT_EQ(frontEnd.Errors[3].Body, "Invalid Directory " + file + ": Not a directory");
    EXPECT_TRUE(frontEnd.Results.empty());
    // No pending messages were run, so no walk began.
    EXPECT_EQ(frontEnd.PendingMessageRuns, 0);
}

} // namespace
