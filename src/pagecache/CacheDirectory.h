// Where the page cache lives, and making that directory when it is missing.
#pragma once

#include <string>

namespace sarnaby::pagecache {

// The page cache's directory: $SARNABY_CACHE_DIR when set, else $XDG_CACHE_HOME/sarnaby (an
// XDG_CACHE_HOME that is not absolute is ignored, as the XDG rules say), else
// ~/.cache/sarnaby, the home taken from $HOME or else from the user database. The empty text
// when there is no home to be found. Nothing is created.
std::string PageCacheDirectory();

// Creates the directory path and its missing parents, each private to the user (mode 0700).
// The empty text when path is a directory afterwards, otherwise why it is not, as
// "<path>: <system error>".
std::string MakeCacheDirectory(const std::string& path);

} // namespace sarnaby::pagecache
