// The index pages written earlier in the same search that no ancestor's index lists yet.
#pragma once

#include <string>

constexpr std::size_t MaxPendingTextLength = 30;

struct PendingIndex {
    std::string Title{};     // at most 200 characters (code points)
    std::string IndexPath{}; // never cut
    std::string SizeText{};  // at most 30 characters
    std::string DateText{};  // at most 30 characters
    // The index page whose up row the page holds already (it was written with the row that
    // its parent was expected to give it); empty when it holds none.
    std::string UpRowTo{};
};

// The pending records, slots 1 to PendingIndexCount(), oldest first.
int PendingIndexCount();
const PendingIndex& PendingIndexAt(int Slot);
// Where the next TakePendingIndexBelow starts looking, going down.
int PendingScanPos();

void ResetPendingIndexes();

// Appends a record, its title and texts cut to their lengths; the table grows as needed. False
// only when memory runs out (nothing reported here).
bool AddPendingIndex(PendingIndex Entry);

// Takes the next pending record, newest first, whose page lies in Dir's sub-tree.
bool TakePendingIndexBelow(const std::string& Dir, PendingIndex& Entry);
