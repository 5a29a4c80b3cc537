/*
 * Feeds made-up read times to a gauge and checks when it says that reads wait for the disk.
 * NoteReads mixes two times in a fixed pattern, so no real disk or clock speed enters the result.
 * A few odd reads among many must not sway the answer, in either direction, but a lasting change
 * must.
 */
#include "scan/ReadWaitGauge.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace sarnaby::scan;

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Feeds Count reads of Fast time with one of Slow time every Every reads (0: none).
void NoteReads(ReadWaitGauge& Gauge, int Count, microseconds Fast, int Every, microseconds Slow) {
    for (int n = 1; n <= Count; ++n) {
        Gauge.Note(Every > 0 && n % Every == 0 ? Slow : Fast);
    }
}

TEST(ReadWaitGauge, StartsServedFromMemory) {
    EXPECT_FALSE(ReadWaitGauge().ReadsWaitForTheDisk());
}

TEST(ReadWaitGauge, TellsReadsThatWaitForTheDiskFromReadsThatLostTheirCpu) {
    struct Case {
        const char* what;
        microseconds fast;
        int every;
        microseconds slow;
        bool disk;
    };
    // In the second case 50 of the 1000 reads stall for 4 ms: 200 ms in all, against about 14 ms
    // for the other 950. The mean comes near 214 us though the common read takes 15.
    const Case cases[] = {
        {"pages in memory", microseconds(15), 0, {}, false},
        // A thread that loses its CPU for a time slice now and then, on a busy machine.
        {"a stall now and then", microseconds(15), 20, milliseconds(4), false},
        {"a cold disk", microseconds(400), 0, {}, true},
        {"a network drive with a quick read now and then", milliseconds(2), 4, microseconds(20),
         true},
    };
    for (const Case& c : cases) {
        ReadWaitGauge gauge;
        NoteReads(gauge, 1000, c.fast, c.every, c.slow);
        EXPECT_EQ(gauge.ReadsWaitForTheDisk(), c.disk) << c.what;
    }
}

TEST(ReadWaitGauge, FollowsTheDiskFillingTheSystemCacheAndBack) {
    ReadWaitGauge gauge;
    NoteReads(gauge, 10, microseconds(500), 0, {});
    EXPECT_FALSE(gauge.ReadsWaitForTheDisk()) << "a few slow reads are not yet a disk";
    NoteReads(gauge, 100, microseconds(500), 0, {});
    EXPECT_TRUE(gauge.ReadsWaitForTheDisk());
    NoteReads(gauge, 100, microseconds(10), 0, {});
    EXPECT_FALSE(gauge.ReadsWaitForTheDisk());
}

} // namespace
