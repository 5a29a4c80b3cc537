#include "scan/Scopes.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "page/OwnFileNames.h"
#include "platform/DirListing.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "scan/IndexingRun.h"
#include "scan/OutputFolder.h"
#include "scan/PageListing.h"
#include "scan/Walk.h"
#include "settings/BrowserCaches.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace sarnaby::scan {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::CurrentFrontEnd, base::Expected, base::JoinPath, base::Fail, base::GetMsg,
    base::PageStyle, base::PathFailure, base::RunConfig, base::ShowError, base::ShowPathError,
    base::ShownValue;

namespace {

constexpr int FirstDrivePos = 1;
constexpr int DrivePosStep = 2; // a letter and its comma

bool IsDrivePos(const std::string& Drives, int Pos) {
    return Pos >= 1 && static_cast<std::size_t>(Pos) <= Drives.size();
}

// The root of the drive whose letter stands at Pos of Drives; the empty text past the end.
std::string SelectedDriveRoot(const std::string& Drives, int Pos) {
    return IsDrivePos(Drives, Pos) ? platform::DriveRoot(Drives[static_cast<std::size_t>(Pos) - 1])
                                   : std::string();
}

void ShowScopeResult(IndexingRun& Run) {
    CurrentFrontEnd().ShowFoundCount(Run.Cursor.FoundCount());
    Run.SetResult(Run.Cursor.CurrentDir(), "");
    Run.ShowResult();
}

// The folder-by-folder cache: every existing cache folder collected into the entry table,
// then one index page in the cache's top directory.
Expected<> IndexFolderCache(IndexingRun& Run, const std::string& CachePath) {
    const int32_t count = ShownValue(settings::ReadIECachePathCount());
    for (int32_t n = 1; n <= count; ++n) {
        const std::string folder = ShownValue(settings::ReadIECachePath(n));
        if (!platform::IsExistingDirectory(folder)) {
            continue;
        }
        if (Expected<> entered = EnterTopDir(Run, folder); !entered) {
            return entered;
        }
        WalkCacheFolder(Run);
    }
    return EnterTopDir(Run, CachePath).map([&Run] { WriteCacheIndex(Run); });
}

// With the path and the reason, unless the cache field says that no cache was found.
void ReportInvalidCacheDirectory(const std::string& CachePath) {
    if (CachePath.empty() || CachePath == GetMsg(Msg::CacheNotFound)) {
        ShowError(ErrorCode::InvalidCacheDir, GetMsg(Msg::InvalidDirectory));
        return;
    }
    struct stat info {};
    const int error = ::stat(CachePath.c_str(), &info) == 0 ? ENOTDIR : errno;
    ShowPathError(ErrorCode::InvalidCacheDir, GetMsg(Msg::InvalidDirectory) + " ", CachePath,
                  error);
}

// With an output folder, the pages of the tree just entered go into its sub-folder there, whose
// mirror of the top is made for the search page (not in a dry run); a tree inside the output
// folder is refused.
Expected<> PlaceInOutput(IndexingRun& Run) {
    std::optional<OutputFolder>& output = Run.Output();
    if (!output) {
        return {};
    }
    const std::string& top = Run.Cursor.TreeTop();
    if (Expected<> outside = CheckTreeOutside(Run.Cursor.CurrentDir(), output->Dir()); !outside) {
        return outside;
    }
    const Expected<std::string> place = output->PlaceOf(top);
    if (!place) {
        return Fail(place.error());
    }
    Run.Index.Output.MirrorTree(top, *place);
    const int fd = Run.Index.Output.OpenPageDir(Run.Index.Output.PageDirOf(Run.Cursor.CurrentDir()),
                                                !Run.DryRun());
    if (fd >= 0) {
        ::close(fd);
    }
    return {};
}

} // namespace

std::vector<std::string> SelectedDriveRoots(const std::string& SelectedDrives) {
    std::vector<std::string> roots = {SelectedDriveRoot(SelectedDrives, FirstDrivePos)};
    for (int pos = FirstDrivePos + DrivePosStep; IsDrivePos(SelectedDrives, pos);
         pos += DrivePosStep) {
        roots.push_back(SelectedDriveRoot(SelectedDrives, pos));
    }
    return roots;
}

std::string FirstSelectedDriveRoot(const std::string& SelectedDrives) {
    return SelectedDriveRoot(SelectedDrives, FirstDrivePos);
}

