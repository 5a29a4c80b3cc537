#include "scan/Batch.h"

#include "common/FrontEnd.h"
#include "common/UGeneral.h"
#include "common/UMessage.h"
#include "index/UIIndex.h"
#include "index/UIndex.h"
#include "platform/DirListing.h"
#include "scan/ScanState.h"
#include "scan/Walk.h"

#include <exception>
#include <stdexcept>

std::array<std::string, MaxCmdParams + 1> CmdParams;
bool BatchCancelled = false;

namespace {

std::string ResultDirectory;
std::string ResultMessage;

bool IsParameter(const std::string& Param, std::string_view Word) {
    return CompareUpperAZ(Param, Word) == 0;
}

// The window at rest: "&End", "Search:", the found count 0 and no path.
void ShowAtRest() {
    CurrentFrontEnd().ShowSearchMode(SearchMode::AtRest);
    CurrentFrontEnd().ShowFoundCount(0);
    FoundCount = 0;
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
        ScanDirectory(SearchDir, "");
        SetResultDirectory(Param, "");
    } else {
        SetResultDirectory(Param, GetMsg(20));
    }
    ShowResult();
}

} // namespace

bool ReadCommandLine(const std::vector<std::string>& Params) {
    CmdParams.fill({});
    for (std::size_t i = 0; i < Params.size(); ++i) {
        if (i >= MaxCmdParams) {
            throw std::length_error("more than ten command-line parameters");
        }
        CmdParams[i + 1] = Params[i];
    }
    return !Params.empty();
}

void ResetSearchState() {
    ShowAtRest();
    DirDepth = 0;
    SearchActive = false;
    ForgetListings();
}

void RunSearch(const ScopeChoice& Choice, const std::string& Mask) {
    try {
        ResetSearchState();
        ResetIndexCounters();
        ResetPrevEntries();
        CurrentFrontEnd().ShowSearchMode(SearchMode::Interactive);
        FileMask = Mask;
        RunScope(Choice);
        CurrentFrontEnd().ShowSearchMode(SearchMode::AtRest);
    } catch (const std::exception&) {
        CurrentFrontEnd().ShowSearchMode(SearchMode::AtRest);
        ShowError("50", GetMsg(5));
    }
}

bool RunBatch(const std::string& Mask) {
    try {
        CurrentFrontEnd().ShowSearchMode(SearchMode::Batch);
        FileMask = Mask;
        bool closeAtEnd = true;
        for (int slot = 1; slot <= MaxCmdParams && !CmdParams[slot].empty(); ++slot) {
            // A cancel that came after the last look of the previous walk is seen here.
            CurrentFrontEnd().RunPendingMessages();
            if (BatchCancelled) {
                break;
            }
            ResetIndexCounters();
            ResetPrevEntries();
            closeAtEnd = !IsParameter(CmdParams[slot], "/S");
            if (closeAtEnd) {
                RunBatchParameter(CmdParams[slot]);
            }
        }
        ShowAtRest();
        return closeAtEnd;
    } catch (const std::exception&) {
        ShowError("51", GetMsg(5));
        return false;
    }
}

void SetResultDirectory(const std::string& Directory, const std::string& Message) {
    ResultDirectory = Directory;
    ResultMessage = Message;
}

bool ShowResult() {
    if (DirDepth > 0) {
        WriteDirIndex(0);
    }
    CurrentFrontEnd().ShowResult(ResultDirectory, ResultMessage);
    return true;
}
