#include "console/StopSignals.h"

#include <atomic>

namespace sarnaby::console {

namespace {

// The signal may land on any thread, so a lock-free atomic, which a handler may touch, and which
// the other threads read without a race.
std::atomic<int> StoppedBySignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int Number) {
    StoppedBySignal.store(Number, std::memory_order_relaxed);
}

} // namespace

int StopSignal() {
    return StoppedBySignal.load(std::memory_order_relaxed);
}

StopSignalHandlers::StopSignalHandlers() {
    StoppedBySignal.store(0, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        ::sigaction(Signals[i], &action, &previous_[i]);
    }
}

StopSignalHandlers::~StopSignalHandlers() {
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        ::sigaction(Signals[i], &previous_[i], nullptr);
    }
}

} // namespace sarnaby::console
