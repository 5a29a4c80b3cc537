/*
 * Feeds RoundTimer change times and checks when a round becomes due: 300 ms after the last change
 * or 2000 ms after the first, whichever comes first.
 */
#include "watch/RoundTimer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sarnaby::watch;

namespace {

using Clock = RoundTimer::Clock;
using std::chrono::milliseconds;

TEST(RoundTimerTest, ARoundStartsAfterQuietOrAtTheLatestTwoSecondsAfterTheFirstChange) {
    const Clock::time_point start{};
    const struct {
        const char* name;
        std::vector<int> changesAt; // ms
        int lookAt;                 // ms
        bool due;
    } cases[] = {
        {"nothing changed", {}, 5000, false},
        {"still within the quiet time", {0}, 299, false},
        {"quiet for 300 ms", {0}, 300, true},
        {"a later change restarts the quiet time", {0, 200}, 400, false},
        {"never quiet, but two seconds passed",
         {0, 250, 500, 750, 1000, 1250, 1500, 1750, 1999},
         2000,
         true},
    };
    // In the last case only 1 ms has passed since the change at 1999, but 2000 ms since the first
    // one at 0, so the round is due.
    for (const auto& c : cases) {
        RoundTimer timer;
        for (const int at : c.changesAt) {
            timer.Changed(start + milliseconds(at));
        }
        EXPECT_EQ(timer.Due(start + milliseconds(c.lookAt)), c.due) << c.name;
        EXPECT_EQ(timer.TimeLeft(start + milliseconds(c.lookAt)).has_value(), !c.changesAt.empty())
            << c.name;
    }
    // Started clears the noted change, so even 5000 ms later no round is due.
    RoundTimer timer;
    timer.Changed(start);
    timer.Started();
    EXPECT_FALSE(timer.Pending());
    EXPECT_FALSE(timer.Due(start + milliseconds(5000)));
}

} // namespace
