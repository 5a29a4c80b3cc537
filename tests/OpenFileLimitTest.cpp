/*
 * Lowers this process's soft limit on open files, calls RaiseOpenFileLimit and expects the soft
 * limit to reach the hard one.
 */
#include "platform/OpenFileLimit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace sarnaby::platform;

namespace {

TEST(OpenFileLimitTest, TheSoftLimitIsRaisedToTheHardLimit) {
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    if (original.rlim_max < 64) {
        GTEST_SKIP() << "a hard limit too low to lower the soft one below it";
    }
    // Starting from 32 makes the raise visible even where the soft limit already equals the hard
    // one.
    rlimit lowered = original;
    lowered.rlim_cur = 32;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

    RaiseOpenFileLimit();
    rlimit raised{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &raised), 0);
    EXPECT_EQ(raised.rlim_cur, original.rlim_max);
    EXPECT_EQ(raised.rlim_max, original.rlim_max) << "the hard limit stays";
    ::setrlimit(RLIMIT_NOFILE, &original);
}

} // namespace
