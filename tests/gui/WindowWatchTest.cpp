/*
 * Tests the window's watch with real file changes and a real event loop. The fixture's hooks count
 * steps and ends and collect notes, which shows what the watch did without a window. The order
 * matters in the first test: a run writes the index page, Begin starts the watch, and only then is
 * a page changed.
 */
#include "desktop/window/WindowWatch.h"
#include "scan/Batch.h"
#include "support/GuiTest.h"
#include "support/TempRegistry.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sarnaby::desktop;
using sarnaby::test::TempRegistry, sarnaby::test::TempTree, sarnaby::test::WaitUntil;

namespace {

class WindowWatchTest : public ::testing::Test {
  protected:
    WindowWatchTest() {
        tree_.WriteFile("web/a.htm", "<html><title>Alpha</title></html>\n");
        // The hook gets the step as a function and has to call it, or the step's work would not be
        // done.
        hooks_.RunStep = [this](const std::function<void()>& step) {
            ++steps_;
            step();
        };
        hooks_.Note = [this](const std::string& note) { notes_.push_back(note); };
        hooks_.Ended = [this] { ++ended_; };
    }

    TempTree tree_;
    TempRegistry registry_;
    // The hooks capture the fixture, so a watch that uses them must not outlive it.
    WatchHooks hooks_;
    int steps_ = 0;
    int ended_ = 0;
    std::vector<std::string> notes_;
};

// The event loop drives the watch: a changed page wakes it, and its round rewrites the index
// page, as the console's watch does.
TEST_F(WindowWatchTest, AChangedPageWakesTheLoopAndItsRoundRewritesTheIndexPage) {
    WindowWatch watch({}, {.Mask = "*.htm", .Excludes = {}}, hooks_);
    sarnaby::scan::ScopeChoice web;
    web.Directory = tree_.Path("web");
    // This first run puts "Alpha" on the index page. The wait below looks for "Alpha again", which
    // only a later rewrite can bring.
    sarnaby::scan::RunIndexing(watch.Run(), web, "*.htm");
    ASSERT_TRUE(tree_.ReadFile("web/_dir.htm").find("Alpha") != std::string::npos);
    ASSERT_TRUE(watch.Begin({tree_.Path("web")}));
    EXPECT_EQ(watch.WatchCount(), 1u);

    tree_.WriteFile("web/a.htm", "<html><title>Alpha again</title></html>\n");
    EXPECT_TRUE(WaitUntil(
        [&] { return tree_.ReadFile("web/_dir.htm").find("Alpha again") != std::string::npos; }));
    EXPECT_GT(steps_, 0);
    EXPECT_FALSE(watch.Stepping());

    watch.Stop();
    const int stepsBefore = steps_;
    tree_.WriteFile("web/a.htm", "<html><title>Alpha once more</title></html>\n");
    // The wait is expected to run out, so this check takes a full second when it passes.
    EXPECT_FALSE(WaitUntil([&] { return steps_ > stepsBefore; }, 1000)) << "stopped: no step";
    EXPECT_EQ(ended_, 0) << "a stop outside a step ends nothing more";
}

TEST_F(WindowWatchTest, WithNoTreeToWatchBeginSaysWhyAndWatchesNothing) {
    WindowWatch watch({}, {.Mask = "*.htm", .Excludes = {}}, hooks_);
    EXPECT_FALSE(watch.Begin({tree_.Path("missing")}));
    // An assertion that ends the test, as notes_[0] does not exist in an empty list.
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_NE(notes_[0].find(tree_.Path("missing")), std::string::npos);
}

} // namespace
