/*
 * Keeps one set of run counters for the whole process; CurrentRunCounts returns a live reference,
 * not a snapshot.
 */
#include "index/RunCounts.h"

#include "index/EntryTable.h"

namespace {

RunCounts Counts;

} // namespace

const RunCounts& CurrentRunCounts() {
    return Counts;
}

void CountNewIndex() {
    ++Counts.New;
}

void CountChangedIndex() {
    ++Counts.Changed;
}

void CountDeletedIndex() {
    ++Counts.Deleted;
}

void ResetIndexCounters() {
    ClearIndexEntries();
    Counts = {};
}
