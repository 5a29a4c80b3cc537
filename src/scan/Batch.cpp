/*
 * Runs searches: one scope chosen by the caller, or a batch over the stored command-line
 * parameters. ReadCommandLine fills the slots that RunBatch goes through later, so it has to be
 * called first. Modes and results are shown through the current front end, and failures become
 * error reports instead of leaving RunSearch or RunBatch as standard exceptions. The cancel flag
 * is shared state as well: CancelBatch stops the running walk and sets the flag, and RunBatch
 * looks at it before each parameter.
 */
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

// Slots 1 to 10 (slot 0 unused), of which the first ParamCount are given.
std::array<std::string, MaxCmdParams + 1> Params;
int ParamCount = 0;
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

void SearchBatchParameter(const std::string& Param) {
    // The word is tested before the path, so a directory named ALL in the working directory has to
    // be given as "./ALL".
    if (IsParameter(Param, "ALL")) {
        ScanAllDrives();
        return;
    }
    // The parameters are meant as full paths; a relative one is taken from the working directory.
    if (IsExistingDirectory(Param)) {
        // The scan starts from CurrentDir(), not from Param, so the directory must be entered
        // first. The result still shows the parameter as it was given.
        EnterTopDir(Param);
        ScanDirectory(CurrentDir(), "");
        SetResultDirectory(Param, "");
    } else {
        SetResultDirectory(Param, GetMsg(Msg::DirectoryMissing));
    }
    ShowResult();
}

// A top directory that cannot be entered is this parameter's failure alone: it is reported
// with its reason and shown as an invalid directory, and the batch goes on.
void RunBatchParameter(const std::string& Param) {
    // Only a ScopeFailure is handled here; another exception passes on to RunBatch and ends the
    // whole batch.
    try {
        SearchBatchParameter(Param);
    } catch (const ScopeFailure& failure) {
        ShowPathError(ErrorCode::Batch, GetMsg(Msg::Error), failure.Path, failure.Error);
        SetResultDirectory(failure.Path, GetMsg(Msg::InvalidDirectory));
        ShowResult();
    }
}

} // namespace

const std::string& CmdParam(int Slot) {
    // A slot past ParamCount reads as the empty text, since unused slots are cleared.
    return Params[static_cast<std::size_t>(Slot)];
}

bool ReadCommandLine(const std::vector<std::string>& Given) {
    // Clearing first keeps a shorter second command line from leaving old parameters in the later
    // slots.
    Params.fill({});
    ParamCount = 0;
    for (std::size_t i = 0; i < Given.size(); ++i) {
        // The index counts from 0, so the eleventh parameter is caught at i = 10, when the first
        // ten are already stored.
        if (i >= MaxCmdParams) {
            throw std::length_error("more than ten command-line parameters");
        }
        Params[i + 1] = Given[i];
        ++ParamCount;
    }
    return !Given.empty();
}

int CmdParamCount() {
    return ParamCount;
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
    ResetPendingIndexes();
    SetFileMask("*.HTM");
    Params.fill({});
    ParamCount = 0;
    Cancelled = false;
}

void RunSearch(const ScopeChoice& Choice, const std::string& Mask) {
    try {
        // The resets stand inside the try so that a failure in them is reported like one of the
        // search itself.
        ResetSearchState();
        ResetIndexCounters();
        ResetPendingIndexes();
        CurrentFrontEnd().ShowSearchMode(SearchMode::Interactive);
        SetFileMask(Mask);
        RunScope(Choice);
        // Only the mode goes back to rest; unlike ShowAtRest, this does not set the shown count to
        // 0 or blank the path.
        CurrentFrontEnd().ShowSearchMode(SearchMode::AtRest);
    } catch (const ScopeFailure& failure) {
        CurrentFrontEnd().ShowSearchMode(SearchMode::AtRest);
        ShowPathError(ErrorCode::Search, GetMsg(Msg::Error), failure.Path, failure.Error);
    } catch (const std::exception&) {
        CurrentFrontEnd().ShowSearchMode(SearchMode::AtRest);
        ShowError(ErrorCode::Search, GetMsg(Msg::Error));
    }
}

bool RunBatch(const std::string& Mask) {
    try {
        CurrentFrontEnd().ShowSearchMode(SearchMode::Batch);
        SetFileMask(Mask);
        // Each parameter reached overwrites this, so the last one decides: "/web" then "/S" gives
        // false, "/S" then "/web" gives true. With no parameters it stays true.
        bool closeAtEnd = true;
        // A cancel left from an earlier run must not end this one before its first parameter.
        Cancelled = false;
        for (int slot = 1; slot <= CmdParamCount(); ++slot) {
            // A cancel that came after the last look of the previous walk is seen here.
            CurrentFrontEnd().PollUserInput();
            if (Cancelled) {
                break;
            }
            // Done for each parameter, so that counts and pending pages of one do not run into the
            // next.
            ResetIndexCounters();
            ResetPendingIndexes();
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
