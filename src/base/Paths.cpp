/*
 * Cuts and joins paths purely as text, without asking the file system, so "..", "." and links are
 * not resolved.
 */
#include "base/Paths.h"

namespace sarnaby::base {

std::string LastPathPart(const std::string& Path) {
    const std::string::size_type slash = Path.rfind('/');
    if (slash == std::string::npos || slash + 1 == Path.size()) {
        return Path;
    }
    return Path.substr(slash + 1);
}

std::string JoinPath(const std::string& Dir, std::string_view Name) {
    std::string path = Dir;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += Name;
    return path;
}

std::string ParentPath(const std::string& Path) {
    const std::string::size_type slash = Path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : Path.substr(0, slash);
}

std::string WithoutTrailingSlash(std::string Path) {
    while (Path.size() > 1 && Path.back() == '/') {
        Path.pop_back();
    }
    return Path;
}

std::string_view PathInside(std::string_view Path, std::string_view Dir) {
    // The root is itself the '/' to skip; for "/a/b" in "/a", 3 characters go and "b" is left.
    // When Path is Dir, skipped exceeds its size, and the test below keeps substr from throwing.
    const std::size_t skipped = Dir == "/" ? 1 : Dir.size() + 1;
    return skipped >= Path.size() ? std::string_view{} : Path.substr(skipped);
}

bool IsInsideDirectory(std::string_view Path, std::string_view Dir) {
    if (Dir == "/") {
        return !Path.empty() && Path.front() == '/';
    }
    // A common beginning is not enough: "/ab" starts with "/a" but has 'b' where a '/' must
    // follow.
    return !Dir.empty() && Path.substr(0, Dir.size()) == Dir &&
           (Path.size() == Dir.size() || Path[Dir.size()] == '/');
}

} // namespace sarnaby::base
