// The entry table: the pages of the directory being indexed, and their sort.
#pragma once

#include "page/PageReader.h"

#include <cstdint>
#include <string>

struct IndexEntry {
    std::string Title;    // UTF-8, at most 200 characters
    std::string FilePath; // full path of the page, never cut
    int64_t Size = 0;     // bytes, the true count also past 2 GiB
    double Date = 0;      // local time as a day number (days since 1899-12-30)
    PageKind Kind = PageKind::Text;
};

// The number of entries in use, slots 1 to IndexEntryCount().
int IndexEntryCount();
const IndexEntry& IndexEntryAt(int Slot);

// Stores one page; the table grows as needed. False (reported with code "20") only when
// memory runs out.
bool AddIndexEntry(const std::string& Title, const std::string& FilePath, int64_t Size, double Date,
                   PageKind Kind);

// Sorts slots 1 to Count by the sort order of the settings with the exact Shell sort, whose
// steps decide where entries with equal keys go (older index pages show that order).
void SortIndexEntries(int Count);

void ClearIndexEntries();
