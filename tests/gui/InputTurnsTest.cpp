/*
 * Checks when InputTurns lets a new turn begin: Due compares the time it is given with the one
 * last passed to Taken, so the test works from one fixed start and needs no waiting.
 */
#include "desktop/window/InputTurns.h"

#include <gtest/gtest.h>

using namespace sarnaby::desktop;

namespace {

using Clock = InputTurns::Clock;
using std::chrono::milliseconds;

TEST(InputTurnsTest, ATurnIsDueTenMillisecondsAfterTheLast) {
    const Clock::time_point start = Clock::now();
    const struct {
        const char* name;
        int lookAt; // ms after the last turn
        bool due;
    } cases[] = {
        {"at once", 0, false},
        {"just before", 9, false},
        {"ten milliseconds after", 10, true},
        {"long after", 5000, true},
    };
    for (const auto& c : cases) {
        InputTurns turns;
        turns.Taken(start);
        EXPECT_EQ(turns.Due(start + milliseconds(c.lookAt)), c.due) << c.name;
    }
    // Taken at 20 ms, so 25 ms is only 5 ms later and not yet due.
    InputTurns turns;
    EXPECT_TRUE(turns.Due(start)) << "before any turn";
    turns.Taken(start + milliseconds(20));
    EXPECT_FALSE(turns.Due(start + milliseconds(25))) << "a turn taken starts the time again";
}

} // namespace
