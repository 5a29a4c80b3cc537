#include "scan/Scopes.h"

#include "common/FrontEnd.h"
#include "common/UGeneral.h"
#include "common/UMessage.h"
#include "index/UIndex.h"
#include "platform/DirListing.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "scan/Batch.h"
#include "scan/ScanState.h"
#include "scan/Walk.h"
#include "settings/UIni.h"

int DrivePos = 1;

namespace {

constexpr int FirstDrivePos = 1;
constexpr int DrivePosStep = 2; // a letter and its comma

bool IsDrivePos(int Pos) {
    return Pos >= 1 && static_cast<std::size_t>(Pos) <= SelectedDrives.size();
}

bool MoreScanDrives() {
    return IsDrivePos(DrivePos);
}

// The root of the drive whose letter stands at Pos; the empty text past the end.
std::string SelectedDriveRoot(int Pos) {
    return IsDrivePos(Pos) ? DriveRoot(SelectedDrives[static_cast<std::size_t>(Pos) - 1])
                           : std::string();
}

void WalkTopDirectory(const std::string& Dir) {
    EnterTopDir(Dir);
    ScanDirectory(SearchDir, "");
}

void ShowScopeResult() {
    CurrentFrontEnd().ShowFoundCount(FoundCount);
    SetResultDirectory(SearchDir, "");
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
            ScanCacheDirectory(SearchDir, "");
        }
    }
    EnterTopDir(CachePath);
    if (!WriteDirIndex(1)) {
        SearchActive = false;
    }
}

} // namespace

std::string FirstSelectedDriveRoot() {
    return SelectedDriveRoot(FirstDrivePos);
}

std::string FirstScanDrive() {
    DrivePos = FirstDrivePos + DrivePosStep;
    return FirstSelectedDriveRoot();
}

std::string NextScanDrive() {
    if (!MoreScanDrives()) {
        return {};
    }
    const std::string root = SelectedDriveRoot(DrivePos);
    DrivePos += DrivePosStep;
    return root;
}

void EnterTopDir(const std::string& Dir) {
    ForgetListings();
    // As the system reports it: taken from the working directory, as the scopes checked it (not
    // from SearchDir, the previous walk's), with links and ".." resolved, so that SearchDir and
    // the drive the walk is on are those of the directory really entered.
    if (!EnterDir(CanonicalPath(Dir))) {
        throw ScopeFailure("cannot enter the directory " + Dir);
    }
}

void ScanAllDrives() {
    std::string root = FirstScanDrive();
    for (;;) {
        WalkTopDirectory(root);
        SetResultDirectory(SearchDir, "");
        ShowResult();
        if (!SearchActive || !MoreScanDrives()) {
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
        ShowError("2", GetMsg(4));
        return;
    }
    if (Choice == IECache) {
        ScanFolderCache(CachePath);
    } else {
        WalkTopDirectory(CachePath);
    }
    ShowScopeResult();
}
