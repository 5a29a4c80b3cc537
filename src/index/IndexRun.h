// What one search keeps while it writes index pages: the pages of the directory being indexed,
// the index pages that no ancestor lists yet, and the counts that reach the front end.
#pragma once

#include "base/FrontEnd.h"
#include "index/EntryTable.h"
#include "index/PendingIndexes.h"

struct IndexRun {
    EntryTable Entries;
    PendingIndexes Pending;
    RunCounts Counts;
};
