#include "scan/ReadWaitGauge.h"

namespace sarnaby::scan {

namespace {

// A read that takes this long has waited for the disk; from memory, a page takes a few
// microseconds.
constexpr std::chrono::microseconds SlowRead{100};
constexpr std::int32_t WholeShare = 1024;
// Reads wait for the disk while more than half of them are slow.
constexpr std::int32_t DiskBoundShare = WholeShare / 2;
// Each read moves the share by a 32nd of the way: a disk that serves every read slowly soon
// counts, a passing stall does not.
constexpr std::int32_t Smoothing = 32;

} // namespace

void ReadWaitGauge::Note(std::chrono::steady_clock::duration Taken) {
    const std::int32_t slow = Taken >= SlowRead ? WholeShare : 0;
    // Lost updates between threads only make the average a little less smooth.
    const std::int32_t share = slowShare_.load(std::memory_order_relaxed);
    slowShare_.store(share + (slow - share) / Smoothing, std::memory_order_relaxed);
}

bool ReadWaitGauge::ReadsWaitForTheDisk() const {
    return slowShare_.load(std::memory_order_relaxed) > DiskBoundShare;
}

} // namespace sarnaby::scan
