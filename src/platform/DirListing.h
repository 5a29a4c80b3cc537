// Reading a directory: one pass that yields both its sub-directories and its files.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::platform {

struct DirListing {
    std::vector<std::string> SubDirs;     // real directories, never links to them
    std::vector<std::string> Files;       // regular files, or links to regular files
    std::vector<std::string> Temporaries; // hidden names shaped like atomic writes' temporaries
};

// True when Path names a directory (or a link to one) that exists.
bool IsExistingDirectory(const std::string& Path);

// Names that begin with '.' are hidden ("." and ".." among them).
inline bool IsHiddenName(std::string_view Name) {
    return !Name.empty() && Name.front() == '.';
}

// Sorts sub-directory names in the order the walks and the directory list use: through the
// locale's collation of their copies with a to z upper-cased, names equal there by byte value.
void SortSubDirNames(std::vector<std::string>& Names);

// Reads the directory open as DirFd from its start into Listing, unsorted (DirFd stays open and
// usable; only its read position moves). Hidden entries are left out, but for the temporary names
// of this host's atomic writes, which a killed run may have left; a file is kept only when
// WantsFile accepts its name, which is asked before the file is looked up. Entries are looked
// up (fstatat) only when they are links or the directory does not tell their kind. A FIFO,
// socket or device is never kept. False, with Listing emptied, when it cannot be read.
bool ReadDirListing(int DirFd, const std::function<bool(std::string_view)>& WantsFile,
                    DirListing& Listing);

} // namespace sarnaby::platform
