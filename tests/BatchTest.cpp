#include "scan/Batch.h"
#include "scan/WalkCursor.h"
#include "settings/Settings.h"
#include "support/FileSystemFaults.h"
#include "support/IndexPage.h"
#include "support/ScanFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Names = std::vector<std::string>;

class BatchTest : public ScanFixture {
  protected:
    // Reads the parameters and runs the batch with the mask of the main window.
    bool RunBatchWith(const Names& params) {
        ReadCommandLine(params);
        return RunBatch("*.HTM");
    }
    Names ResultDirectories() const {
        Names dirs;
        for (const ShownResult& result : frontEnd.Results) {
            dirs.push_back(result.Directory);
        }
        return dirs;
    }
};

TEST_F(BatchTest, ReadCommandLineTakesTenParametersAndFailsAtTheEleventh) {
    Names params;
    for (int n = 1; n <= 10; ++n) {
        params.push_back("p" + std::to_string(n));
    }
    EXPECT_TRUE(ReadCommandLine(params));
    EXPECT_EQ(CmdParam(1), "p1");
    EXPECT_EQ(CmdParam(10), "p10");
    params.push_back("p11");
    EXPECT_THROW(ReadCommandLine(params), std::length_error);
    EXPECT_FALSE(ReadCommandLine({}));
    EXPECT_EQ(CmdParam(1), "") << "slots are emptied before they are filled";
}

