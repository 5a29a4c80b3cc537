#include "watch/OwnFiles.h"

#include "indexpage/IndexPage.h"
#include "platform/DirListing.h"
#include "scan/FileMask.h"
#include "searchpage/SearchFiles.h"

#include "base/Paths.h"

#include <algorithm>
#include <charconv>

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

} // namespace

bool MattersToIndex(const std::string& Dir, const std::string& Name, bool IsDir,
                    const WatchedNames& Names) {
    // Hidden names are never walked nor listed; the temporaries of atomic writes are hidden.
    if (IsHiddenName(Name) || MatchesAnyGlob(Name, Names.Excludes)) {
        return false;
    }
    if (IsDir) {
        return true;
    }
    if (JoinPath(Dir, Name) == IndexPathOf(Dir) || Name == SearchPageFileName ||
        IsSearchDataName(Name)) {
        return false;
    }
    return MatchesFileMask(Name, Names.Mask);
}
