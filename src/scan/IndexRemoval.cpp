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

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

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

// Deletes the empty folders below Dir and then Dir, when it is empty too, deepest first: a
// folder that holds anything stays.
void RemoveEmptyFolders(const std::string& Dir) {
    std::vector<std::string> folders;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(Dir, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) {
            folders.push_back(it->path().string());
        }
    }
    std::ranges::sort(
        folders, [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    folders.push_back(Dir);
    for (const std::string& folder : folders) {
        ::rmdir(folder.c_str());
    }
}

// The trees of Folder that Dirs name, each as its canonical path or as given; every tree with
// none. Those it does not hold go to Missing.
std::vector<OutputTree> NamedTrees(const OutputFolder& Folder, const std::vector<std::string>& Dirs,
                                   std::vector<std::string>& Missing) {
    if (Dirs.empty()) {
        return Folder.Trees();
    }
    std::vector<OutputTree> named;
    for (const std::string& dir : Dirs) {
        const std::string canonical = platform::CanonicalPath(dir);
        const auto held = std::ranges::find_if(Folder.Trees(), [&](const OutputTree& tree) {
            return tree.Tree == canonical || tree.Tree == base::WithoutTrailingSlash(dir);
        });
        if (held == Folder.Trees().end()) {
            Missing.push_back(dir);
        } else {
            named.push_back(*held);
        }
    }
    return named;
}

} // namespace

bool RemoveOutputPages(IndexingRun& Run, const std::vector<std::string>& Dirs) {
    OutputFolder& folder = *Run.Output();
    std::vector<std::string> missing;
    bool allDone = true;
    for (const OutputTree& tree : NamedTrees(folder, Dirs, missing)) {
        TreeTally tally;
        const std::string sub = base::JoinPath(folder.Dir(), tree.SubFolder);
        if (VisitTopDirectory(Run, sub, Visit::Delete, tally) && !Run.DryRun()) {
            RemoveEmptyFolders(sub);
        }
        CurrentFrontEnd().ShowResult(tree.Tree, "", {.Deleted = tally.Pages});
        allDone = allDone && !tally.Failed && folder.Forget(tree.Tree);
        if (!Run.Cursor.RunActive()) {
            return false;
        }
    }
    for (const std::string& dir : missing) {
        CurrentFrontEnd().ShowResult(dir, GetMsg(Msg::NotInOutputFolder), {});
    }
    if (Dirs.empty() && !Run.DryRun() && folder.Trees().empty()) {
        // The top page, then the marker and the folder, where nothing else is left in it.
        TreeTally tally;
        VisitTopDirectory(Run, folder.Dir(), Visit::Delete, tally);
        RemoveEmptyFolders(folder.Dir()); // the folder itself stays for its marker
        std::error_code error;
        const bool onlyMarker =
            std::ranges::distance(std::filesystem::directory_iterator(folder.Dir(), error)) == 1;
        if (onlyMarker && !error &&
            ::unlink(base::JoinPath(folder.Dir(), std::string(OutputMarkerName)).c_str()) == 0) {
            ::rmdir(folder.Dir().c_str());
        }
        allDone = allDone && !tally.Failed;
    }
    return allDone && missing.empty();
}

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

std::vector<std::string> BatchDirectories(const std::vector<std::string>& Params,
                                          const std::string& SelectedDrives) {
    std::vector<std::string> dirs;
    for (const std::string& param : Params) {
        if (IsStayOpenParameter(param)) {
            continue; // accepted and ignored, as when indexing
        }
        const std::vector<std::string> named = ParameterDirectories(param, SelectedDrives);
        dirs.insert(dirs.end(), named.begin(), named.end());
    }
    return dirs;
}

int CountOutputPages(IndexingRun& Run, const std::vector<std::string>& Dirs) {
    const OutputFolder& folder = *Run.Output();
    std::vector<std::string> missing;
    std::vector<std::string> subFolders;
    for (const OutputTree& tree : NamedTrees(folder, Dirs, missing)) {
        subFolders.push_back(base::JoinPath(folder.Dir(), tree.SubFolder));
    }
    return CountIndexPages(Run, subFolders);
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
