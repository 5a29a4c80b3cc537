#include "platform/FileSystem.h"

#include "base/Paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsTooLongForOneCall(const char* path) {
    return std::strlen(path) >= PATH_MAX;
}

// The directory that holds a path too long for one system call, reached one component at a
// time, and the path's last component. Fd is -1, with errno set, when it cannot be reached.
class StepwiseParent {
  public:
    explicit StepwiseParent(std::string_view path) {
        const std::size_t slash = path.rfind('/');
        Leaf = std::string(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
        std::string_view dirs = slash == std::string_view::npos ? "" : path.substr(0, slash);
        Fd = ::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        while (Fd >= 0 && !dirs.empty()) {
            const std::size_t end = dirs.find('/');
            const std::string part(dirs.substr(0, end));
            dirs = end == std::string_view::npos ? "" : dirs.substr(end + 1);
            if (!part.empty()) {
                const int next = ::openat(Fd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                const int error = errno;
                ::close(Fd);
                Fd = next;
                errno = error;
            }
        }
    }
    ~StepwiseParent() {
        if (Fd >= 0) {
            ::close(Fd);
        }
    }
    StepwiseParent(const StepwiseParent&) = delete;
    StepwiseParent& operator=(const StepwiseParent&) = delete;

    int Fd = -1;
    std::string Leaf;
};

int RealOpen(const char* path, int flags, mode_t mode) {
    if (!IsTooLongForOneCall(path)) {
        return ::open(path, flags, mode);
    }
    const StepwiseParent parent(path);
    return parent.Fd < 0 ? -1 : ::openat(parent.Fd, parent.Leaf.c_str(), flags, mode);
}

int RealRename(const char* from, const char* to) {
    if (!IsTooLongForOneCall(from) && !IsTooLongForOneCall(to)) {
        return ::rename(from, to);
    }
    const StepwiseParent fromParent(from);
    const StepwiseParent toParent(to);
    if (fromParent.Fd < 0 || toParent.Fd < 0) {
        return -1;
    }
    return ::renameat(fromParent.Fd, fromParent.Leaf.c_str(), toParent.Fd, toParent.Leaf.c_str());
}

int RealUnlink(const char* path) {
    if (!IsTooLongForOneCall(path)) {
        return ::unlink(path);
    }
    const StepwiseParent parent(path);
    return parent.Fd < 0 ? -1 : ::unlinkat(parent.Fd, parent.Leaf.c_str(), 0);
}

const FileSystemCalls RealCalls = {RealOpen,   ::read,     ::write, ::close,
                                   RealRename, RealUnlink, ::fsync};
FileSystemCalls Calls = RealCalls;

// A hidden name beside the target, so a walk of the same directory never lists it.
std::string TemporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return JoinPath(ParentPath(path), "." + LastPathPart(path) + "." + std::to_string(::getpid()) +
                                          "." + std::to_string(counter.fetch_add(1)) + ".tmp");
}

int CreateTemporary(const std::string& path, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TemporaryName(path);
        const int fd = Fs().Open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

} // namespace

FileSystemCalls& Fs() {
    return Calls;
}

void RestoreFileSystemCalls() {
    Calls = RealCalls;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = Fs().Write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view content, bool sync) {
    std::string tempPath;
    const int fd = CreateTemporary(path, tempPath);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, content);
    if (ok && sync) {
        ok = Fs().Fsync(fd) == 0;
    }
    ok = (Fs().Close(fd) == 0) && ok;
    ok = ok && Fs().Rename(tempPath.c_str(), path.c_str()) == 0;
    if (!ok) {
        Fs().Unlink(tempPath.c_str());
    }
    return ok;
}

bool ReadFileInto(const std::string& path, std::string& buffer, std::size_t& length,
                  const std::function<bool(std::string_view chunk)>& Enough) {
    constexpr std::size_t ChunkSize = 65536;
    length = 0;
    const int fd = Fs().Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    try {
        while (ok) {
            if (buffer.size() - length < ChunkSize) {
                buffer.resize(std::max(buffer.size() * 2, length + ChunkSize));
            }
            const ssize_t got = Fs().Read(fd, buffer.data() + length, buffer.size() - length);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            const std::string_view chunk(buffer.data() + length, static_cast<std::size_t>(got));
            length += chunk.size();
            if (Enough(chunk)) {
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // A file too large to hold is a file that cannot be read, and its descriptor is closed.
        ok = false;
    }
    return (Fs().Close(fd) == 0) && ok;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    std::size_t length = 0;
    const bool ok = ReadFileInto(path, content, length, [](std::string_view) { return false; });
    content.resize(length);
    return ok;
}

bool LookUpPath(const std::string& Path, struct stat& Info, bool FollowLinks) {
    if (!IsTooLongForOneCall(Path.c_str())) {
        return (FollowLinks ? ::stat(Path.c_str(), &Info) : ::lstat(Path.c_str(), &Info)) == 0;
    }
    const StepwiseParent parent(Path);
    return parent.Fd >= 0 && ::fstatat(parent.Fd, parent.Leaf.c_str(), &Info,
                                       FollowLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

std::string CanonicalPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    std::string canonical = resolved;
    std::free(resolved);
    return canonical;
}
