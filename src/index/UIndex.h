// The directory index: the entry table of the directory being indexed and its sort, the run
// counters, and the writer of _dir.htm.
#pragma once

#include "common/HtmlText.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int MaxIndexEntries = 1000;
constexpr std::size_t MaxTitleLength = 200;
inline constexpr const char* IndexFileName = "_dir.htm";

struct TIndexEntry {
    std::string Title;    // at most 200 characters
    std::string FilePath; // full path of the page, never cut
    int64_t Size = 0;     // bytes, the true count also past 2 GiB
    double Date = 0;      // local time as a day number (days since 1899-12-30)
    char PageType = 'T';
};

// Slots 1 to IndexEntryCount are in use (slot 0 is unused).
extern std::array<TIndexEntry, MaxIndexEntries + 1> IndexEntries;
extern int IndexEntryCount;

// The directory being indexed: a full path without a trailing '/', except "/" itself.
extern std::string SearchDir;
// The directory of the pictures that the rows show; set by WriteDirIndex.
extern std::string ImageDir;

extern int32_t NewIndexCount;
extern int32_t ChangedIndexCount;
extern int32_t DeletedIndexCount;

// Stores one page; false (reported with code "20") when the table is full.
bool AddIndexEntry(const std::string& Title, const std::string& FilePath, int64_t Size, double Date,
                   char PageType);
// Sorts slots 1 to Count by SortOrder with the exact Shell sort. Always true.
bool SortIndexEntries(int Count);

// Empties the entry table and zeroes the three counters. Always true.
bool ResetIndexCounters();
// The three counters as decimal texts, in the order new, changed, deleted. Always true.
bool GetIndexCounts(std::string& NewText, std::string& ChangedText, std::string& DeletedText);

// The index page path of a directory: Dir + "/_dir.htm", or "/_dir.htm" for "/".
std::string IndexPathOf(const std::string& Dir);
// The index title of a directory: "Sarnaby: " + LastPathPart(Dir).
std::string IndexTitleOf(const std::string& Dir);

// Appends one row of an index table, without its line end: the picture and link cells, then
// a cell for each optional column that the settings show (texts ready as HTML), in the fixed
// order file name, size, date.
void AppendIndexRow(std::string& Row, const RowStart& Start, std::string_view FileName,
                    std::string_view Size, std::string_view Date);

// Writes (or, below the top with no pages, deletes) the index page of SearchDir. False after
// a failure, already reported with code "21".
bool WriteDirIndex(int Depth);
