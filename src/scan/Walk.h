// The recursive walks: one index page per directory, or (for a folder-by-folder browser
// cache) all pages collected into the entry table for one index page at the top.
#pragma once

#include <string>

// Dir is already the current directory; ReturnDir is entered again at the end (empty for
// the top of a walk). True: the walk was ended and every open call must return at once.
bool ScanDirectory(const std::string& Dir, const std::string& ReturnDir);
bool ScanCacheDirectory(const std::string& Dir, const std::string& ReturnDir);
