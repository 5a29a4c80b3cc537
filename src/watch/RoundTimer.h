// When the changes gathered are redone: once they have been quiet for a while, and never
// later than a bound after the first of them, so a tree that never rests is still kept current.
#pragma once

#include <chrono>
#include <optional>

namespace sarnaby::watch {

class RoundTimer {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Quiet{300};
    static constexpr std::chrono::milliseconds Longest{2000};

    // A change came at Now.
    void Changed(Clock::time_point Now);
    bool Pending() const { return first_.has_value(); }
    // True when a round is to start at Now.
    bool Due(Clock::time_point Now) const;
    // How long from Now until the round is due; nothing when no change is pending.
    std::optional<Clock::duration> TimeLeft(Clock::time_point Now) const;
    // The round starts: what comes from now on is for the next one.
    void Started() { first_.reset(); }

  private:
    std::optional<Clock::time_point> first_;
    Clock::time_point last_{};
};

} // namespace sarnaby::watch
