/*
 * Tests how the figures of a dry run lead to a question before the start. The first two tests pass
 * hand-made figures to WorthAsking, which decides whether to ask, and to StartQuestionText, which
 * words the question. The last one reports planned changes to a DryRunCounter and reads the
 * figures it gathered.
 */
#include "desktop/window/StartQuestion.h"
#include "scan/IndexingRun.h"

#include <gtest/gtest.h>

using namespace sarnaby::desktop;
using sarnaby::base::CurrentFrontEnd, sarnaby::base::PlannedChange;

namespace {

TEST(StartQuestionTest, OnlyDeletionsChangedTreesAndManyNewDirectoriesAreWorthAsking) {
    struct Case {
        const char* Why;
        StartFigures Figures;
        bool Asks;
    };
    // Apart from the empty one, each case sets a single figure, so a failure points to it. New
    // pages have a threshold: NewPagesAskedAbout itself does not ask, one more does.
    const Case cases[] = {
        {"nothing", {}, false},
        {"ten new pages", {.NewPages = NewPagesAskedAbout}, false},
        {"eleven new pages", {.NewPages = NewPagesAskedAbout + 1}, true},
        {"one deleted", {.DeletedPages = 1}, true},
        {"a tree to classic", {.ModernToClassic = 1}, true},
        {"a tree to modern", {.ClassicToModern = 1}, true},
        {"other links", {.OtherLinks = 1}, true},
        {"a search page", {.OtherSearchPage = 1}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WorthAsking(c.Figures), c.Asks) << c.Why;
    }
}

TEST(StartQuestionTest, TheQuestionNamesTheTopsAndOnlyTheChangesThatAreThere) {
    EXPECT_EQ(
        StartQuestionText({"/home/me"}, {.NewPages = 12, .DeletedPages = 1, .ModernToClassic = 2}),
        "Index /home/me: 12 new index pages, 1 deleted, 2 trees from modern to classic.");
    // The %1 belongs to the path and must come out unchanged, though QString::arg() would take it
    // for a placeholder.
    EXPECT_EQ(StartQuestionText({"/a", "/b%1"}, {.OtherLinks = 3}),
              "Index /a, /b%1: 3 trees with other links.");
}

// Only index pages count: the search page and a killed run's temporaries are no directory's.
TEST(StartQuestionTest, TheDryRunCounterCountsIndexPagesAndPutsBackTheFrontEnd) {
    sarnaby::base::FrontEnd& before = CurrentFrontEnd();
    {
        const sarnaby::scan::IndexingRun run;
        // The counter makes itself the current front end, and its end at the close of this block
        // must put the earlier one back.
        DryRunCounter counter(run);
        EXPECT_EQ(&CurrentFrontEnd(), &counter);
        counter.ShowPlannedChange(PlannedChange::Write, "/t/a/_dir.htm");
        counter.ShowPlannedChange(PlannedChange::Write, "/t/_search.htm");
        counter.ShowPlannedChange(PlannedChange::Rewrite, "/t/_dir.htm");
        counter.ShowPlannedChange(PlannedChange::Delete, "/t/b/_dir.htm");
        counter.ShowPlannedChange(PlannedChange::Delete, "/t/b/_dir.htm.tmp~1");
        counter.ShowErrorReport("Error 1", "not shown");
        // Two of the five changes count: the write of /t/a/_dir.htm and the deletion of
        // /t/b/_dir.htm. The rewrite is neither new nor deleted.
        EXPECT_EQ(counter.Figures().NewPages, 1);
        EXPECT_EQ(counter.Figures().DeletedPages, 1);
    }
    EXPECT_EQ(&CurrentFrontEnd(), &before);
}

} // namespace
