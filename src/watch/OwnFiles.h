// Which names in a watched directory can change what a walk writes: the program's own files
// (index pages, search pages and their data, temporaries) never can, so writing them never
// starts another round.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct WatchedNames {
    std::string Mask;                  // the page files' patterns, as the walk has them
    std::vector<std::string> Excludes; // the names the walk leaves out
};

// True when a change to the entry Name (a directory when IsDir) of the watched directory Dir
// may change the index pages.
bool MattersToIndex(const std::string& Dir, const std::string& Name, bool IsDir,
                    const WatchedNames& Names);
