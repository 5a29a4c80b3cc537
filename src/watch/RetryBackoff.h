// When a tree whose round failed (a full disk, a page that cannot be written) is walked again:
// 5 s after the first failure, then each time twice as long after the last one, at most 5
// minutes, until a round succeeds. Only the first failure and the recovery are for the user.
#pragma once

#include <chrono>
#include <optional>

namespace sarnaby::watch {

class RetryBackoff {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds DefaultFirst{5};
    static constexpr std::chrono::seconds DefaultLongest{300};

    // The waits from First, doubled up to Longest (a watch's tests make them short).
    explicit RetryBackoff(Clock::duration First = DefaultFirst,
                          Clock::duration Longest = DefaultLongest)
        : first_(First), longest_(Longest) {}

    // A round failed at Now. True when it is the first failure since the last success.
    bool Failed(Clock::time_point Now);
    // A round succeeded. True when it ends a run of failures.
    bool Succeeded();
    bool Failing() const { return retryAt_.has_value(); }
    // The wait before the next retry, as the last failure set it.
    Clock::duration Delay() const { return delay_; }
    // True when a retry is to start at Now.
    bool Due(Clock::time_point Now) const { return retryAt_ && Now >= *retryAt_; }
    // How long from Now until the retry is due; nothing while no round has failed.
    std::optional<Clock::duration> TimeLeft(Clock::time_point Now) const;

  private:
    Clock::duration first_;
    Clock::duration longest_;
    std::optional<Clock::time_point> retryAt_;
    Clock::duration delay_{};
};

} // namespace sarnaby::watch
