#include "platform/OpenFileLimit.h"

#include <dirent.h>
#include <limits>
#include <sys/resource.h>

namespace sarnaby::platform {

namespace {

// The descriptors open, this one's own listing of them left out; 3 (the standard streams) when
// they cannot be listed.
long OpenDescriptors() {
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr) {
        return 3;
    }
    long count = -1; // the listing's own
    while (const dirent* entry = ::readdir(fds)) {
        count += entry->d_name[0] != '.';
    }
    ::closedir(fds);
    return count;
}

} // namespace

void RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) {
        return;
    }
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit); // refused (a hard limit past the system's): kept as it was
}

long FreeDescriptors() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > static_cast<rlim_t>(std::numeric_limits<long>::max())) {
        return std::numeric_limits<long>::max();
    }
    return static_cast<long>(limit.rlim_cur) - OpenDescriptors();
}

} // namespace sarnaby::platform
