#include "platform/ThreadStart.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>

using namespace sarnaby::platform;

namespace {

sigset_t CurrentMask() {
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return mask;
}

} // namespace

// A stop signal must reach the thread that waits for it (the watch's ppoll on the main thread),
// never a worker, or the waiter sleeps on with the stop already asked for.
TEST(ThreadStartTest, AStartedThreadTakesNoSignalAndTheStarterKeepsItsMask) {
    sigset_t open;
    sigemptyset(&open);
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &open, nullptr), 0);

    bool blockedThere[3] = {};
    Threads()
        .Start([&] {
            const sigset_t mask = CurrentMask();
            blockedThere[0] = sigismember(&mask, SIGTERM) == 1;
            blockedThere[1] = sigismember(&mask, SIGINT) == 1;
            blockedThere[2] = sigismember(&mask, SIGHUP) == 1;
        })
        .join();

    EXPECT_TRUE(blockedThere[0] && blockedThere[1] && blockedThere[2]);
    const sigset_t here = CurrentMask();
    EXPECT_EQ(sigismember(&here, SIGTERM), 0);
    EXPECT_EQ(sigismember(&here, SIGINT), 0);
}
