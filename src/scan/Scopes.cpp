#include "scan/Scopes.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "platform/DirListing.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "scan/SearchResult.h"
#include "scan/Walk.h"
#include "scan/WalkCursor.h"
#include "settings/BrowserCaches.h"
#include "settings/Settings.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr int FirstDrivePos = 1;
constexpr int DrivePosStep = 2; // a letter and its comma

// The position of the next drive letter in the selected drives: 1, 3, 5, ...
int NextDrivePos = FirstDrivePos;

bool IsDrivePos(int Pos) {
    return Pos >= 1 && static_cast<std::size_t>(Pos) <= CurrentSettings().SelectedDrives.size();
}

bool MoreScanDrives() {
    return IsDrivePos(NextDrivePos);
}

// The root of the drive whose letter stands at Pos; the empty text past the end.
std::string SelectedDriveRoot(int Pos) {
    return IsDrivePos(Pos)
               ? DriveRoot(CurrentSettings().SelectedDrives[static_cast<std::size_t>(Pos) - 1])
               : std::string();
}

void WalkTopDirectory(const std::string& Dir) {
    EnterTopDir(Dir);
    ScanDirectory(CurrentDir(), "");
}

void ShowScopeResult() {
    CurrentFrontEnd().ShowFoundCount(FoundCount());
    SetResultDirectory(CurrentDir(), "");
    ShowResult();
}

// The folder-by-folder cache: every existing cache folder collected into the entry table,
// then one index page in the cache's top directory.
void ScanFolderCache(const std::string& CachePath) {
    const int32_t count = ReadIECachePathCount();
    for (int32_t n = 1; n <= count; ++n) {
        const std::string folder = ReadIECachePath(n);
        if (IsExistingDirectory(folder)) {
            EnterTopDir(folder);
            ScanCacheDirectory(CurrentDir(), "");
        }
    }
    EnterTopDir(CachePath);
    WriteCacheIndex();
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

std::string FirstSelectedDriveRoot() {
    return SelectedDriveRoot(FirstDrivePos);
}

std::string FirstScanDrive() {
    NextDrivePos = FirstDrivePos + DrivePosStep;
    return FirstSelectedDriveRoot();
}

int DrivePos() {
    return NextDrivePos;
}

std::string NextScanDrive() {
    if (!MoreScanDrives()) {
        return {};
    }
    const std::string root = SelectedDriveRoot(NextDrivePos);
    NextDrivePos += DrivePosStep;
    return root;
}

void EnterTopDir(const std::string& Dir) {
    ForgetListings();
    // As the system reports it: taken from the working directory, as the scopes checked it (not
    // from CurrentDir(), the previous walk's), with links and ".." resolved, so that CurrentDir()
    // and the drive the walk is on are those of the directory really entered.
    errno = 0;
    if (!EnterDir(CanonicalPath(Dir))) {
        throw ScopeFailure(Dir, errno);
    }
}

void ScanAllDrives() {
    std::string root = FirstScanDrive();
    for (;;) {
        WalkTopDirectory(root);
        SetResultDirectory(CurrentDir(), "");
        ShowResult();
        if (!SearchActive() || !MoreScanDrives()) {
            return;
        }
        root = NextScanDrive();
    }
}

void ScanCurrentDrive(char Letter) {
    ScanCurrentDirectory(DriveRoot(Letter));
}

void ScanCurrentDirectory(const std::string& Dir) {
    WalkTopDirectory(Dir);
    ShowScopeResult();
}

void ScanCache(int Choice, const std::string& CachePath) {
    if (!IsExistingDirectory(CachePath)) {
        ReportInvalidCacheDirectory(CachePath);
        return;
    }
    if (Choice == IECache) {
        ScanFolderCache(CachePath);
    } else {
        WalkTopDirectory(CachePath);
    }
    ShowScopeResult();
}
