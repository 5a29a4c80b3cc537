/*
 * Drives a RetryBackoff with made-up time points, so no test waits for a real clock. Failed starts
 * or lengthens the wait, Due and TimeLeft measure against the time passed to them, and Succeeded
 * ends the run of failures, after which nothing is due.
 */
#include "watch/RetryBackoff.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sarnaby::watch;

namespace {

using Clock = RetryBackoff::Clock;
using std::chrono::seconds;

TEST(RetryBackoffTest, RetriesAfter5SecondsThenTwiceAsLongUpTo5Minutes) {
    const Clock::time_point start{};
    RetryBackoff backoff;
    EXPECT_FALSE(backoff.Failing());
    EXPECT_FALSE(backoff.TimeLeft(start).has_value());
    EXPECT_FALSE(backoff.Due(start + seconds(1000)));

    // Each retry fails the moment it is due.
    const std::vector<int> delays = {5, 10, 20, 40, 80, 160, 300, 300};
    Clock::time_point now = start;
    // Doubling 160 would give 320, so the seventh delay is cut to 300 and the eighth stays there.
    for (std::size_t i = 0; i < delays.size(); ++i) {
        EXPECT_EQ(backoff.Failed(now), i == 0) << "only the first failure is told, " << i;
        EXPECT_EQ(backoff.Delay(), Clock::duration(seconds(delays[i]))) << i;
        EXPECT_FALSE(backoff.Due(now + seconds(delays[i]) - seconds(1))) << i;
        EXPECT_EQ(backoff.TimeLeft(now), Clock::duration(seconds(delays[i]))) << i;
        now += seconds(delays[i]);
        EXPECT_TRUE(backoff.Due(now)) << i;
        // Once a retry is overdue, the time left stays at zero instead of turning negative.
        EXPECT_EQ(backoff.TimeLeft(now + seconds(1)), Clock::duration::zero()) << i;
    }

    EXPECT_TRUE(backoff.Succeeded()) << "the recovery is told";
    EXPECT_FALSE(backoff.Failing());
    EXPECT_FALSE(backoff.Due(now + seconds(1000)));
    EXPECT_FALSE(backoff.Succeeded()) << "a success after a success tells nothing";
    EXPECT_TRUE(backoff.Failed(now)) << "a new run of failures starts again at 5 s";
    EXPECT_EQ(backoff.Delay(), Clock::duration(seconds(5)));

    // The third failure would double 20 ms to 40 ms, so the limit of 25 ms takes effect.
    RetryBackoff quick(std::chrono::milliseconds(10), std::chrono::milliseconds(25));
    quick.Failed(now);
    quick.Failed(now);
    EXPECT_EQ(quick.Delay(), Clock::duration(std::chrono::milliseconds(20)));
    quick.Failed(now);
    EXPECT_EQ(quick.Delay(), Clock::duration(std::chrono::milliseconds(25)));
}

} // namespace
