#include "scan/Batch.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "index/PendingIndexes.h"
#include "index/RunCounts.h"
#include "platform/DirListing.h"
#include "scan/SearchResult.h"
#include "scan/Walk.h"
#include "scan/WalkCursor.h"

#include <exception>
#include <stdexcept>

namespace {

// Slots 1 to 10 (slot 0 unused); an empty slot ends the list.
std::array<std::string, MaxCmdParams + 1> Params;
bool Cancelled = false;

bool IsParameter(const std::string& Param, std::string_view Word) {
    return CompareUpperAZ(Param, Word) == 0;
}

// The window at rest: "&End", "Search:", the found count 0 and no path.
void ShowAtRest() {
    CurrentFrontEnd().ShowSearchMode(SearchMode::AtRest);
    CurrentFrontEnd().ShowFoundCount(0);
    ResetFoundCount();
    CurrentFrontEnd().ShowSearchPath("");
}

void RunScope(const ScopeChoice& Choice) {
    switch (Choice.Scope) {
    case SearchScope::AllDrives:
        ScanAllDrives();
        break;
    case SearchScope::CurrentDrive:
        ScanCurrentDrive(Choice.Drive);
        break;
    case SearchScope::CurrentDirectory:
        ScanCurrentDirectory(Choice.Directory);
        break;
    case SearchScope::BrowserCache:
        ScanCache(Choice.Browser, Choice.CachePath);
        break;
    }
}

void RunBatchParameter(const std::string& Param) {
    if (IsParameter(Param, "ALL")) {
        ScanAllDrives();
        return;
    }
    // The parameters are meant as full paths; a relative one is taken from the working directory.
    if (IsExistingDirectory(Param)) {
        EnterTopDir(Param);
        ScanDirectory(SearchDir(), "");
        SetResultDirectory(Param, "");
    } else {
        SetResultDirectory(Param, GetMsg(Msg::DirectoryMissing));
    }
    ShowResult();
}

} // namespace

const std::string& CmdParam(int Slot) {
    return Params[static_cast<std::size_t>(Slot)];
}

bool ReadCommandLine(const std::vector<std::string>& Given) {
    Params.fill({});
    for (std::size_t i = 0; i < Given.size(); ++i) {
        if (i >= MaxCmdParams) {
            throw std::length_error("more than ten command-line parameters");
        }
        Params[i + 1] = Given[i];
    }
    return !Given.empty();
}

bool BatchCancelled() {
    return Cancelled;
}

void CancelBatch() {
    StopSearch();
    Cancelled = true;
}

void ResetSearchState() {
    ShowAtRest();
    ResetWalkCursor();
}

void ResetRunState() {
    ResetSearchState();
    ResetIndexCounters();
    ResetPrevEntries();
    SetFileMask("*.HTM");
    Params.fill({});
    Cancelled = false;
}

void RunSearch(const ScopeChoice& Choice, const std::string& Mask) {
    try {
        ResetSearchState();
        ResetIndexCounters();
        ResetPrevEntries();
        CurrentFrontEnd().ShowSearchMode(SearchMode::Interactive);
        SetFileMask(Mask);
        RunScope(Choice);
        CurrentFrontEnd().ShowSearchMode(SearchMode::AtRest);
    } catch (const std::exception&) {
        CurrentFrontEnd().ShowSearchMode(SearchMode::AtRest);
        ShowError(ErrorCode::Search, GetMsg(Msg::Error));
    }
}

bool RunBatch(const std::string& Mask) {
    try {
        CurrentFrontEnd().ShowSearchMode(SearchMode::Batch);
        SetFileMask(Mask);
        bool closeAtEnd = true;
        Cancelled = false;
        for (int slot = 1; slot <= MaxCmdParams && !CmdParam(slot).empty(); ++slot) {
            // A cancel that came after the last look of the previous walk is seen here.
            CurrentFrontEnd().RunPendingMessages();
            if (Cancelled) {
                break;
            }
            ResetIndexCounters();
            ResetPrevEntries();
            closeAtEnd = !IsParameter(CmdParam(slot), "/S");
            if (closeAtEnd) {
                RunBatchParameter(CmdParam(slot));
            }
        }
        ShowAtRest();
        return closeAtEnd;
    } catch (const std::exception&) {
        ShowError(ErrorCode::Batch, GetMsg(Msg::Error));
        return false;
    }
}
