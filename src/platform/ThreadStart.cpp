#include "platform/ThreadStart.h"

#include <csignal>
#include <pthread.h>
#include <utility>

namespace sarnaby::platform {

namespace {

// Blocks every signal on the calling thread while it lives, then puts its mask back.
class AllSignalsHeld {
  public:
    AllSignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, &previous_);
    }
    ~AllSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    AllSignalsHeld(const AllSignalsHeld&) = delete;
    AllSignalsHeld& operator=(const AllSignalsHeld&) = delete;

  private:
    sigset_t previous_{};
};

// A new thread starts with the mask of its starter, so it holds every signal from its first
// instruction: signals go to the main thread only, where the watch waits for them in ppoll.
std::thread RealStart(std::function<void()> Body) {
    const AllSignalsHeld held;
    return std::thread(std::move(Body));
}

const ThreadCalls RealCalls = {RealStart};
ThreadCalls Calls = RealCalls;

} // namespace

ThreadCalls& Threads() {
    return Calls;
}

void RestoreThreadCalls() {
    Calls = RealCalls;
}

} // namespace sarnaby::platform
