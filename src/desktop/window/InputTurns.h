// When the window's event loop gets a turn during a long step of an indexing run: once the last
// turn is Interval old, so that input waits for a few milliseconds at most, however many pages a
// directory holds, and a quick step pays for no turn it does not need.
#pragma once

#include <chrono>

namespace sarnaby::desktop {

class InputTurns {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Interval{10};

    // The event loop had its turn at Now.
    void Taken(Clock::time_point Now) { last_ = Now; }
    // True when a turn is due at Now.
    bool Due(Clock::time_point Now) const;

  private:
    Clock::time_point last_{};
};

} // namespace sarnaby::desktop
