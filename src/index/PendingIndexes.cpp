#include "index/PendingIndexes.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "index/EntryTable.h"

#include <algorithm>
#include <array>
#include <exception>

namespace {

// Slots 1 to PendingCount (slot 0 is unused); TakePrevEntry goes down from ScanPos.
std::array<PendingIndex, MaxPrevEntries + 1> Pending;
int PendingCount = 0;
int ScanPos = 0;

PendingIndex& Slot(int Number) {
    return Pending[static_cast<std::size_t>(Number)];
}

bool InSubTree(const std::string& IndexPath, const std::string& Dir) {
    return IndexPath != Dir && IsInsideDirectory(IndexPath, Dir);
}

} // namespace

int PrevEntryCount() {
    return PendingCount;
}

const PendingIndex& PrevEntryAt(int Number) {
    return Slot(Number);
}

int PrevScanPos() {
    return ScanPos;
}

void ResetPrevEntries() {
    PendingCount = 0;
    ScanPos = 0;
}

bool AddPrevEntry(const std::string& Title, const std::string& IndexPath,
                  const std::string& SizeText, const std::string& DateText) {
    if (PendingCount >= MaxPrevEntries) {
        return false;
    }
    PendingIndex& entry = Slot(PendingCount + 1);
    entry.Title.assign(Title, 0, MaxTitleLength);
    entry.IndexPath = IndexPath;
    entry.SizeText.assign(SizeText, 0, MaxPrevTextLength);
    entry.DateText.assign(DateText, 0, MaxPrevTextLength);
    ++PendingCount;
    ScanPos = PendingCount + 1;
    return true;
}

bool TakePrevEntry(const std::string& Dir, std::string& Title, std::string& IndexPath,
                   std::string& SizeText, std::string& DateText) {
    try {
        while (ScanPos > 1) {
            --ScanPos;
            PendingIndex& entry = Slot(ScanPos);
            if (!InSubTree(entry.IndexPath, Dir)) {
                continue;
            }
            Title = entry.Title;
            IndexPath = entry.IndexPath;
            SizeText = entry.SizeText;
            DateText = entry.DateText;
            // The newer records move down into the freed slot, keeping their order.
            std::move(Pending.begin() + ScanPos + 1, Pending.begin() + PendingCount + 1,
                      Pending.begin() + ScanPos);
            --PendingCount;
            return true;
        }
    } catch (const std::exception&) {
        ShowError(ErrorCode::PendingIndex, GetMsg(Msg::Error));
    }
    return false;
}
