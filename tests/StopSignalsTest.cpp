/*
 * Raises real signals in the test process to check how StopSignalHandlers notes them. While such
 * an object lives, StopSignal() gives the number of the signal that came, or 0. Its end brings the
 * earlier handlers back, but the noted number lasts until the next object is made.
 */
#include "console/StopSignals.h"

#include <gtest/gtest.h>

using namespace sarnaby::console;

namespace {

// A signal handler may write this type without being interrupted halfway.
volatile std::sig_atomic_t EarlierHandlerGot = 0;

extern "C" void EarlierHandler(int Number) {
    EarlierHandlerGot = Number;
}

} // namespace

TEST(StopSignalsTest, EachStopSignalIsNotedAndTheEarlierHandlersComeBack) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        EarlierHandlerGot = 0;
        std::signal(signal, EarlierHandler);
        {
            const StopSignalHandlers handlers;
            EXPECT_EQ(StopSignal(), 0) << signal;
            std::raise(signal);
            EXPECT_EQ(StopSignal(), signal);
            EXPECT_EQ(EarlierHandlerGot, 0);
        }
        std::raise(signal);
        EXPECT_EQ(EarlierHandlerGot, signal);
        std::signal(signal, SIG_DFL);
    }
}

TEST(StopSignalsTest, NewHandlersForgetTheSignalOfAnEarlierRun) {
    {
        const StopSignalHandlers handlers;
        std::raise(SIGTERM);
    }
    const StopSignalHandlers handlers;
    EXPECT_EQ(StopSignal(), 0);
}

// The first SIGINT is only noted and the second kills the process, so EXPECT_EXIT runs the block
// in a child.
TEST(StopSignalsTest, ASecondSignalOfTheSameKindEndsTheProgram) {
    EXPECT_EXIT(
        {
            const StopSignalHandlers handlers;
            std::raise(SIGINT);
            std::raise(SIGINT);
        },
        testing::KilledBySignal(SIGINT), "");
}
