#include "watch/OwnFiles.h"

#include "indexpage/IndexPage.h"
#include "page/PageReader.h"
#include "platform/DirListing.h"
#include "scan/FileMask.h"
#include "searchpage/SearchFiles.h"

#include "base/Paths.h"

#include <algorithm>
#include <charconv>
#include <fcntl.h>

namespace {

// A data file of a search page: the name of its number.
bool IsSearchDataName(const std::string& Name) {
    constexpr std::size_t NumberAt = 7; // after "_search"
    int number = 0;
    const char* end = Name.data() + Name.size();
    const char* start = Name.data() + std::min(NumberAt, Name.size());
    std::from_chars(start, end, number);
    return number > 0 && Name == SearchDataFileName(number);
}

bool IsIndexPageName(const std::string& Dir, const std::string& Name) {
    return JoinPath(Dir, Name) == IndexPathOf(Dir);
}

} // namespace

bool HasOwnName(const std::string& Dir, const std::string& Name) {
    return IsIndexPageName(Dir, Name) || Name == SearchPageFileName || IsSearchDataName(Name);
}

bool IsOwnFile(const std::string& Dir, const std::string& Name) {
    const std::string path = JoinPath(Dir, Name);
    if (IsIndexPageName(Dir, Name)) {
        return IsGeneratedIndexPage(path);
    }
    if (Name == SearchPageFileName) {
        return IsOurFileAt(AT_FDCWD, path, SearchPageHead);
    }
    return IsSearchDataName(Name) && IsOurFileAt(AT_FDCWD, path, SearchDataHead);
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
    return !IsOwnFile(Dir, Name) && MatchesFileMask(Name, Names.Mask);
}
