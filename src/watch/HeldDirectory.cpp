/*
 * Holds a descriptor on a directory along with the device and inode numbers noted at opening, and
 * later compares them with what the path leads to. Until Open succeeds, Place answers Gone. The
 * descriptor has one owner: a move hands it over and leaves -1 behind, so it is closed once.
 */
#include "watch/HeldDirectory.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace sarnaby::watch {

HeldDirectory::~HeldDirectory() {
    Close();
}

HeldDirectory::HeldDirectory(HeldDirectory&& Other) noexcept
    : path_(std::move(Other.path_)), fd_(std::exchange(Other.fd_, -1)), device_(Other.device_),
      inode_(Other.inode_) {}

HeldDirectory& HeldDirectory::operator=(HeldDirectory&& Other) noexcept {
    // Without this test, moving an object onto itself would close the descriptor it is to keep.
    if (this != &Other) {
        Close();
        path_ = std::move(Other.path_);
        fd_ = std::exchange(Other.fd_, -1);
        device_ = Other.device_;
        inode_ = Other.inode_;
    }
    return *this;
}

void HeldDirectory::Close() {
    if (fd_ >= 0) {
        platform::Fs().Close(fd_);
        fd_ = -1;
    }
}

bool HeldDirectory::Open(const std::string& Path) {
    Close();
    path_ = Path;
    // O_PATH: held, never read, so even a directory that cannot be listed is held.
    fd_ = platform::Fs().Open(Path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        // Close may change errno, and the caller is promised the reason for the failure.
        const int error = errno;
        Close();
        errno = error;
        return false;
    }
    device_ = info.st_dev;
    inode_ = info.st_ino;
    return true;
}

HeldPlace HeldDirectory::Place() const {
    struct stat held {};
    // A deleted directory that is still held open can be examined, but its link count is 0.
    if (fd_ < 0 || (::fstat(fd_, &held) == 0 && held.st_nlink == 0)) {
        return HeldPlace::Gone;
    }
    struct stat there {};
    if (::stat(path_.c_str(), &there) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? HeldPlace::Moved : HeldPlace::Here;
    }
    // The open descriptor keeps the inode in use, so no new directory can have the same number
    // meanwhile.
    return there.st_dev == device_ && there.st_ino == inode_ ? HeldPlace::Here : HeldPlace::Moved;
}

} // namespace sarnaby::watch
