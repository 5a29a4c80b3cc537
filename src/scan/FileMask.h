// The file mask: which names are page files ("*.HTM", as the search command sets it).
#pragma once

#include <string_view>

// The mask rules: '*' and '?' with letter case ignored, patterns joined by ';', and a name
// whose extension is longer than three characters also matches with the extension cut to three.
bool MatchesFileMask(std::string_view Name, std::string_view Mask);
