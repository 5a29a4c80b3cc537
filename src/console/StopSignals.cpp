#include "console/StopSignals.h"

namespace {

// A signal handler can reach nothing but a global of this type.
volatile std::sig_atomic_t StoppedBySignal = 0;

extern "C" void OnStopSignal(int Number) {
    StoppedBySignal = Number;
}

} // namespace

int StopSignal() {
    return StoppedBySignal;
}

StopSignalHandlers::StopSignalHandlers() {
    StoppedBySignal = 0;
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
