/*
 * Computes when a round is due from the first and the latest change.
 */
#include "watch/RoundTimer.h"

#include <algorithm>

namespace sarnaby::watch {

void RoundTimer::Changed(Clock::time_point Now) {
    if (!first_) {
        first_ = Now;
    }
    last_ = Now;
}

bool RoundTimer::Due(Clock::time_point Now) const {
    // Changes at 0 and 100 ms are due at 400 ms; changes every 200 ms are due at 2000 ms.
    return first_ && Now >= std::min(last_ + Quiet, *first_ + Longest);
}

std::optional<RoundTimer::Clock::duration> RoundTimer::TimeLeft(Clock::time_point Now) const {
    if (!first_) {
        return std::nullopt;
    }
    const Clock::time_point due = std::min(last_ + Quiet, *first_ + Longest);
    return due > Now ? due - Now : Clock::duration::zero();
}

} // namespace sarnaby::watch
