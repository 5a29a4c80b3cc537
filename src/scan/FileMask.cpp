/*
 * Decides by name alone whether a file belongs to a run, with no look at the disk. The mask test
 * splits its patterns at ';' and uses the matcher written here, while the glob test leaves the
 * work to fnmatch. Neither keeps anything between calls.
 */
#include "scan/FileMask.h"

#include "base/Text.h"

#include <algorithm>
#include <cstddef>
#include <fnmatch.h>

namespace sarnaby::scan {

using base::UpperAZ;

namespace {

// Steps through both texts and, on a mismatch, goes back only to the last '*', which then takes
// one character more. For "*.HTM" and "a.b.htm" the first '.' matches, 'H' fails against 'b', and
// the star grows until the second '.' fits.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || UpperAZ(pattern[p]) == UpperAZ(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// In place of a short alias: the name with an extension longer than three characters cut
// to three ("b.html" gives "b.htm"); the name itself otherwise.
std::string_view ShortExtensionName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A dot in first place begins a hidden name, not an extension, so ".html" stays whole.
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot - 1 <= 3) {
        return name;
    }
    return name.substr(0, dot + 4);
}

} // namespace

bool MatchesFileMask(std::string_view Name, std::string_view Patterns) {
    const std::string_view alias = ShortExtensionName(Name);
    while (!Patterns.empty()) {
        const std::size_t semicolon = Patterns.find(';');
        const std::string_view pattern = TrimBlanks(Patterns.substr(0, semicolon));
        // The empty piece after the ';' in "*.HTM;" is skipped, and an empty mask matches nothing.
        if (!pattern.empty() && (MatchesPattern(pattern, Name) || MatchesPattern(pattern, alias))) {
            return true;
        }
        Patterns = semicolon == std::string_view::npos ? std::string_view{}
                                                       : Patterns.substr(semicolon + 1);
    }
    return false;
}

bool MatchesAnyGlob(std::string_view Name, const std::vector<std::string>& Globs) {
    // fnmatch needs a text ending in a null character, which a view does not promise.
    const std::string name(Name);
    return std::any_of(Globs.begin(), Globs.end(), [&](const std::string& glob) {
        return ::fnmatch(glob.c_str(), name.c_str(), 0) == 0;
    });
}

} // namespace sarnaby::scan
