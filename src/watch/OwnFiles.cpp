#include "watch/OwnFiles.h"

#include "page/OwnFileNames.h"
#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "scan/FileMask.h"

#include <fcntl.h>

bool HasOwnName(const std::string& Name) {
    return OwnFileKindOfName(Name) != OwnFileKind::None;
}

bool IsOwnFile(const std::string& Dir, const std::string& Name) {
    if (!HasOwnName(Name)) {
        return false;
    }
    const int dirFd = OpenIn(AT_FDCWD, Dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return false;
    }
    const bool own = IsOwnFileAt(dirFd, Name);
    Fs().Close(dirFd);
    return own;
}

bool MattersToIndex(const std::string& Dir, const std::string& Name, bool IsDir,
                    const WatchedNames& Names) {
    // Hidden names are never walked nor listed; the temporaries of atomic writes are hidden.
    if (IsHiddenName(Name) || MatchesAnyGlob(Name, Names.Excludes)) {
        return false;
    }
    if (IsDir) {
        return true;
    }
    return MatchesFileMask(Name, Names.Mask) && !IsOwnFile(Dir, Name);
}
