#include "support/FileSystemFaults.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>

namespace {

std::function<bool(const std::string&)> RefuseOpen;
std::vector<std::string> Opened;

int WatchedOpen(const char* path, int flags, mode_t mode) {
    Opened.emplace_back(path);
    if (RefuseOpen && RefuseOpen(path)) {
        errno = EACCES;
        return -1;
    }
    return ::open(path, flags, mode);
}

} // namespace

void WatchOpens(std::function<bool(const std::string& path)> Refuse) {
    RefuseOpen = std::move(Refuse);
    Opened.clear();
    Fs().Open = WatchedOpen;
}

const std::vector<std::string>& OpenedPaths() {
    return Opened;
}
