#include "support/FileSystemFaults.h"

#include "base/Mutex.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace sarnaby::test {

using base::Mutex, base::MutexLock;
using platform::Fs;

namespace {

Mutex OpenedMutex; // pages are opened on worker threads
std::function<bool(const std::string&)> RefuseOpen GUARDED_BY(OpenedMutex);
std::vector<std::string> Opened GUARDED_BY(OpenedMutex);
long PretendedFileSystemType = 0;

// True, recording path, when the open is to be refused.
bool Refused(const std::string& path) {
    const MutexLock lock(OpenedMutex);
    Opened.push_back(path);
    if (RefuseOpen && RefuseOpen(path)) {
        errno = EACCES;
        return true;
    }
    return false;
}

int WatchedOpen(const char* path, int flags, mode_t mode) {
    return Refused(path) ? -1 : ::open(path, flags, mode);
}

// The full path of name in the directory open as dirFd.
std::string PathAt(int dirFd, const char* name) {
    char dir[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
    const ssize_t length = ::readlink(link.c_str(), dir, sizeof dir - 1);
    const std::string dirPath(dir, length > 0 ? static_cast<std::size_t>(length) : 0);
    return dirPath == "/" ? "/" + std::string(name) : dirPath + "/" + name;
}

// Only opens for reading are watched: the atomic write's temporary files are not.
int WatchedOpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    const bool reading = (flags & O_CREAT) == 0 && (flags & O_TMPFILE) != O_TMPFILE;
    if (reading && dirFd != AT_FDCWD && Refused(PathAt(dirFd, name))) {
        return -1;
    }
    return ::openat(dirFd, name, flags, mode);
}

} // namespace

void WatchOpens(std::function<bool(const std::string& path)> Refuse) {
    {
        const MutexLock lock(OpenedMutex);
        RefuseOpen = std::move(Refuse);
        Opened.clear();
    }
    Fs().Open = WatchedOpen;
    Fs().OpenAt = WatchedOpenAt;
}

std::vector<std::string> OpenedPaths() {
    const MutexLock lock(OpenedMutex);
    return Opened;
}

void PretendFileSystemType(long Type) {
    PretendedFileSystemType = Type;
    Fs().Statfs = [](const char*, struct statfs* info) {
        *info = {};
        info->f_type = PretendedFileSystemType;
        return 0;
    };
}

} // namespace sarnaby::test
