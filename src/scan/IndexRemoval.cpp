#include "scan/IndexRemoval.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "indexpage/IndexPage.h"
#include "page/PageReader.h"
#include "platform/DirListing.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "scan/WalkCursor.h"
#include "settings/Settings.h"

#include <cerrno>
#include <exception>

namespace {

enum class Visit { Count, Delete };

struct TreeTally {
    int Pages = 0;
    bool Failed = false;
};

bool VisitTree(std::string Dir, std::string ReturnDir, Visit Kind, TreeTally& Tally);

// Dir is the current directory, open as SearchDirFd().
void VisitIndexPage(const std::string& Dir, Visit Kind, TreeTally& Tally) {
    if (!IsGeneratedIndexPageAt(SearchDirFd(), IndexFileName)) {
        return;
    }
    if (Kind == Visit::Count || Fs().UnlinkAt(SearchDirFd(), IndexFileName, 0) == 0) {
        ++Tally.Pages;
        return;
    }
    ShowPathError(ErrorCode::RemoveIndex, GetMsg(Msg::RemoveIndexError), IndexPathOf(Dir), errno);
    Tally.Failed = true;
}

// The sub-directories go first, as in indexing. True when the walk ended.
bool VisitSteps(const std::string& Dir, Visit Kind, TreeTally& Tally) {
    CurrentFrontEnd().ShowSearchPath(Dir);
    // A sub-directory that cannot be entered holds no index page that could be removed.
    const auto passOver = [](const std::string&, int) {};
    if (ForEachSubDirectory(
            Dir, [&](const std::string& SubDir) { return VisitTree(SubDir, Dir, Kind, Tally); },
            passOver)) {
        return true;
    }
    VisitIndexPage(Dir, Kind, Tally);
    return false;
}

// Dir is the current directory; ReturnDir is entered again at the end (empty at the top).
// Dir and ReturnDir are copies: callers pass SearchDir(), which the walk moves on. True when a
// directory could not be gone back up to (reported by the cursor): the walk ends at once, in
// no other directory. Any other failure ends this directory only, with a report.
bool VisitTree(std::string Dir, std::string ReturnDir, Visit Kind, TreeTally& Tally) {
    bool returnFailed = false;
    bool ended = false;
    {
        const ParentReturn back(ReturnDir, returnFailed);
        CurrentFrontEnd().RunPendingMessages();
        if (!SearchActive()) {
            return false;
        }
        try {
            ended = VisitSteps(Dir, Kind, Tally);
        } catch (const std::exception& failure) {
            ShowPathError(ErrorCode::DirectoryWalk, GetMsg(Msg::WalkError), Dir, failure.what());
            Tally.Failed = true;
        }
    }
    Tally.Failed = Tally.Failed || returnFailed;
    return ended || returnFailed;
}

// False when Dir cannot be entered as the top of a walk.
bool VisitTopDirectory(const std::string& Dir, Visit Kind, TreeTally& Tally) {
    ResetWalkCursor();
    if (!IsExistingDirectory(Dir) || !EnterDir(CanonicalPath(Dir))) {
        return false;
    }
    ActivateSearch();
    VisitTree(SearchDir(), "", Kind, Tally);
    CurrentFrontEnd().ShowSearchPath("");
    return true;
}

} // namespace

std::vector<std::string> ScopeDirectories(const ScopeChoice& Choice) {
    switch (Choice.Scope) {
    case SearchScope::AllDrives:
        return ParameterDirectories("ALL");
    case SearchScope::CurrentDrive:
        return {DriveRoot(Choice.Drive)};
    case SearchScope::CurrentDirectory:
        return {Choice.Directory};
    case SearchScope::BrowserCache:
        return {Choice.CachePath};
    }
    return {};
}

std::vector<std::string> ParameterDirectories(const std::string& Param) {
    if (CompareUpperAZ(Param, "ALL") != 0) {
        return {Param};
    }
    // A selected letter without a drive gives the empty text, which is shown as missing.
    std::vector<std::string> roots = {FirstScanDrive()};
    while (static_cast<std::size_t>(DrivePos()) <= CurrentSettings().SelectedDrives.size()) {
        roots.push_back(NextScanDrive());
    }
    return roots;
}

int CountIndexPages(const std::vector<std::string>& Dirs) {
    TreeTally tally;
    for (const std::string& dir : Dirs) {
        if (VisitTopDirectory(dir, Visit::Count, tally) && !SearchActive()) {
            return -1;
        }
    }
    return tally.Pages;
}

bool RemoveIndexPages(const std::vector<std::string>& Dirs) {
    bool allDone = true;
    for (const std::string& dir : Dirs) {
        TreeTally tally;
        const bool entered = VisitTopDirectory(dir, Visit::Delete, tally);
        const std::string message = entered ? "" : GetMsg(Msg::DirectoryMissing);
        CurrentFrontEnd().ShowResult(dir, message, {.Deleted = tally.Pages});
        allDone = allDone && entered && !tally.Failed;
        if (entered && !SearchActive()) {
            return false;
        }
    }
    return allDone;
}
