// The index page _dir.htm of a directory: its path and its title, which every style writes and
// the stages above look for.
#pragma once

#include "page/OwnFileNames.h"

#include <string>

namespace sarnaby::indexpage {

// The index page path of a directory: Dir + "/_dir.htm", or "/_dir.htm" for "/".
std::string IndexPathOf(const std::string& Dir);

// The index title of a directory: "Sarnaby: " + LastPathPart(Dir).
std::string IndexTitleOf(const std::string& Dir);

} // namespace sarnaby::indexpage
