/*
 * Holds finished index pages in a list until an ancestor's page takes them as rows. Adding a
 * record puts ScanPos just past the newest one; repeated takes then walk down, removing matches
 * and leaving other records for later. Once a scan has reached the bottom, further takes find
 * nothing until another record is added.
 */
#include "index/PendingIndexes.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "index/EntryTable.h"
#include "page/Utf8Text.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {

// Slot N is Pending[N - 1], oldest first; TakePendingIndexBelow goes down from ScanPos.
std::vector<PendingIndex> Pending;
int ScanPos = 0;

int PendingCount() {
    return static_cast<int>(Pending.size());
}

PendingIndex& Slot(int Number) {
    return Pending[static_cast<std::size_t>(Number - 1)];
}

// A path equal to Dir is excluded, so a directory never counts as lying below itself.
bool InSubTree(const std::string& IndexPath, const std::string& Dir) {
    return IndexPath != Dir && IsInsideDirectory(IndexPath, Dir);
}

} // namespace

int PendingIndexCount() {
    return PendingCount();
}

const PendingIndex& PendingIndexAt(int Number) {
    return Slot(Number);
}

int PendingScanPos() {
    return ScanPos;
}

void ResetPendingIndexes() {
    Pending.clear();
    ScanPos = 0;
}

bool AddPendingIndex(PendingIndex Entry) {
    try {
        Entry.Title = std::string(CutToCodePoints(Entry.Title, MaxTitleLength));
        Entry.SizeText.resize(std::min(Entry.SizeText.size(), MaxPendingTextLength));
        Entry.DateText.resize(std::min(Entry.DateText.size(), MaxPendingTextLength));
        Pending.push_back(std::move(Entry));
    } catch (const std::exception&) {
        return false;
    }
    // Set after the append succeeded, so a failed add leaves the scan where it was.
    ScanPos = PendingCount() + 1;
    return true;
}

bool TakePendingIndexBelow(const std::string& Dir, PendingIndex& Entry) {
    try {
        while (ScanPos > 1) {
            --ScanPos;
            PendingIndex& entry = Slot(ScanPos);
            if (!InSubTree(entry.IndexPath, Dir)) {
                continue;
            }
            // With three records and slot 3 skipped, taking slot 2 moves the old slot 3 there;
            // ScanPos stays 2, so the next call looks at slot 1.
            Entry = std::move(entry);
            // The newer records move down into the freed slot, keeping their order.
            Pending.erase(Pending.begin() + (ScanPos - 1));
            return true;
        }
    } catch (const std::exception&) {
        ShowError(ErrorCode::PendingIndex, GetMsg(Msg::Error));
    }
    return false;
}
