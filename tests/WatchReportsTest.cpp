/*
 * Checks an object that takes the place of the current front end while it lives, counting the
 * error reports and passing calls on to the front end before it. The tests play the part of a run
 * by hand: they raise errors, stop the run and show results in a chosen order, then ask which
 * trees failed.
 */
#include "watch/WatchReports.h"

#include "base/ErrorReport.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>

using namespace sarnaby::watch;
using sarnaby::base::CurrentFrontEnd, sarnaby::base::ShowError;
using sarnaby::test::WalkFixture;

namespace {

using WatchReportsTest = WalkFixture;

TEST_F(WatchReportsTest, PassesReportsOnCountsThemAndHoldsThemBackWhenAsked) {
    {
        WatchReports reports(Run().Cursor);
        EXPECT_EQ(&CurrentFrontEnd(), &reports);
        ShowError("21", "shown");
        reports.HoldBack(true);
        ShowError("21", "held back");
        reports.HoldBack(false);
        // Holding back stops the passing on, not the counting: two reports are counted, one
        // arrives.
        EXPECT_EQ(reports.Count(), 2);
        ASSERT_EQ(frontEnd.Errors.size(), 1u);
        CurrentFrontEnd().ShowResult("/web", "", {});
        EXPECT_EQ(frontEnd.Results.size(), 1u) << "everything else is passed on";
    }
    EXPECT_EQ(&CurrentFrontEnd(), &frontEnd) << "the front end before it is back";
}

// Which trees of the first run ended on a report: the results come after each tree's walk.
TEST_F(WatchReportsTest, TellsWhichTreesTheFirstRunEndedOnAReport) {
    tree.MakeDir("ok");
    tree.MakeDir("read-error");
    tree.MakeDir("ended");
    WatchReports reports(Run().Cursor);
    Run().Cursor.ActivateRun();
    CurrentFrontEnd().ShowResult(tree.Path("ok"), "", {});
    ShowError("1", "a page that cannot be read: the walk goes on");
    CurrentFrontEnd().ShowResult(tree.Path("read-error"), "", {});
    ShowError("21", "an index page that cannot be written ends the walk");
    // The stop sets this tree apart from read-error, which also had a report before its result.
    Run().StopRun();
    // Shown with a trailing "/." but asked for without it below; both spellings must find the same
    // tree.
    CurrentFrontEnd().ShowResult(tree.Path("ended") + "/.", "", {});
    CurrentFrontEnd().ShowResult("/no/such/dir", "Invalid directory", {});
    reports.FirstRunEnded();
    // After FirstRunEnded, neither this report nor the result after it may turn "ok" into a failed
    // tree.
    ShowError("21", "a round's report");
    CurrentFrontEnd().ShowResult(tree.Path("ok"), "", {});

    EXPECT_FALSE(reports.FirstRunFailed(tree.Path("ok")));
    EXPECT_FALSE(reports.FirstRunFailed(tree.Path("read-error")));
    EXPECT_TRUE(reports.FirstRunFailed(tree.Path("ended")));
    EXPECT_TRUE(reports.FirstRunFailed("/no/such/dir"));
}

TEST_F(WatchReportsTest, AReportBeforeAnyTreeFailsEveryTree) {
    WatchReports reports(Run().Cursor);
    EXPECT_FALSE(reports.FirstRunFailed(tree.Root()));
    ShowError("67", "the style sheet cannot be read");
    EXPECT_TRUE(reports.FirstRunFailed(tree.Root()));
}

} // namespace
