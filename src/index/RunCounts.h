// The counts of the running search, which reach the front ends with each result.
#pragma once

#include "base/FrontEnd.h"

const RunCounts& CurrentRunCounts();
void CountNewIndex();
void CountChangedIndex();
void CountDeletedIndex();

// Empties the entry table and zeroes the counts: a search or a batch parameter starts so.
void ResetIndexCounters();
