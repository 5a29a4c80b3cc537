#include "support/TempTree.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sarnaby::test {

namespace fs = std::filesystem;

namespace {

// The first sub-directory of the directory open as DirFd, after every other entry in it was
// removed; empty when none is left.
std::string RemoveFilesUpToASubDirectory(int DirFd) {
    DIR* dir = ::fdopendir(::dup(DirFd));
    if (dir == nullptr) {
        return {};
    }
    ::rewinddir(dir); // the copy shares its position with DirFd, which an earlier pass moved
    std::string subDir;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info {};
        if (name == "." || name == ".." ||
            ::fstatat(DirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            ::unlinkat(DirFd, name.c_str(), 0);
        } else if (subDir.empty()) {
            // Give back every right first, so a test that took some away cannot leave it.
            ::fchmodat(DirFd, name.c_str(), (info.st_mode & 07777) | S_IRWXU, 0);
            subDir = name;
        }
    }
    ::closedir(dir);
    return subDir;
}

// Removes everything in the directory Root, one component at a time, going down and back up
// through "..": a tree deeper than a path can name is removed too, with a few descriptors.
void RemoveContents(const std::string& Root) {
    constexpr int DirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(Root.c_str(), DirFlags);
    std::vector<std::string> below;
    while (fd >= 0) {
        const std::string subDir = RemoveFilesUpToASubDirectory(fd);
        if (subDir.empty() && below.empty()) {
            break;
        }
        int next = -1;
        if (!subDir.empty()) {
            next = ::openat(fd, subDir.c_str(), DirFlags);
            if (next < 0) {
                break; // what is left cannot be reached: left as it is rather than tried forever
            }
            below.push_back(subDir);
        } else {
            next = ::openat(fd, "..", DirFlags);
            if (next >= 0) {
                ::unlinkat(next, below.back().c_str(), AT_REMOVEDIR);
            }
            below.pop_back();
        }
        ::close(fd);
        fd = next;
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

} // namespace

TempTree::TempTree() {
    std::string pattern = (fs::temp_directory_path() / "sarnaby-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    // The system's own spelling, so tests can compare it with the paths the walks report.
    root_ = fs::canonical(pattern).string();
}

TempTree::~TempTree() {
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    RemoveContents(root_);
    ::rmdir(root_.c_str());
}

std::string TempTree::Path(std::string_view relative) const {
    return root_ + "/" + std::string(relative);
}

std::string TempTree::WriteFile(std::string_view relative, std::string_view content) const {
    const std::string path = Path(relative);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

std::string TempTree::MakeDir(std::string_view relative) const {
    const std::string path = Path(relative);
    fs::create_directories(path);
    return path;
}

std::string TempTree::ReadFile(std::string_view relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TempTree::Exists(std::string_view relative) const {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(Path(relative), ignored));
}

} // namespace sarnaby::test
