// The entry table: the pages of the directory being indexed, and their sort.
#pragma once

#include "page/PageRecord.h"

// The number of entries in use, slots 1 to IndexEntryCount().
int IndexEntryCount();
const PageRecord& IndexEntryAt(int Slot);

// Takes one page's record, its title cut where it was found; the table grows as needed. False
// (reported with code "20") only when memory runs out, with Record left as it was.
bool AddIndexEntry(PageRecord&& Record);

// Sorts slots 1 to Count by the sort order of the settings with the exact Shell sort, whose
// steps decide where entries with equal keys go (older index pages show that order).
void SortIndexEntries(int Count);

void ClearIndexEntries();
