// The run object: what a new batch parameter resets and what it keeps, the cancel of a batch,
// and the result it shows.
#include "scan/IndexingRun.h"
#include "page/PageKind.h"
#include "support/RecordingFrontEnd.h"

#include <gtest/gtest.h>

using namespace sarnaby::scan;
using sarnaby::page::PageKind;
using sarnaby::test::RecordingFrontEnd;

TEST(IndexingRunTest, NewIndexTablesKeepTheStyleSheetAndTheDryRun) {
    IndexingRun run;
    // Set through the run before the reset, as the style sheet is set in the texts; these two
    // belong to the whole batch and must come through it.
    run.SetDryRun(true);
    run.Index.Texts.SetStyleSheet("body{color:red}");
    ASSERT_TRUE(run.Index.Entries.Add({"Title", PageKind::Text, "/w/a.htm", 10, 1.0}));
    ASSERT_TRUE(run.Index.Pending.Add({.Title = "t", .IndexPath = "/w/sub/_dir.htm"}));
    run.Index.Counts = {1, 2, 3};

    // The entries, pending pages and counts were filled above, so finding them empty now proves
    // that the reset cleared them.
    run.ResetIndexTables();
    EXPECT_EQ(run.Index.Entries.Count(), 0);
    EXPECT_EQ(run.Index.Pending.Count(), 0);
    EXPECT_EQ(run.Index.Counts.New + run.Index.Counts.Changed + run.Index.Counts.Deleted, 0);
    EXPECT_EQ(run.Index.Texts.StyleSheet(), "body{color:red}");
    EXPECT_TRUE(run.DryRun());
}

TEST(IndexingRunTest, ACancelledBatchStopsTheWalkAndStaysCancelled) {
    IndexingRun run;
    run.Cursor.ActivateRun(); // a walk under way
    EXPECT_FALSE(run.BatchCancelled());
    // One call does two things: it ends the walk under way at once and leaves a mark that stays
    // after the cursor has stopped.
    run.CancelBatch();
    EXPECT_FALSE(run.Cursor.RunActive());
    EXPECT_TRUE(run.BatchCancelled());
}

TEST(IndexingRunTest, TheResultShowsItsDirectoryMessageAndTheCounts) {
    // Nothing hands this object to the run, yet it receives the result, so it has to exist before
    // ShowResult is called.
    const RecordingFrontEnd frontEnd;
    IndexingRun run;
    run.SetResult("/w", "Done");
    // The counts are set after SetResult and still appear, so they are read when the result is
    // shown.
    run.Index.Counts = {4, 5, 6};
    run.ShowResult();
    ASSERT_EQ(frontEnd.Results.size(), 1u);
    EXPECT_EQ(frontEnd.Results[0].Directory, "/w");
    EXPECT_EQ(frontEnd.Results[0].Message, "Done");
    EXPECT_EQ(frontEnd.Results[0].NewCount + " " + frontEnd.Results[0].ChangedCount + " " +
                  frontEnd.Results[0].DeletedCount,
              "4 5 6");
}
