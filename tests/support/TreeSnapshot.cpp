/*
 * Walks a directory tree and keeps each entry's size and modification time as text, so two
 * snapshots can be compared as plain maps.
 */
#include "support/TreeSnapshot.h"

#include <filesystem>
#include <sys/stat.h>

namespace sarnaby::test {

std::map<std::string, std::string> TreeSnapshot(const std::string& Root) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        // Nanoseconds are not zero-padded: 120 bytes at 5 s and 7 ns gives "120 5.7".
        entries[entry.path()] = std::to_string(info.st_size) + " " +
                                std::to_string(info.st_mtim.tv_sec) + "." +
                                std::to_string(info.st_mtim.tv_nsec);
    }
    return entries;
}

} // namespace sarnaby::test
