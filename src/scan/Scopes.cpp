#include "scan/Scopes.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "platform/DirListing.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "scan/PageListing.h"
#include "scan/SearchRun.h"
#include "scan/Walk.h"
#include "settings/BrowserCaches.h"
#include "settings/Settings.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr int FirstDrivePos = 1;
constexpr int DrivePosStep = 2; // a letter and its comma

bool IsDrivePos(int Pos) {
    return Pos >= 1 && static_cast<std::size_t>(Pos) <= CurrentSettings().SelectedDrives.size();
}

// The root of the drive whose letter stands at Pos; the empty text past the end.
std::string SelectedDriveRoot(int Pos) {
    return IsDrivePos(Pos)
               ? DriveRoot(CurrentSettings().SelectedDrives[static_cast<std::size_t>(Pos) - 1])
               : std::string();
}

void ShowScopeResult(SearchRun& Run) {
    CurrentFrontEnd().ShowFoundCount(Run.Cursor.FoundCount());
    Run.SetResult(Run.Cursor.CurrentDir(), "");
    Run.ShowResult();
}

// The folder-by-folder cache: every existing cache folder collected into the entry table,
// then one index page in the cache's top directory.
Expected<> ScanFolderCache(SearchRun& Run, const std::string& CachePath) {
    const int32_t count = ReadIECachePathCount();
    for (int32_t n = 1; n <= count; ++n) {
        const std::string folder = ReadIECachePath(n);
        if (!IsExistingDirectory(folder)) {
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

} // namespace

std::vector<std::string> SelectedDriveRoots() {
    std::vector<std::string> roots = {SelectedDriveRoot(FirstDrivePos)};
    for (int pos = FirstDrivePos + DrivePosStep; IsDrivePos(pos); pos += DrivePosStep) {
        roots.push_back(SelectedDriveRoot(pos));
    }
    return roots;
}

std::string FirstSelectedDriveRoot() {
    return SelectedDriveRoot(FirstDrivePos);
}

Expected<> EnterTopDir(SearchRun& Run, const std::string& Dir) {
    // As the system reports it: taken from the working directory, as the scopes checked it (not
    // from CurrentDir(), the previous walk's), with links and ".." resolved, so that CurrentDir()
    // and the drive the walk is on are those of the directory really entered.
    errno = 0;
    if (!Run.Cursor.EnterTop(CanonicalPath(Dir))) {
        return Fail(PathFailure(ErrorCode::Search, GetMsg(Msg::Error), Dir, errno));
    }
    Run.ConfigureFor(Run.Cursor.CurrentDir());
    return {};
}

Expected<> WalkTopDirectory(SearchRun& Run, const std::string& Dir) {
    if (Expected<> entered = EnterTopDir(Run, Dir); !entered) {
        return entered;
    }
    if (PageListSink* listing = Run.Listing()) {
        ListTree(Run, *listing);
        return {};
    }
    Run.SearchPage.Begin(Run.Cursor.CurrentDir(), Run.Config().SearchPage, Run.Config().SearchText);
    // The pages of a top inside an outer one link the outer tree's search page, as its walk
    // writes them; the top keeps a search page of its own tree, which they do not link.
    const bool ownTree = Run.Cursor.TreeTop() == Run.Cursor.CurrentDir();
    if (ownTree) {
        Run.Index.SearchPagePath = Run.SearchPage.On() ? Run.SearchPage.PagePath() : std::string();
    } else {
        const std::string& outer = Run.Cursor.TreeTop();
        Run.Index.SearchPagePath =
            SearchPageRun::PagePathFor(outer, Run.ConfigOf(outer).SearchPage);
    }
    const bool completed = !WalkCurrentTree(Run);
    const RunConfig& pages = Run.Config();
    Run.SearchPage.End(completed, pages.Links, ownTree && pages.Style == PageStyle::Modern);
    Run.Index.SearchPagePath.clear();
    return {};
}

Expected<> ScanAllDrives(SearchRun& Run) {
    for (const std::string& root : SelectedDriveRoots()) {
        if (Expected<> walked = WalkTopDirectory(Run, root); !walked) {
            return walked;
        }
        Run.SetResult(Run.Cursor.CurrentDir(), "");
        Run.ShowResult();
        if (!Run.Cursor.SearchActive()) {
            break;
        }
    }
    return {};
}

Expected<> ScanCurrentDrive(SearchRun& Run, char Letter) {
    return ScanCurrentDirectory(Run, DriveRoot(Letter));
}

Expected<> ScanCurrentDirectory(SearchRun& Run, const std::string& Dir) {
    return WalkTopDirectory(Run, Dir).map([&Run] { ShowScopeResult(Run); });
}

Expected<> ScanCache(SearchRun& Run, int Choice, const std::string& CachePath) {
    if (!IsExistingDirectory(CachePath)) {
        ReportInvalidCacheDirectory(CachePath);
        return {};
    }
    Expected<> scanned = Choice == IECache
                             ? ScanFolderCache(Run, CachePath)
                             : EnterTopDir(Run, CachePath).map([&Run] { WalkCurrentTree(Run); });
    return scanned.map([&Run] { ShowScopeResult(Run); });
}
