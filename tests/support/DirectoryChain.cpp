/*
 * Names and walks chains of nested directories, opening each level relative to the one above and
 * then closing that one, so depth does not use up descriptors.
 */
#include "support/DirectoryChain.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sarnaby::test {

std::string ChainPath(int Levels) {
    std::string path;
    for (int level = 0; level < Levels; ++level) {
        // Three levels give "d/d/d", none an empty path.
        path += level == 0 ? "d" : "/d";
    }
    return path;
}

void ForEachLevelOfChain(const std::string& Top, int Depth, bool Make,
                         const std::function<void(int Level, int Fd)>& Visit) {
    int fd = ::open(Top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 1; level <= Depth && fd >= 0; ++level) {
        if (Make) {
            EXPECT_EQ(::mkdirat(fd, "d", 0755), 0) << level;
        }
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        EXPECT_GE(next, 0) << level;
        ::close(fd);
        fd = next;
        if (fd >= 0) {
            // The walk closes this descriptor itself, so Visit must neither close nor keep it.
            Visit(level, fd);
        }
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

} // namespace sarnaby::test
