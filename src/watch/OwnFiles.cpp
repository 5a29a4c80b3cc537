/*
 * Decides whether a changed entry can affect the index pages, going from cheap tests on the name
 * to opening the file for its marker.
 */
#include "watch/OwnFiles.h"

#include "page/OwnFileNames.h"
#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "scan/FileMask.h"

#include <fcntl.h>

namespace sarnaby::watch {

bool HasOwnName(const std::string& Name) {
    return page::OwnFileKindOfName(Name) != page::OwnFileKind::None;
}

bool IsOwnFile(const std::string& Dir, const std::string& Name) {
    if (!HasOwnName(Name)) {
        return false;
    }
    // O_PATH is enough for a starting point of lookups and needs no read permission on the
    // directory.
    const int dirFd = platform::OpenIn(AT_FDCWD, Dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        // A directory that cannot be opened makes the file count as the user's.
        return false;
    }
    const bool own = page::IsOwnFileAt(dirFd, Name);
    platform::Fs().Close(dirFd);
    return own;
}

bool MattersToIndex(const std::string& Dir, const std::string& Name, bool IsDir,
                    const WatchedNames& Names) {
    // Hidden names are never walked nor listed; the temporaries of atomic writes are hidden.
    if (platform::IsHiddenName(Name) || scan::MatchesAnyGlob(Name, Names.Excludes)) {
        return false;
    }
    // Directories count whatever the mask says, as it describes page files only.
    if (IsDir) {
        return true;
    }
    return scan::MatchesFileMask(Name, Names.Mask) && !IsOwnFile(Dir, Name);
}

} // namespace sarnaby::watch
