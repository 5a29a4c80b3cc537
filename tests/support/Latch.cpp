/*
 * Keeps a count under a mutex and wakes the waiting threads at each count down; calls beyond 0
 * leave it at 0.
 */
#include "support/Latch.h"

namespace sarnaby::test {

using base::MutexLock;

Latch::Latch(std::ptrdiff_t Count) : count_(Count) {}

void Latch::CountDown() {
    {
        const MutexLock lock(mutex_);
        if (count_ > 0) {
            --count_;
        }
    }
    changed_.notify_all();
}

bool Latch::WaitFor(std::chrono::milliseconds Timeout) {
    // One deadline for the whole loop, so early wake-ups cannot lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    const MutexLock lock(mutex_);
    while (count_ > 0) {
        if (!mutex_.WaitUntil(changed_, deadline)) {
            // The last count down may arrive just as the time runs out, so the count decides.
            return count_ == 0;
        }
    }
    return true;
}

} // namespace sarnaby::test
