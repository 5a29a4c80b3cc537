// Which names in a watched directory can change what a walk writes: the program's own files
// (index pages, search pages and their data, temporaries) never can, so writing them never
// starts another round. A file is the program's by its name and its marker, so a file of the
// user's under one of these names counts as a page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::watch {

struct WatchedNames {
    std::string Mask;                  // the page files' patterns, as the walk has them
    std::vector<std::string> Excludes; // the names the walk leaves out
};

// True when Name is one that the program gives a file of its own: the index page, the search
// page or one of its data files.
bool HasOwnName(const std::string& Name);
// True when the file Name in Dir has one of those names and begins with the marker of the
// program's file of that name. Nothing is reported.
bool IsOwnFile(const std::string& Dir, const std::string& Name);

// True when a change to the entry Name (a directory when IsDir) of the watched directory Dir
// may change the index pages. The file is read for its marker when it has one of the program's
// names.
bool MattersToIndex(const std::string& Dir, const std::string& Name, bool IsDir,
                    const WatchedNames& Names);

} // namespace sarnaby::watch
