/*
 * Runs whole batches and single searches over small trees on disk, then compares what the
 * recording front end was shown with the index pages found there. The fixture's front end keeps
 * results, errors and modes in the order they came, so the tests check sequence as well as
 * content. Its pending-messages hook is the way in for a stop or a cancel: it is called while the
 * batch runs, and the number of the call or the cursor's directory picks the moment.
 */
#include "scan/Batch.h"
#include "scan/WalkCursor.h"
#include "settings/Settings.h"
#include "support/FileSystemFaults.h"
#include "support/IndexPage.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>

using namespace sarnaby::scan;
using sarnaby::base::RunMode;
using sarnaby::page::PageKind;
using sarnaby::settings::SetSelectedDrives;
using sarnaby::test::ScopedWorkingDirectory, sarnaby::test::ShownResult, sarnaby::test::WalkFixture,
    sarnaby::test::WatchOpens;

namespace {

using Names = std::vector<std::string>;

class BatchTest : public WalkFixture {
  protected:
    // Reads the parameters and runs the batch with the mask of the main window.
    bool RunBatchWith(const Names& params) {
        Run().SetParams(params);
        return RunBatch(Run(), "*.HTM");
    }
    // Keeps the order of showing and any duplicates, so comparing with the parameters also proves
    // that they were taken in turn.
    Names ResultDirectories() const {
        Names dirs;
        for (const ShownResult& result : frontEnd.Results) {
            dirs.push_back(result.Directory);
        }
        return dirs;
    }
};

TEST_F(BatchTest, TheCommandLineTakesAnyNumberOfParameters) {
    Names params;
    for (int n = 1; n <= 300; ++n) {
        params.push_back("p" + std::to_string(n));
    }
    EXPECT_TRUE(IsBatchCommandLine(params));
    Run().SetParams(params);
    EXPECT_EQ(Run().Params(), params);
    EXPECT_FALSE(IsBatchCommandLine({}));
}

// The whole parameter has to match: a trailing space or a doubled letter already makes it
// something else.
TEST_F(BatchTest, OnlySlashSInEitherCaseKeepsTheProgram) {
    const struct {
        const char* param;
        bool keeps;
    } cases[] = {
        {"/S", true}, {"/s", true}, {"S", false}, {"/S ", false}, {"/SS", false}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsStayOpenParameter(c.param), c.keeps) << '"' << c.param << '"';
    }
}

TEST_F(BatchTest, TwelveDirectoriesAreAllIndexedEachWithItsOwnCounts) {
    Names params;
    for (int n = 0; n < 12; ++n) {
        const std::string dir = "web" + std::to_string(n);
        WritePage(dir + "/page.htm");
        // The fourth tree alone has a sub-directory with a page, so its count must differ from its
        // neighbours'. Were counts carried from one parameter to the next, results 3 and 4 would
        // read 5 and 6 instead of 2 and 1.
        if (n == 3) {
            WritePage(dir + "/sub/page.htm");
        }
        params.push_back(tree.Path(dir));
    }
    EXPECT_TRUE(RunBatchWith(params));
    EXPECT_EQ(ResultDirectories(), params);
    EXPECT_EQ(frontEnd.Results[3].NewCount, "2");
    EXPECT_EQ(frontEnd.Results[4].NewCount, "1");
    for (const ShownResult& result : frontEnd.Results) {
        EXPECT_EQ(result.Message, "");
    }
    // One change into batch mode and one out of it for all twelve parameters, not a pair for each.
    EXPECT_EQ(frontEnd.Modes, (std::vector<RunMode>{RunMode::Batch, RunMode::AtRest}));
    EXPECT_EQ(Run().Cursor.FoundCount(), 0) << "set back to 0 at the end";
    EXPECT_EQ(frontEnd.LastFoundCount, 0);
}

// The switch yields no result of its own, and the missing directory is told through its result's
// message, not through an error report.
TEST_F(BatchTest, AMissingDirectoryIsShownWithItsMessageAndTheLastSlashSKeepsTheProgram) {
    WritePage("web/page.htm");
    const Names params = {tree.Path("web"), tree.Path("nothing"), "/s"};
    EXPECT_FALSE(RunBatchWith(params));
    EXPECT_EQ(ResultDirectories(), (Names{tree.Path("web"), tree.Path("nothing")}));
    EXPECT_EQ(frontEnd.Results[1].Message, "Directory does not exist");
    EXPECT_EQ(frontEnd.Results[1].NewCount, "0");
    EXPECT_TRUE(frontEnd.Errors.empty());
}

// A switch in first place neither keeps the program nor shows up as a directory.
TEST_F(BatchTest, OnlyTheLastParameterDecidesWhetherTheProgramEnds) {
    WritePage("web/page.htm");
    EXPECT_TRUE(RunBatchWith({"/S", tree.Path("web")}));
    EXPECT_EQ(ResultDirectories(), Names{tree.Path("web")});
}

