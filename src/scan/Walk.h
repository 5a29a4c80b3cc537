// The walks that index: one index page per directory, or (for a folder-by-folder browser cache)
// all pages collected into the entry table for one index page at the top. Both are the one walk
// of scan/TreeWalk.h with a visitor of their own.
#pragma once

#include <string>

// Dir is already the current directory; ReturnDir is entered again at the end (empty for
// the top of a walk). True: the walk was ended and every open call must return at once.
bool ScanDirectory(const std::string& Dir, const std::string& ReturnDir);
bool ScanCacheDirectory(const std::string& Dir, const std::string& ReturnDir);

// The folder-by-folder cache's last step, once its folders are walked: the pages collected from
// all of them written into the index page of the current directory, the cache's top. A page that
// cannot be written (reported) stops the search.
void WriteCacheIndex();
