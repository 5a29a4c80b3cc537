// The file mask: which names are page files ("*.HTM", as the search command sets it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::scan {

// The mask rules: '*' and '?' with letter case ignored, patterns joined by ';', and a name
// whose extension is longer than three characters also matches with the extension cut to three.
bool MatchesFileMask(std::string_view Name, std::string_view Mask);

// True when Name matches one of Globs, shell patterns as fnmatch(3) reads them, with letter
// case counted (as find -name does): the names that a run leaves out.
bool MatchesAnyGlob(std::string_view Name, const std::vector<std::string>& Globs);

} // namespace sarnaby::scan