TEST_F(BatchTest, AllInLowerCaseIndexesTheSelectedDrives) {
    // The drive letter is mapped to the temporary tree, so walking the selected drives stays
    // inside it.
    UseDrives("C=" + tree.Root());
    SetSelectedDrives("C,");
    WritePage("page.htm");
    EXPECT_TRUE(RunBatchWith({"all"}));
    EXPECT_EQ(ResultDirectories(), Names{tree.Root()});
    EXPECT_TRUE(tree.Exists("_dir.htm"));
}

TEST_F(BatchTest, ARelativeDirectoryIsTakenFromTheWorkingDirectoryAndShownAsTyped) {
    WritePage("web/page.htm");
    WritePage("earlier/web/page.htm");
    // Leaves the cursor in a directory that has a "web" of its own; resolving the parameter
    // against the cursor would write the page there.
    EnterTopDir(Run(), tree.Path("earlier")); // the directory of a previous search
    const ScopedWorkingDirectory workingDirectory(tree.Root());
    EXPECT_TRUE(RunBatchWith({"web"}));
    EXPECT_EQ(ResultDirectories(), Names{"web"});
    EXPECT_TRUE(tree.Exists("web/_dir.htm"));
    EXPECT_FALSE(tree.Exists("earlier/web/_dir.htm"));
}

TEST_F(BatchTest, StopEndsOnlyTheRunningWalkAndTheNextParameterIsIndexed) {
    WritePage("one/sub/page.htm");
    WritePage("two/page.htm");
    // The third call comes when "one" has been entered but its index page is not yet written,
    // which is why that page must be missing afterwards. The stopped walk still shows its result.
    frontEnd.OnPendingMessages = [this](int call) {
        if (call == 3) { // before "one", its top, then its sub-directory
            Run().StopRun();
        }
    };
    RunBatchWith({tree.Path("one"), tree.Path("two")});
    EXPECT_EQ(ResultDirectories(), (Names{tree.Path("one"), tree.Path("two")}));
    EXPECT_FALSE(tree.Exists("one/_dir.htm"));
    EXPECT_TRUE(tree.Exists("two/_dir.htm"));
}

TEST_F(BatchTest, CancellingEndsTheBatchAfterTheRunningWalk) {
    WritePage("one/sub/page.htm");
    WritePage("two/page.htm");
    // Same moment as in the stop test above, so the difference lies in the call alone: "one" still
    // gets its result, but "two" gets neither a result nor a page.
    frontEnd.OnPendingMessages = [this](int call) {
        if (call == 3) { // before "one", its top, then its sub-directory
            Run().CancelBatch();
        }
    };
    RunBatchWith({tree.Path("one"), tree.Path("two")});
    EXPECT_EQ(ResultDirectories(), Names{tree.Path("one")});
    EXPECT_FALSE(tree.Exists("one/_dir.htm"));
    EXPECT_FALSE(tree.Exists("two/_dir.htm"));
}

TEST_F(BatchTest, ACancelAfterTheLastLookOfAWalkIndexesNoFurtherParameter) {
    WritePage("one/page.htm");
    WritePage("two/page.htm");
    // Ctrl-C comes while the only directory of "one" is walked, after its one look at the
    // pending messages: the next look sees it.
    bool interrupted = false;
    frontEnd.OnPendingMessages = [&](int) {
        if (interrupted) {
            Run().CancelBatch();
        }
        // Set after the check above, so the cancel waits for the next call. With the two steps
        // swapped, it would fall within the walk of "one" instead of after its last look.
        interrupted = interrupted || Run().Cursor.CurrentDir() == tree.Path("one");
    };
    RunBatchWith({tree.Path("one"), tree.Path("two")});
    EXPECT_EQ(ResultDirectories(), Names{tree.Path("one")});
    EXPECT_TRUE(tree.Exists("one/_dir.htm"));
    EXPECT_FALSE(tree.Exists("two/_dir.htm"));
}

TEST_F(BatchTest, ADirectoryThatCannotBeEnteredIsReportedWithItsReasonAndTheBatchGoesOn) {
    WritePage("web/page.htm");
    WritePage("next/page.htm");
    const std::string refused = tree.Path("web");
    // Makes opening this one path fail with "Permission denied", while the directory itself
    // exists; that sets the case apart from a missing directory, which gets no error report.
    WatchOpens([&](const std::string& path) { return path == refused; });
    EXPECT_TRUE(RunBatchWith({refused, tree.Path("next")}));
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 51");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Error " + refused + ": Permission denied");
    ASSERT_EQ(frontEnd.Results.size(), 2u);
    EXPECT_EQ(frontEnd.Results[0].Directory, refused);
    // The refused directory is told twice: the report carries the reason, the result a general
    // message with zero counts.
    EXPECT_EQ(frontEnd.Results[0].Message, "Invalid Directory");
    EXPECT_EQ(frontEnd.Results[0].NewCount, "0");
    EXPECT_EQ(frontEnd.Results[1].Directory, tree.Path("next"));
    EXPECT_EQ(frontEnd.Results[1].Message, "");
    EXPECT_TRUE(tree.Exists("next/_dir.htm"));
}

