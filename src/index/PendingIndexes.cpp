#include "index/PendingIndexes.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "index/EntryTable.h"
#include "page/Utf8Text.h"

#include <exception>
#include <vector>

namespace {

// Slot N is Pending[N - 1], oldest first; TakePrevEntry goes down from ScanPos.
std::vector<PendingIndex> Pending;
int ScanPos = 0;

int PendingCount() {
    return static_cast<int>(Pending.size());
}

PendingIndex& Slot(int Number) {
    return Pending[static_cast<std::size_t>(Number - 1)];
}

bool InSubTree(const std::string& IndexPath, const std::string& Dir) {
    return IndexPath != Dir && IsInsideDirectory(IndexPath, Dir);
}

} // namespace

int PrevEntryCount() {
    return PendingCount();
}

const PendingIndex& PrevEntryAt(int Number) {
    return Slot(Number);
}

int PrevScanPos() {
    return ScanPos;
}

void ResetPrevEntries() {
    Pending.clear();
    ScanPos = 0;
}

bool AddPrevEntry(const std::string& Title, const std::string& IndexPath,
                  const std::string& SizeText, const std::string& DateText) {
    try {
        Pending.push_back({.Title = std::string(CutToCodePoints(Title, MaxTitleLength)),
                           .IndexPath = IndexPath,
                           .SizeText = SizeText.substr(0, MaxPrevTextLength),
                           .DateText = DateText.substr(0, MaxPrevTextLength)});
    } catch (const std::exception&) {
        return false;
    }
    ScanPos = PendingCount() + 1;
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
            Pending.erase(Pending.begin() + (ScanPos - 1));
            return true;
        }
    } catch (const std::exception&) {
        ShowError(ErrorCode::PendingIndex, GetMsg(Msg::Error));
    }
    return false;
}
