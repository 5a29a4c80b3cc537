#include "watch/DirectoryWatches.h"

#include "base/Paths.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <sys/inotify.h>
#include <vector>

namespace sarnaby::watch {

using base::IsInsideDirectory;
using platform::Fs;

namespace {

// What changes a directory's index page or the watches: its entries come and go, are written
// or change their times or permissions, and it goes itself. A time set alone tells IN_MODIFY
// (both times, as touch sets them, or a chmod: IN_ATTRIB); the kernel folds a run of writes
// to one file into one event. IN_EXCL_UNLINK: a deleted file still open tells nothing more.
constexpr uint32_t WatchedEvents = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                   IN_EXCL_UNLINK;

} // namespace

DirectoryWatches::~DirectoryWatches() {
    Close();
}

bool DirectoryWatches::Open() {
    Close();
    fd_ = Fs().InotifyInit(IN_NONBLOCK | IN_CLOEXEC);
    return fd_ >= 0;
}

void DirectoryWatches::Close() {
    if (fd_ >= 0) {
        Fs().Close(fd_); // lets go of all its watches at once
        fd_ = -1;
    }
    paths_.clear();
}

WatchAdd DirectoryWatches::Add(const std::string& Dir) {
    if (fd_ < 0) {
        return WatchAdd::Failed;
    }
    // Never through a link: the walk enters none.
    const int wd =
        Fs().InotifyAddWatch(fd_, Dir.c_str(), WatchedEvents | IN_DONT_FOLLOW | IN_ONLYDIR);
    if (wd < 0) {
        return errno == ENOSPC ? WatchAdd::OutOfWatches : WatchAdd::Failed;
    }
    paths_[wd] = Dir; // the same directory gives the same descriptor: its path is renewed
    return WatchAdd::Watched;
}

const std::string* DirectoryWatches::PathOf(int Wd) const {
    const auto found = paths_.find(Wd);
    return found != paths_.end() ? &found->second : nullptr;
}

void DirectoryWatches::Forget(int Wd) {
    paths_.erase(Wd);
}

void DirectoryWatches::Moved(const std::string& From, const std::string& To) {
    for (auto& [wd, path] : paths_) {
        if (IsInsideDirectory(path, From)) {
            path = To + path.substr(From.size());
        }
    }
}

void DirectoryWatches::RemoveTree(const std::string& Dir) {
    std::vector<int> removed;
    for (const auto& [wd, path] : paths_) {
        if (IsInsideDirectory(path, Dir)) {
            removed.push_back(wd);
        }
    }
    for (const int wd : removed) {
        Fs().InotifyRemoveWatch(fd_, wd);
        paths_.erase(wd);
    }
}

} // namespace sarnaby::watch
