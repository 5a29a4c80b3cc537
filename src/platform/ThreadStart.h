// A thin, replaceable layer over starting a thread, so tests can refuse a start as a system at
// its process limit does (a container's pids limit, ulimit -u), which root never meets.
#pragma once

#include <functional>
#include <thread>

namespace sarnaby::platform {

struct ThreadCalls {
    // Runs Body on a new thread, which takes no signal; throws std::system_error when the
    // thread cannot start.
    std::thread (*Start)(std::function<void()> Body);
};

// The calls in use. Tests may replace entries; RestoreThreadCalls puts the real ones back.
ThreadCalls& Threads();
void RestoreThreadCalls();

} // namespace sarnaby::platform
