// Tells, from the time page reads take, whether they wait for a disk (a cold cache, a network
// drive), where more reads at once are served side by side, or are served from memory, where
// more threads than CPUs only get in each other's way.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace sarnaby::scan {

class ReadWaitGauge {
  public:
    // Safe to call from any thread.
    void Note(std::chrono::steady_clock::duration Taken);
    bool ReadsWaitForTheDisk() const;

  private:
    // The share of slow reads among the recent ones, in 1/1024ths, as a moving average. A
    // share, not an average time: a thread that loses its CPU in the middle of a read makes
    // that one read look as slow as a disk, and a few such reads must not tip the average,
    // least of all once extra workers make the CPUs busier still.
    std::atomic<std::int32_t> slowShare_{0};
};

} // namespace sarnaby::scan
