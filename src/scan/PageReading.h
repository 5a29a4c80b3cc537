// What the reads of one search's pages share: the number of jobs, the gauge of their waits,
// the page cache and the workers. The walk's thread hands the reads out; workers only note
// their waits in the gauge, which is safe from any thread.
#pragma once

#include "scan/PageCacheSession.h"
#include "scan/ReadPool.h"
#include "scan/ReadWaitGauge.h"

namespace sarnaby::scan {

struct PageReading {
    explicit PageReading(int JobCount) : Jobs(JobCount) {}

    int Jobs; // 1 reads on the walk's own thread, N on N threads
    ReadWaitGauge Waits;
    PageCacheSession CacheSession;
    // Last, so that its workers end before what their jobs use.
    ReadPool Pool;
};

} // namespace sarnaby::scan
