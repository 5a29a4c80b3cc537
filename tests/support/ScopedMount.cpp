/*
 * Mounts in the constructor, either a tmpfs of 1 MB or a bind mount, and detaches in Unmount,
 * which the destructor calls too. A refusal does not throw: it leaves mounted_ false and the
 * reason in failure_.
 */
#include "support/ScopedMount.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <utility>

namespace sarnaby::test {

ScopedMount::ScopedMount(std::string Point, const std::string& BindFrom, bool ReadOnly)
    : point_(std::move(Point)) {
    const int result = BindFrom.empty()
                           ? ::mount("none", point_.c_str(), "tmpfs", 0, "size=1m")
                           : ::mount(BindFrom.c_str(), point_.c_str(), nullptr, MS_BIND, nullptr);
    mounted_ = result == 0;
    if (!mounted_) {
        failure_ = "mount(2) of " + point_ + " is not permitted here: " + std::strerror(errno);
        return;
    }
    // A bind mount is made read-only by mounting it again.
    if (ReadOnly &&
        ::mount(nullptr, point_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        failure_ =
            "a read-only mount of " + point_ + " is not permitted here: " + std::strerror(errno);
        // A writable mount must not pass for a read-only one, so it is taken away again; Mounted()
        // is then false and failure_ keeps the reason.
        Unmount();
    }
}

ScopedMount::~ScopedMount() {
    Unmount();
}

void ScopedMount::Unmount() {
    // Makes a second call do nothing; another umount2 could detach a mount lying beneath this one.
    if (mounted_) {
        ::umount2(point_.c_str(), MNT_DETACH); // at once, even while something still uses it
        mounted_ = false;
    }
}

} // namespace sarnaby::test
