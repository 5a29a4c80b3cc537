#include "searchpage/SearchFiles.h"

#include "platform/FileSystem.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

std::string SearchDataFileName(int Number) {
    return "_search" + std::to_string(Number) + ".js";
}

bool IsOurFileAt(int DirFd, const std::string& Name, std::string_view Head) {
    std::array<char, FirstReadSize> buffer;
    std::string start;
    const int error =
        ReadFileChunksAt(DirFd, Name, O_NOFOLLOW, buffer, [&](std::string_view Chunk) {
            start.append(Chunk.substr(0, Head.size() - start.size()));
            return start.size() < Head.size();
        });
    return error == 0 && start == Head;
}

FileWrite WriteOurFileAt(int DirFd, const std::string& Name, std::string_view Head,
                         std::string_view Text) {
    struct stat info {};
    if (::fstatat(DirFd, Name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!IsOurFileAt(DirFd, Name, Head)) {
            return FileWrite::Refused;
        }
        std::string old;
        if (static_cast<std::size_t>(info.st_size) == Text.size() &&
            ReadWholeFileAt(DirFd, Name, O_NOFOLLOW, old) && old == Text) {
            return FileWrite::Unchanged;
        }
    }
    return WriteFileAtomicallyAt(DirFd, Name, Text) ? FileWrite::Written : FileWrite::Failed;
}

int RemoveSearchDataFrom(int DirFd, int FirstNumber) {
    int removed = 0;
    for (int number = FirstNumber;; ++number) {
        const std::string name = SearchDataFileName(number);
        struct stat info {};
        if (::fstatat(DirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return removed;
        }
        if (IsOurFileAt(DirFd, name, SearchDataHead) &&
            Fs().UnlinkAt(DirFd, name.c_str(), 0) == 0) {
            ++removed;
        }
    }
}

int RemoveSearchPageAt(int DirFd) {
    const std::string page(SearchPageFileName);
    if (!IsOurFileAt(DirFd, page, SearchPageHead)) {
        return 0;
    }
    if (Fs().UnlinkAt(DirFd, page.c_str(), 0) != 0) {
        return -1;
    }
    RemoveSearchDataFrom(DirFd, 1);
    return 1;
}