TEST_F(BatchTest, TenDirectoriesAreAllSearchedEachWithItsOwnCounts) {
    Names params;
    for (int n = 0; n < 10; ++n) {
        const std::string dir = "web" + std::to_string(n);
        WritePage(dir + "/page.htm");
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
    EXPECT_EQ(frontEnd.Modes, (std::vector<SearchMode>{SearchMode::Batch, SearchMode::AtRest}));
    EXPECT_EQ(FoundCount(), 0) << "set back to 0 at the end";
    EXPECT_EQ(frontEnd.LastFoundCount, 0);
}

TEST_F(BatchTest, AMissingDirectoryIsShownWithItsMessageAndTheLastSlashSKeepsTheProgram) {
    WritePage("web/page.htm");
    const Names params = {tree.Path("web"), tree.Path("nothing"), "/s"};
    EXPECT_FALSE(RunBatchWith(params));
    EXPECT_EQ(ResultDirectories(), (Names{tree.Path("web"), tree.Path("nothing")}));
    EXPECT_EQ(frontEnd.Results[1].Message, "Directory does not exist");
    EXPECT_EQ(frontEnd.Results[1].NewCount, "0");
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(BatchTest, OnlyTheLastParameterDecidesWhetherTheProgramEnds) {
    WritePage("web/page.htm");
    EXPECT_TRUE(RunBatchWith({"/S", tree.Path("web")}));
    EXPECT_EQ(ResultDirectories(), Names{tree.Path("web")});
}

TEST_F(BatchTest, AllInLowerCaseSearchesTheSelectedDrives) {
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
    EnterTopDir(tree.Path("earlier")); // the directory of a previous search
    const ScopedWorkingDirectory workingDirectory(tree.Root());
    EXPECT_TRUE(RunBatchWith({"web"}));
    EXPECT_EQ(ResultDirectories(), Names{"web"});
    EXPECT_TRUE(tree.Exists("web/_dir.htm"));
    EXPECT_FALSE(tree.Exists("earlier/web/_dir.htm"));
}

TEST_F(BatchTest, StopEndsOnlyTheRunningWalkAndTheNextParameterIsSearched) {
    WritePage("one/sub/page.htm");
    WritePage("two/page.htm");
    frontEnd.OnPendingMessages = [](int run) {
        if (run == 3) { // before "one", its top, then its sub-directory
            StopSearch();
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
    frontEnd.OnPendingMessages = [](int run) {
        if (run == 3) { // before "one", its top, then its sub-directory
            CancelBatch();
        }
    };
    RunBatchWith({tree.Path("one"), tree.Path("two")});
    EXPECT_EQ(ResultDirectories(), Names{tree.Path("one")});
    EXPECT_FALSE(tree.Exists("one/_dir.htm"));
    EXPECT_FALSE(tree.Exists("two/_dir.htm"));
}

TEST_F(BatchTest, ACancelAfterTheLastLookOfAWalkSearchesNoFurtherParameter) {
    WritePage("one/page.htm");
    WritePage("two/page.htm");
    // Ctrl-C comes while the only directory of "one" is walked, after its one look at the
    // pending messages: the next look sees it.
    bool interrupted = false;
    frontEnd.OnPendingMessages = [&](int) {
        if (interrupted) {
            CancelBatch();
        }
        interrupted = interrupted || CurrentDir() == tree.Path("one");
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
    WatchOpens([&](const std::string& path) { return path == refused; });
    EXPECT_TRUE(RunBatchWith({refused, tree.Path("next")}));
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 51");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Error " + refused + ": Permission denied");
    ASSERT_EQ(frontEnd.Results.size(), 2u);
    EXPECT_EQ(frontEnd.Results[0].Directory, refused);
    EXPECT_EQ(frontEnd.Results[0].Message, "Invalid Directory");
    EXPECT_EQ(frontEnd.Results[0].NewCount, "0");
    EXPECT_EQ(frontEnd.Results[1].Directory, tree.Path("next"));
    EXPECT_EQ(frontEnd.Results[1].Message, "");
    EXPECT_TRUE(tree.Exists("next/_dir.htm"));
}

TEST_F(BatchTest, AnEmptyParameterIsADirectoryThatDoesNotExistAndTheBatchGoesOn) {
    WritePage("web/page.htm");
    EXPECT_TRUE(RunBatchWith({"", tree.Path("web"), ""}));
    EXPECT_EQ(ResultDirectories(), (Names{"", tree.Path("web"), ""}));
    EXPECT_EQ(frontEnd.Results[0].Message, "Directory does not exist");
    EXPECT_EQ(frontEnd.Results[2].Message, "Directory does not exist");
    EXPECT_TRUE(tree.Exists("web/_dir.htm"));
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(BatchTest, TwoSearchesInARowCountNewThenChangedAndStartFromZero) {
    WritePage("web/page.htm");
    WritePage("web/sub/page.htm");
    ScopeChoice choice;
    choice.Directory = tree.Path("web");
    const struct {
        const char* counts; // new, changed
        int found;          // the second search also meets the two index pages
    } searches[] = {{"2 0", 2}, {"0 2", 4}};
    for (const auto& search : searches) {
        frontEnd.Modes.clear();
        RunSearch(choice, "*.HTM");
        ASSERT_FALSE(frontEnd.Results.empty());
        const ShownResult& result = frontEnd.Results.back();
        EXPECT_EQ(result.NewCount + " " + result.ChangedCount, search.counts);
        EXPECT_EQ(frontEnd.LastFoundCount, search.found);
        EXPECT_EQ(frontEnd.Modes,
                  (std::vector<SearchMode>{SearchMode::AtRest, SearchMode::Interactive,
                                           SearchMode::AtRest}));
    }
}

TEST_F(BatchTest, AFailedSearchIsReportedAs50WithoutAResult) {
    ScopeChoice choice;
    choice.Directory = tree.Path("missing");
    RunSearch(choice, "*.HTM");
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 50");
    EXPECT_EQ(frontEnd.Errors[0].Body,
              "Error " + tree.Path("missing") + ": No such file or directory");
    EXPECT_TRUE(frontEnd.Results.empty());
    EXPECT_EQ(frontEnd.Modes.back(), SearchMode::AtRest);
}

// Showing a result writes nothing, wherever the walk was left: the walks write the index pages.
TEST_F(BatchTest, ShowResultWritesNoIndexPage) {
    WritePage("web/sub/page.htm");
    ASSERT_TRUE(EnterDir(tree.Path("web/sub")));
    DescendDir();
    SetResultDirectory(tree.Path("web"), "");
    ShowResult();
    EXPECT_FALSE(tree.Exists("web/sub/_dir.htm"));
    ASSERT_EQ(frontEnd.Results.size(), 1u);
    EXPECT_EQ(frontEnd.Results[0].Directory, tree.Path("web"));
    EXPECT_EQ(frontEnd.Results[0].NewCount, "0");
}

} // namespace
