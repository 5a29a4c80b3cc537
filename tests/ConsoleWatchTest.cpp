/*
 * Checks how parsed console arguments become the options of a watch, and how the callbacks in
 * those options act. Each test builds a run, an output check and a front end, then passes the last
 * two with the arguments to ConsoleWatchOptions. The first test compares values with and without
 * switches; the second calls Stopped, Warn and RoundEnded directly, so no watch loop runs.
 */
#include "console/ConsoleWatch.h"

#include "console/StopSignals.h"

#include "scan/IndexingRun.h"

#include <gtest/gtest.h>
#include <string>

using namespace sarnaby::console;
using sarnaby::scan::IndexingRun;
using sarnaby::watch::WatchOptions;

namespace {

ConsoleArgs Parsed(std::vector<std::string> Args) {
    Args.insert(Args.begin(), {"--console", "--watch"});
    Args.push_back("d");
    return ParseArgs(Args);
}

} // namespace

TEST(ConsoleWatchTest, TheOptionsComeFromTheCommandLine) {
    IndexingRun run;
    OutputCheck output;
    ConsoleFrontEnd frontEnd(run, output, false, ConsoleMode::Index);
    const WatchOptions plain = ConsoleWatchOptions(Parsed({}), output, frontEnd);
    EXPECT_EQ(plain.Interval, std::chrono::seconds(60));
    EXPECT_EQ(plain.Names.Mask, "*.HTM");
    const WatchOptions chosen =
        ConsoleWatchOptions(Parsed({"--interval=7", "-P", "*.x", "-I", "old"}), output, frontEnd);
    EXPECT_EQ(chosen.Interval, std::chrono::seconds(7));
    EXPECT_EQ(chosen.Names.Mask, "*.x");
    EXPECT_EQ(chosen.Names.Excludes, std::vector<std::string>{"old"});
}

TEST(ConsoleWatchTest, AStopSignalEndsTheWatchAndAWarningIsOneLine) {
    IndexingRun run;
    OutputCheck output;
    ConsoleFrontEnd frontEnd(run, output, false, ConsoleMode::Index);
    const WatchOptions options = ConsoleWatchOptions(Parsed({}), output, frontEnd);
    // Must exist before the raise below: the default action of SIGHUP would end the test process.
    const StopSignalHandlers handlers;
    EXPECT_FALSE(options.Stopped());
    std::raise(SIGHUP);
    EXPECT_TRUE(options.Stopped());

    testing::internal::CaptureStderr();
    // The line break inside the path comes out as a space, which keeps the warning on one line.
    options.Warn("/t/a\nb: watched directory gone");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "sarnaby: /t/a b: watched directory gone\n");
    testing::internal::CaptureStdout();
    frontEnd.StartWatching();
    options.RoundEnded();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "updated: none\n");
}
