/*
 * Keeps the time of the next retry; its presence alone marks a run of failures.
 */
#include "watch/RetryBackoff.h"

#include <algorithm>

namespace sarnaby::watch {

bool RetryBackoff::Failed(Clock::time_point Now) {
    const bool first = !Failing();
    // With the defaults the waits are 5, 10, 20, 40, 80 and 160 s, then 300 s, since 320 exceeds
    // the longest.
    delay_ = first ? first_ : std::min(delay_ * 2, longest_);
    retryAt_ = Now + delay_;
    return first;
}

bool RetryBackoff::Succeeded() {
    const bool recovered = Failing();
    retryAt_.reset();
    delay_ = Clock::duration::zero();
    return recovered;
}

std::optional<RetryBackoff::Clock::duration> RetryBackoff::TimeLeft(Clock::time_point Now) const {
    if (!retryAt_) {
        return std::nullopt;
    }
    return *retryAt_ > Now ? *retryAt_ - Now : Clock::duration::zero();
}

} // namespace sarnaby::watch
