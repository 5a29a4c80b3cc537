/*
 * Keeps pending index pages in a fixed table with shared count and scan position. Each add
 * restarts the scan above the newest record; takes go down from there, copy out a match and close
 * its gap. Records outside the requested directory stay for a later scan, which needs another add
 * first to start from the top again.
 */
#include "index/UIIndex.h"

#include "common/UGeneral.h"
#include "common/UMessage.h"
#include "index/UIndex.h"

#include <algorithm>

std::array<TPrevEntry, MaxPrevEntries + 1> PrevEntries;
int PrevEntryCount = 0;
int PrevScanPos = 0;

namespace {

TPrevEntry& Slot(int Number) {
    return PrevEntries[static_cast<std::size_t>(Number)];
}

// Inside Dir's sub-tree: below Dir + "/", or below Dir itself when it ends with '/' ("/").
bool InSubTree(const std::string& IndexPath, const std::string& Dir) {
    // For Dir "/a", "/a/b/_dir.htm" has '/' at index 2 and matches; "/ab/_dir.htm" has 'b' there
    // and does not. An empty Dir matches nothing.
    return IndexPath.starts_with(Dir) && !Dir.empty() &&
           (Dir.back() == '/' || (IndexPath.size() > Dir.size() && IndexPath[Dir.size()] == '/'));
}

} // namespace

bool ResetPrevEntries() {
    PrevEntryCount = 0;
    PrevScanPos = 0;
    return true;
}

bool AddPrevEntry(const std::string& Title, const std::string& IndexPath,
                  const std::string& SizeText, const std::string& DateText) {
    // Slot 0 is unused, so the array's extra element lets slot 1000 be filled.
    if (PrevEntryCount >= MaxPrevEntries) {
        return false;
    }
    TPrevEntry& entry = Slot(PrevEntryCount + 1);
    entry.Title.assign(Title, 0, MaxTitleLength);
    entry.IndexPath = IndexPath;
    entry.SizeText.assign(SizeText, 0, MaxPrevTextLength);
    entry.DateText.assign(DateText, 0, MaxPrevTextLength);
    // Counted after the texts are stored, so an exception while copying leaves no half-filled
    // record in use.
    ++PrevEntryCount;
    PrevScanPos = PrevEntryCount + 1;
    return true;
}

bool TakePrevEntry(const std::string& Dir, std::string& Title, std::string& IndexPath,
                   std::string& SizeText, std::string& DateText) {
    try {
        while (PrevScanPos > 1) {
            --PrevScanPos;
            TPrevEntry& entry = Slot(PrevScanPos);
            if (!InSubTree(entry.IndexPath, Dir)) {
                continue;
            }
            // Copied out first, because closing the gap overwrites this slot.
            Title = entry.Title;
            IndexPath = entry.IndexPath;
            SizeText = entry.SizeText;
            DateText = entry.DateText;
            // The newer records move down into the freed slot, keeping their order.
            std::move(PrevEntries.begin() + PrevScanPos + 1,
                      PrevEntries.begin() + PrevEntryCount + 1, PrevEntries.begin() + PrevScanPos);
            --PrevEntryCount;
            return true;
        }
    } catch (const std::exception&) {
        ShowError("11", GetMsg(5));
    }
    return false;
}
