// The walks that index: one index page per directory, or (for a folder-by-folder browser cache)
// all pages collected into the entry table for one index page at the top. Both are the one walk
// of scan/TreeWalk.h with a visitor of their own.
#pragma once

class SearchRun;

// Walk the tree of Run's current directory, which its cursor has entered as the top of a walk.
// True: the walk was ended before its end (a Stop, an index page that could not be written).
bool ScanDirectory(SearchRun& Run);
bool ScanCacheDirectory(SearchRun& Run);

// The folder-by-folder cache's last step, once its folders are walked: the pages collected from
// all of them written into the index page of the current directory, the cache's top. A page that
// cannot be written (reported) stops the search.
void WriteCacheIndex(SearchRun& Run);
