#include "watch/OwnFiles.h"

#include "page/OwnFileNames.h"
#include "platform/DirListing.h"
#include "scan/FileMask.h"

bool MattersToIndex(const std::string& /*Dir*/, const std::string& Name, bool IsDir,
                    const WatchedNames& Names) {
    // Hidden names are never walked nor listed; the temporaries of atomic writes are hidden.
    if (IsHiddenName(Name) || MatchesAnyGlob(Name, Names.Excludes)) {
        return false;
    }
    if (IsDir) {
        return true;
    }
    if (OwnFileKindOfName(Name) != OwnFileKind::None) {
        return false;
    }
    return MatchesFileMask(Name, Names.Mask);
}
