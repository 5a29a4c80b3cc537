// A std::latch whose wait gives up after a while, so that a test whose threads never get there
// fails instead of hanging.
#pragma once

#include "base/Mutex.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>

namespace sarnaby::test {

class Latch {
  public:
    explicit Latch(std::ptrdiff_t Count);
    Latch(const Latch&) = delete;
    Latch& operator=(const Latch&) = delete;

    void CountDown() EXCLUDES(mutex_);
    // True once the count is down to 0; false when it is not within Timeout.
    bool WaitFor(std::chrono::milliseconds Timeout = std::chrono::seconds(30)) EXCLUDES(mutex_);

  private:
    base::Mutex mutex_;
    std::condition_variable changed_;
    std::ptrdiff_t count_ GUARDED_BY(mutex_);
};

} // namespace sarnaby::test
