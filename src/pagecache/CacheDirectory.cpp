/*
 * Works out where the page cache lives from the environment, then the user database, and creates a
 * directory path on request. Choosing touches no files. Creating reports failure as text, so an
 * empty result means success there but "no home found" when choosing.
 */
#include "pagecache/CacheDirectory.h"

#include "base/Messages.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sarnaby::pagecache {

namespace Msg = base::Msg;
using base::GetMsg;

namespace {

// The variable's value, or the empty text when it is unset.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string UserHome() {
    // A HOME that is set but empty counts as unset.
    if (std::string home = Environment("HOME"); !home.empty()) {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? std::string(user->pw_dir) : std::string();
}

bool IsDirectory(const std::string& path) {
    // stat follows symbolic links, so a link to a directory passes.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::string PageCacheDirectory() {
    if (std::string chosen = Environment("SARNABY_CACHE_DIR"); !chosen.empty()) {
        return chosen;
    }
    if (const std::string xdg = Environment("XDG_CACHE_HOME"); xdg.starts_with('/')) {
        return xdg + "/sarnaby";
    }
    const std::string home = UserHome();
    return home.empty() ? std::string() : home + "/.cache/sarnaby";
}

std::string MakeCacheDirectory(const std::string& path) {
    // Every prefix that ends before a '/', then the whole path; existing ones are passed by.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        // For "/a/b" this gives "/a", then "/a/b"; searching from index 1 skips the root's slash,
        // which would give an empty prefix.
        const std::string prefix = path.substr(0, end);
        if (::mkdir(prefix.c_str(), 0700) != 0) {
            // Saved first, because the stat in IsDirectory may overwrite errno.
            const int error = errno;
            if (!IsDirectory(prefix)) {
                // EEXIST here means a non-directory holds the name, so "not a directory" is
                // reported instead.
                return GetMsg(Msg::ReportLine, prefix,
                              std::strerror(error == EEXIST ? ENOTDIR : error));
            }
        }
        if (end == std::string::npos) {
            return {};
        }
    }
}

} // namespace sarnaby::pagecache