// Empty parameters are not skipped: each gets a result in its place, and one in last position does
// not keep the program.
TEST_F(BatchTest, AnEmptyParameterIsADirectoryThatDoesNotExistAndTheBatchGoesOn) {
    WritePage("web/page.htm");
    EXPECT_TRUE(RunBatchWith({"", tree.Path("web"), ""}));
    EXPECT_EQ(ResultDirectories(), (Names{"", tree.Path("web"), ""}));
    EXPECT_EQ(frontEnd.Results[0].Message, "Directory does not exist");
    EXPECT_EQ(frontEnd.Results[2].Message, "Directory does not exist");
    EXPECT_TRUE(tree.Exists("web/_dir.htm"));
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(BatchTest, TwoRunsInARowCountTheNewPagesThenNoneChangedAndStartFromZero) {
    WritePage("web/page.htm");
    WritePage("web/sub/page.htm");
    ScopeChoice choice;
    choice.Directory = tree.Path("web");
    const struct {
        const char* counts; // new, changed
        // The first search meets the two pages written above. The second meets those and the two
        // index pages, hence 4; a count not set back in between would give 6.
        int found;          // the second search also meets the two index pages
    } searches[] = {{"2 0", 2}, {"0 0", 4}};
    for (const auto& search : searches) {
        // The front end gathers modes over both searches, so they are cleared to compare each
        // search alone. Results are left to pile up, and the last one is read.
        frontEnd.Modes.clear();
        RunIndexing(Run(), choice, "*.HTM");
        ASSERT_FALSE(frontEnd.Results.empty());
        const ShownResult& result = frontEnd.Results.back();
        EXPECT_EQ(result.NewCount + " " + result.ChangedCount, search.counts);
        EXPECT_EQ(frontEnd.LastFoundCount, search.found);
        EXPECT_EQ(frontEnd.Modes,
                  (std::vector<RunMode>{RunMode::AtRest, RunMode::Interactive, RunMode::AtRest}));
    }
}

// Unlike a batch, which shows a missing directory as a result with a message, a single search
// gives an error report and no result. It must still end at rest.
TEST_F(BatchTest, AFailedRunIsReportedAs50WithoutAResult) {
    ScopeChoice choice;
    choice.Directory = tree.Path("missing");
    RunIndexing(Run(), choice, "*.HTM");
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 50");
    EXPECT_EQ(frontEnd.Errors[0].Body,
              "Error " + tree.Path("missing") + ": No such file or directory");
    EXPECT_TRUE(frontEnd.Results.empty());
    EXPECT_EQ(frontEnd.Modes.back(), RunMode::AtRest);
}

// Showing a result writes nothing, wherever the walk was left: the walks write the index pages.
TEST_F(BatchTest, ShowResultWritesNoIndexPage) {
    WritePage("web/sub/page.htm");
    ASSERT_TRUE(Run().Cursor.EnterTop(tree.Path("web")));
    // Leaves the cursor below the top, in a directory that has a page to index but was never
    // walked, so an index page appearing there could only come from showing the result.
    ASSERT_TRUE(Run().Cursor.EnterChild("sub"));
    Run().SetResult(tree.Path("web"), "");
    Run().ShowResult();
    EXPECT_FALSE(tree.Exists("web/sub/_dir.htm"));
    ASSERT_EQ(frontEnd.Results.size(), 1u);
    EXPECT_EQ(frontEnd.Results[0].Directory, tree.Path("web"));
    EXPECT_EQ(frontEnd.Results[0].NewCount, "0");
}

// Each batch parameter starts with empty tables and zero counts.
TEST_F(BatchTest, ResetIndexTablesEmptiesTheTablesAndZeroesTheCounts) {
    // Both tables must really hold an entry first, or the zero counts below would prove nothing.
    ASSERT_TRUE(Run().Index.Entries.Add({"a", PageKind::Text, "", 0, 0}));
    ASSERT_TRUE(Run().Index.Pending.Add({.Title = "t", .IndexPath = "/w/_dir.htm"}));
    Run().Index.Counts = {.New = 1, .Changed = 2, .Deleted = 3};
    Run().ResetIndexTables();
    EXPECT_EQ(Run().Index.Entries.Count(), 0);
    EXPECT_EQ(Run().Index.Pending.Count(), 0);
    // The counts were 1, 2 and 3, so leaving out one or more of them in the reset gives a sum
    // other than 0.
    EXPECT_EQ(Run().Index.Counts.New + Run().Index.Counts.Changed + Run().Index.Counts.Deleted, 0);
}

} // namespace
