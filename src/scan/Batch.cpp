#include "scan/Batch.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "index/UserStyleSheet.h"
#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "scan/IndexingRun.h"
#include "scan/Walk.h"

#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace sarnaby::scan {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::CompareUpperAZ, base::CurrentFrontEnd, base::Expected, base::Failure, base::GetMsg,
    base::RunMode, base::ShowError, base::ShowFailure, base::ShowIfFailed;

namespace {

bool IsParameter(const std::string& Param, std::string_view Word) {
    return CompareUpperAZ(Param, Word) == 0;
}

Expected<> IndexScope(IndexingRun& Run, const ScopeChoice& Choice) {
    switch (Choice.Scope) {
    case RunScope::AllDrives:
        return IndexAllDrives(Run);
    case RunScope::CurrentDrive:
        return IndexCurrentDrive(Run, Choice.Drive);
    case RunScope::CurrentDirectory:
        return IndexCurrentDirectory(Run, Choice.Directory);
    case RunScope::BrowserCache:
        return IndexBrowserCache(Run, Choice.Browser, Choice.CachePath);
    }
    return {};
}

Expected<> IndexBatchParameter(IndexingRun& Run, const std::string& Param) {
    if (IsParameter(Param, "ALL")) {
        return IndexAllDrives(Run);
    }
    // The parameters are meant as full paths; a relative one is taken from the working directory.
    if (!platform::IsExistingDirectory(Param)) {
        Run.SetResult(Param, GetMsg(Msg::DirectoryMissing));
    } else if (Expected<> walked = WalkTopDirectory(Run, Param); !walked) {
        return walked;
    } else {
        Run.SetResult(Param, "");
    }
    Run.ShowResult();
    return {};
}

// A top directory that cannot be entered is this parameter's failure alone: it is reported
// with its reason, under the batch's code, and shown as an invalid directory, and the batch
// goes on.
void RunBatchParameter(IndexingRun& Run, const std::string& Param) {
    Expected<> searched = IndexBatchParameter(Run, Param);
    if (searched) {
        return;
    }
    Failure& failed = searched.error();
    failed.Code = ErrorCode::Batch;
    ShowFailure(failed);
    Run.SetResult(failed.Path, GetMsg(Msg::InvalidDirectory));
    Run.ShowResult();
}

// The directories that the parameters name, as the walks enter them; "ALL" the SelectedDrives.
std::vector<std::string> BatchTops(const std::vector<std::string>& Params,
                                   const std::string& SelectedDrives) {
    std::vector<std::string> tops;
    for (const std::string& param : Params) {
        const std::vector<std::string> dirs = IsParameter(param, "ALL")
                                                  ? SelectedDriveRoots(SelectedDrives)
                                                  : std::vector<std::string>{param};
        for (const std::string& dir : dirs) {
            if (std::string top = platform::CanonicalPath(dir); !top.empty()) {
                tops.push_back(std::move(top));
            }
        }
    }
    return tops;
}

} // namespace

bool IsBatchCommandLine(const std::vector<std::string>& Params) {
    return !Params.empty();
}

bool IsStayOpenParameter(const std::string& Param) {
    return IsParameter(Param, "/S");
}

void ShowAtRest(IndexingRun& Run) {
    CurrentFrontEnd().ShowRunMode(RunMode::AtRest);
    CurrentFrontEnd().ShowFoundCount(0);
    CurrentFrontEnd().ShowWalkedDirectory("");
    Run.Cursor.ResetFoundCount();
}

void RunIndexing(IndexingRun& Run, const ScopeChoice& Choice, const std::string& Mask) {
    try {
        ShowAtRest(Run);
        Run.Cursor.Reset();
        Run.ResetIndexTables();
        if (!ShowIfFailed(index::ReadUserStyleSheet(Run.Index.Texts))) {
            return;
        }
        CurrentFrontEnd().ShowRunMode(RunMode::Interactive);
        Run.Cursor.SetFileMask(Mask);
        const Expected<> searched = IndexScope(Run, Choice);
        if (searched) {
            Run.Reading.CacheSession.DropMissingDirectories();
        }
        CurrentFrontEnd().ShowRunMode(RunMode::AtRest);
        ShowIfFailed(searched);
    } catch (const std::exception&) {
        CurrentFrontEnd().ShowRunMode(RunMode::AtRest);
        ShowError(ErrorCode::ScopeRun, GetMsg(Msg::Error));
    }
}

bool RunBatch(IndexingRun& Run, const std::string& Mask) {
    try {
        Run.ResetIndexTables(); // the run's configuration, from the settings read by now
        // A listing writes no page, so it needs no style sheet.
        if (Run.Listing() == nullptr && !ShowIfFailed(index::ReadUserStyleSheet(Run.Index.Texts))) {
            return false;
        }
        CurrentFrontEnd().ShowRunMode(RunMode::Batch);
        Run.Cursor.SetFileMask(Mask);
        Run.Cursor.SetBatchTops(BatchTops(Run.Params(), Run.Config().SelectedDrives));
        bool closeAtEnd = true;
        for (const std::string& param : Run.Params()) {
            // A cancel that came after the last look of the previous walk is seen here.
            CurrentFrontEnd().PollUserInput();
            if (Run.BatchCancelled()) {
                break;
            }
            Run.ResetIndexTables();
            closeAtEnd = !IsStayOpenParameter(param);
            if (closeAtEnd) {
                RunBatchParameter(Run, param);
            }
        }
        if (!Run.BatchCancelled()) {
            Run.Reading.CacheSession.DropMissingDirectories();
        }
        ShowAtRest(Run);
        return closeAtEnd;
    } catch (const std::exception&) {
        ShowError(ErrorCode::Batch, GetMsg(Msg::Error));
        return false;
    }
}

} // namespace sarnaby::scan
