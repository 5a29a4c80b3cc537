#include "scan/IndexRemoval.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "indexpage/IndexPage.h"
#include "page/GeneratedPage.h"
#include "platform/DirListing.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "scan/IndexingRun.h"
#include "scan/TreeWalk.h"
#include "searchpage/SearchFiles.h"

#include <cerrno>

namespace sarnaby::scan {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::CompareUpperAZ, base::CurrentFrontEnd, base::GetMsg, base::PlannedChange,
    base::Reporter, base::ShowPathError;

namespace {

enum class Visit { Count, Delete };

struct TreeTally {
    int Pages = 0;
    bool Failed = false;
};

// Counts or deletes the index pages along the walk, each once its sub-directories are done, as in
// indexing. A failure in a directory ends that directory only, with a report.
class RemovalVisitor final : public WalkVisitor {
  public:
    // A dry run deletes nothing and shows each page it would delete.
    RemovalVisitor(IndexingRun& Run, Visit Kind, TreeTally& Tally)
        : cursor_(Run.Cursor), reports_(Run.Reports()), kind_(Kind), dryRun_(Run.DryRun()),
          tally_(Tally) {}

    bool ReadsPages() const override { return false; }
    bool EndsDirectoryOnFailure() const override { return true; }
    void Entered(const std::string& Dir) override { CurrentFrontEnd().ShowWalkedDirectory(Dir); }
    // A sub-directory that cannot be entered holds no index page that could be removed.
    void Skipped(const std::string&, int) override {}
    StepEnd SubDirectoriesDone(const std::string& Dir, DirectoryPages*) override {
        VisitIndexPage(Dir);
        VisitSearchPage(Dir);
        return StepEnd::GoOn;
    }
    void DirectoryFailed() override { tally_.Failed = true; }

  private:
    // Dir is the current directory, open as the cursor's CurrentDirFd().
    void VisitIndexPage(const std::string& Dir) {
        const int dirFd = cursor_.CurrentDirFd();
        if (!page::IsGeneratedIndexPageAt(dirFd, page::IndexFileName)) {
            return;
        }
        if (kind_ == Visit::Delete && dryRun_) {
            CurrentFrontEnd().ShowPlannedChange(PlannedChange::Delete, indexpage::IndexPathOf(Dir));
        }
        if (kind_ == Visit::Count || dryRun_ ||
            platform::Fs().UnlinkAt(dirFd, page::IndexFileName, 0) == 0) {
            ++tally_.Pages;
            return;
        }
        ShowPathError(ErrorCode::RemoveIndex, GetMsg(Msg::RemoveIndexError),
                      indexpage::IndexPathOf(Dir), errno);
        tally_.Failed = true;
    }

    // A search page (with its data files) counts as one page.
    void VisitSearchPage(const std::string& Dir) {
        const int dirFd = cursor_.CurrentDirFd();
        if (kind_ == Visit::Count) {
            tally_.Pages += page::IsOwnFileAt(dirFd, std::string(page::SearchPageFileName));
            return;
        }
        const searchpage::SearchPageRemoval removal =
            searchpage::RemoveSearchPageAt(reports_, dirFd, Dir, dryRun_);
        reports_.ReportFailures(removal.Failures);
        tally_.Pages += removal.Pages;
        tally_.Failed = tally_.Failed || !removal.Failures.empty();
    }

    const WalkCursor& cursor_;
    Reporter& reports_;
    Visit kind_;
    bool dryRun_;
    TreeTally& tally_;
};

// False when Dir cannot be entered as the top of a walk.
bool VisitTopDirectory(IndexingRun& Run, const std::string& Dir, Visit Kind, TreeTally& Tally) {
    Run.Cursor.Reset();
    if (!platform::IsExistingDirectory(Dir) || !Run.Cursor.EnterTop(platform::CanonicalPath(Dir))) {
        return false;
    }
    Run.Cursor.ActivateRun();
    RemovalVisitor removal(Run, Kind, Tally);
    WalkTree(Run, removal);
    CurrentFrontEnd().ShowWalkedDirectory("");
    return true;
}

} // namespace

std::vector<std::string> ScopeDirectories(const ScopeChoice& Choice,
                                          const std::string& SelectedDrives) {
    switch (Choice.Scope) {
    case RunScope::AllDrives:
        return ParameterDirectories("ALL", SelectedDrives);
    case RunScope::CurrentDrive:
        return {platform::DriveRoot(Choice.Drive)};
    case RunScope::CurrentDirectory:
        return {Choice.Directory};
    case RunScope::BrowserCache:
        return {Choice.CachePath};
    }
    return {};
}

std::vector<std::string> ParameterDirectories(const std::string& Param,
                                              const std::string& SelectedDrives) {
    if (CompareUpperAZ(Param, "ALL") != 0) {
        return {Param};
    }
    // A selected letter without a drive gives the empty text, which is shown as missing.
    return SelectedDriveRoots(SelectedDrives);
}

int CountIndexPages(IndexingRun& Run, const std::vector<std::string>& Dirs) {
    TreeTally tally;
    for (const std::string& dir : Dirs) {
        if (VisitTopDirectory(Run, dir, Visit::Count, tally) && !Run.Cursor.RunActive()) {
            return -1;
        }
    }
    return tally.Pages;
}

bool RemoveIndexPages(IndexingRun& Run, const std::vector<std::string>& Dirs) {
    bool allDone = true;
    for (const std::string& dir : Dirs) {
        TreeTally tally;
        const bool entered = VisitTopDirectory(Run, dir, Visit::Delete, tally);
        const std::string message = entered ? "" : GetMsg(Msg::DirectoryMissing);
        CurrentFrontEnd().ShowResult(dir, message, {.Deleted = tally.Pages});
        allDone = allDone && entered && !tally.Failed;
        if (entered && !Run.Cursor.RunActive()) {
            return false;
        }
    }
    return allDone;
}

} // namespace sarnaby::scan