Expected<> EnterTopDir(IndexingRun& Run, const std::string& Dir) {
    // As the system reports it: taken from the working directory, as the scopes checked it (not
    // from CurrentDir(), the previous walk's), with links and ".." resolved, so that CurrentDir()
    // and the drive the walk is on are those of the directory really entered.
    errno = 0;
    if (!Run.Cursor.EnterTop(platform::CanonicalPath(Dir))) {
        return Fail(PathFailure(ErrorCode::ScopeRun, GetMsg(Msg::Error), Dir, errno));
    }
    if (Expected<> placed = PlaceInOutput(Run); !placed) {
        return placed;
    }
    Run.ConfigureFor(Run.Cursor.CurrentDir());
    return {};
}

namespace {

// The search page that the index pages of the tree being walked link: the output folder's, over
// every tree, where it has one; else its own, if any.
std::string OwnTreeSearchPage(const IndexingRun& Run) {
    if (!Run.SearchPage.On()) {
        return {};
    }
    return Run.Output() ? JoinPath(Run.Output()->Dir(), std::string(page::SearchPageFileName))
                        : Run.SearchPage.PagePath();
}

} // namespace

Expected<> WalkTopDirectory(IndexingRun& Run, const std::string& Dir) {
    if (Expected<> entered = EnterTopDir(Run, Dir); !entered) {
        return entered;
    }
    if (PageListSink* listing = Run.Listing()) {
        ListTree(Run, *listing);
        return {};
    }
    const index::OutputPlaces& places = Run.Index.Output;
    Run.SearchPage.Begin(Run.Cursor.CurrentDir(), Run.Config().SearchPage, Run.Config().SearchText,
                         places.PageDirOf(Run.Cursor.CurrentDir()));
    // The pages of a top inside an outer one link the outer tree's search page, as its walk
    // writes them; the top keeps a search page of its own tree, which they do not link.
    const bool ownTree = Run.Cursor.TreeTop() == Run.Cursor.CurrentDir();
    if (ownTree) {
        Run.Index.SearchPagePath = OwnTreeSearchPage(Run);
    } else {
        const std::string& outer = Run.Cursor.TreeTop();
        Run.Index.SearchPagePath = searchpage::SearchPageRun::PagePathFor(
            places.PageDirOf(outer), Run.ConfigOf(outer).SearchPage);
    }
    const bool completed = !WalkCurrentTree(Run);
    if (completed && ownTree && Run.Output()) {
        DeletePagesOfGoneDirectories(Run);
    }
    const RunConfig& pages = Run.Config();
    Run.SearchPage.End(completed, pages, ownTree && pages.Style == PageStyle::Modern);
    if (ownTree && Run.Output() && !Run.DryRun()) {
        // A watch's round rewrites a tree's data under new names: the output's page follows.
        WriteOutputSearchPage(Run, *Run.Output(), Run.ConfigOf(Run.Output()->Dir()));
    }
    Run.Index.SearchPagePath.clear();
    return {};
}

Expected<> IndexAllDrives(IndexingRun& Run) {
    for (const std::string& root : SelectedDriveRoots(Run.Config().SelectedDrives)) {
        if (Expected<> walked = WalkTopDirectory(Run, root); !walked) {
            return walked;
        }
        Run.SetResult(Run.Cursor.CurrentDir(), "");
        Run.ShowResult();
        if (!Run.Cursor.RunActive()) {
            break;
        }
    }
    return {};
}

Expected<> IndexCurrentDrive(IndexingRun& Run, char Letter) {
    return IndexCurrentDirectory(Run, platform::DriveRoot(Letter));
}

Expected<> IndexCurrentDirectory(IndexingRun& Run, const std::string& Dir) {
    return WalkTopDirectory(Run, Dir).map([&Run] { ShowScopeResult(Run); });
}

Expected<> IndexBrowserCache(IndexingRun& Run, int Choice, const std::string& CachePath) {
    if (!platform::IsExistingDirectory(CachePath)) {
        ReportInvalidCacheDirectory(CachePath);
        return {};
    }
    Expected<> scanned = Choice == IECache
                             ? IndexFolderCache(Run, CachePath)
                             : EnterTopDir(Run, CachePath).map([&Run] { WalkCurrentTree(Run); });
    return scanned.map([&Run] { ShowScopeResult(Run); });
}

} // namespace sarnaby::scan
