/*
 * Mounts a 1 MB tmpfs in the constructor and detaches it in Unmount or the destructor; a refused
 * mount leaves a reason, not an exception.
 */
#include "support/TmpfsMount.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <utility>

TmpfsMount::TmpfsMount(std::string Dir) : dir_(std::move(Dir)) {
    mounted_ = ::mount("sarnaby-test", dir_.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (!mounted_) {
        error_ = std::string("mount(2) of a tmpfs not permitted here: ") + std::strerror(errno);
    }
}

TmpfsMount::~TmpfsMount() {
    Unmount();
}

void TmpfsMount::Unmount() {
    // Nothing is detached after a refused mount or twice.
    if (mounted_) {
        ::umount2(dir_.c_str(), MNT_DETACH);
        mounted_ = false;
    }
}
