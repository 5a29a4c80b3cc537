#include "platform/FileSystem.h"

#include "base/Paths.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <linux/magic.h>
#include <new>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace sarnaby::platform {

using base::JoinPath, base::LastPathPart, base::ParentPath;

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

int RealOpenAt(int dirFd, const char* path, int flags, mode_t mode) {
    return ::openat(dirFd, path, flags, mode);
}

const FileSystemCalls RealCalls = {RealOpen,
                                   ::read,
                                   ::write,
                                   ::close,
                                   RealRename,
                                   RealUnlink,
                                   ::fsync,
                                   RealOpenAt,
                                   ::linkat,
                                   ::renameat,
                                   ::unlinkat,
                                   ::statfs,
                                   ::inotify_init1,
                                   ::inotify_add_watch,
                                   ::inotify_rm_watch,
                                   ::statx};
FileSystemCalls Calls = RealCalls;

constexpr std::string_view TemporarySuffix = ".tmp";
constexpr int MaxNameAttempts = 100;

// What makes the names of this process's temporary files its own: the host name, read once
// (every atomic write names one), and a number that no two of its writes share.
struct TemporaryNaming {
    const std::string HostName = ReadHostName();
    std::atomic<unsigned> Counter{0};

    static std::string ReadHostName() {
        char buffer[256] = {};
        if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0') {
            return "localhost";
        }
        return buffer;
    }
};

TemporaryNaming& Naming() {
    static TemporaryNaming naming;
    return naming;
}

// A hidden name beside the target, so a walk of the same directory never lists it:
// ".<name>.<host>.<pid>.<n>.tmp". Host and process tell a later run whether it is stale.
std::string TemporaryName(const std::string& name) {
    std::string leaf;
    for (const std::string& part :
         {LastPathPart(name), Naming().HostName, std::to_string(::getpid()),
          std::to_string(Naming().Counter.fetch_add(1))}) {
        leaf.append(".").append(part);
    }
    leaf.append(TemporarySuffix);
    return JoinPath(ParentPath(name), leaf);
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id and target in a temporary name that this host's atomic write makes,
// exactly ".<target>.<host>.<pid>.<n>.tmp"; pid 0 for any other name, which may well be the
// user's.
struct TemporaryOwner {
    pid_t Pid = 0;
    std::string_view Target;
};

TemporaryOwner OwnerOfTemporaryName(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(TemporarySuffix)) {
        return {};
    }
    name = name.substr(1, name.size() - 1 - TemporarySuffix.size());
    const std::size_t counterDot = name.rfind('.');
    if (counterDot == std::string_view::npos || !AllDigits(name.substr(counterDot + 1))) {
        return {};
    }
    name = name.substr(0, counterDot);
    const std::size_t pidDot = name.rfind('.');
    const std::string_view pid =
        pidDot == std::string_view::npos ? std::string_view() : name.substr(pidDot + 1);
    if (!AllDigits(pid) || pid.size() > 9) {
        return {};
    }
    name = name.substr(0, pidDot);
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + std::string at -O2.
    std::string hostEnd = ".";
    hostEnd.append(Naming().HostName);
    if (!name.ends_with(hostEnd) || name.size() == hostEnd.size()) {
        return {};
    }
    return {static_cast<pid_t>(std::stol(std::string(pid))),
            name.substr(0, name.size() - hostEnd.size())};
}

bool IsProcessRunning(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The path calls for a path relative to the working directory, so tests that replace them
// reach the path-based writes as well.
int RenameIn(int dirFd, const std::string& from, const std::string& to) {
    return dirFd == AT_FDCWD ? Fs().Rename(from.c_str(), to.c_str())
                             : Fs().RenameAt(dirFd, from.c_str(), dirFd, to.c_str());
}

void UnlinkKeepingErrno(int dirFd, const std::string& name) {
    const int error = errno;
    dirFd == AT_FDCWD ? Fs().Unlink(name.c_str()) : Fs().UnlinkAt(dirFd, name.c_str(), 0);
    errno = error;
}

int CreateNamedTemporary(int dirFd, const std::string& name, std::string& tempName) {
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        tempName = TemporaryName(name);
        const int fd =
            Fs().OpenAt(dirFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0) {
                tempName.clear();
            }
            return fd;
        }
    }
    tempName.clear();
    return -1;
}

// Gives the unnamed file fd its temporary name in the directory; tempName is set on success.
bool LinkUnnamedTemporary(int fd, int dirFd, const std::string& name, std::string& tempName) {
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        const std::string candidate = TemporaryName(name);
        int linked =
            Fs().LinkAt(AT_FDCWD, procPath.c_str(), dirFd, candidate.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) { // no /proc mounted
            linked = Fs().LinkAt(fd, "", dirFd, candidate.c_str(), AT_EMPTY_PATH);
        }
        if (linked == 0) {
            tempName = candidate;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// The permission bits of the file it replaces, and its owner and group where the program may
// give them. Never setuid, setgid or sticky: a rewritten page is no program.
void KeepAttributes(int fd, const std::optional<struct stat>& old) {
    if (!old) {
        return;
    }
    if (::geteuid() == 0) {
        [[maybe_unused]] const int owned = ::fchown(fd, old->st_uid, old->st_gid);
    }
    ::fchmod(fd, old->st_mode & 0777);
}

// The status of the regular file name itself; a link's target lends nothing to the new file.
std::optional<struct stat> ExistingFileInfo(int dirFd, const std::string& name) {
    struct stat info {};
    if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
        return info;
    }
    return std::nullopt;
}

// The one atomic write: name is a path (dirFd AT_FDCWD) or a name in the directory dirFd.
bool WriteAtomically(int dirFd, const std::string& name, std::string_view content, bool sync) {
    const std::optional<struct stat> old = ExistingFileInfo(dirFd, name);
    std::string tempName;
    int fd = Fs().OpenAt(dirFd, ParentPath(name).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed = fd >= 0;
    if (!unnamed) { // a file system without unnamed files (NFS, CIFS)
        fd = CreateNamedTemporary(dirFd, name, tempName);
        if (fd < 0) {
            return false;
        }
    }
    bool ok = WriteAll(fd, content) && (!sync || Fs().Fsync(fd) == 0);
    KeepAttributes(fd, old);
    ok = ok && (!unnamed || LinkUnnamedTemporary(fd, dirFd, name, tempName));
    ok = (Fs().Close(fd) == 0) && ok;
    ok = ok && RenameIn(dirFd, tempName, name) == 0;
    if (!ok && !tempName.empty()) {
        UnlinkKeepingErrno(dirFd, tempName);
    }
    return ok;
}

bool IsStaleTemporaryFile(int dirFd, const char* name,
                          const std::function<bool(std::string_view)>& IsOurTarget) {
    const TemporaryOwner owner = OwnerOfTemporaryName(name);
    struct stat info {};
    return owner.Pid > 0 && IsOurTarget(owner.Target) && !IsProcessRunning(owner.Pid) &&
           ::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

} // namespace

FileSystemCalls& Fs() {
    return Calls;
}

void RestoreFileSystemCalls() {
    Calls = RealCalls;
}

bool IsOnNetworkFileSystem(const std::string& Path) {
    // The types statfs reports (linux/magic.h).
    static constexpr std::uint32_t NetworkTypes[] = {
        NFS_SUPER_MAGIC, SMB_SUPER_MAGIC,  CIFS_SUPER_MAGIC, SMB2_SUPER_MAGIC,
        AFS_SUPER_MAGIC, CEPH_SUPER_MAGIC, CODA_SUPER_MAGIC, V9FS_MAGIC};
    struct statfs info {};
    if (Fs().Statfs(Path.c_str(), &info) != 0) {
        return false;
    }
    const auto type = static_cast<std::uint32_t>(info.f_type);
    return std::find(std::begin(NetworkTypes), std::end(NetworkTypes), type) !=
           std::end(NetworkTypes);
}

int OpenIn(int dirFd, const std::string& name, int flags, mode_t mode) {
    return dirFd == AT_FDCWD ? Fs().Open(name.c_str(), flags, mode)
                             : Fs().OpenAt(dirFd, name.c_str(), flags, mode);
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
    if (!IsTooLongForOneCall(path.c_str())) {
        return WriteAtomically(AT_FDCWD, path, content, sync);
    }
    const StepwiseParent parent(path);
    return parent.Fd >= 0 && WriteAtomically(parent.Fd, parent.Leaf, content, sync);
}

bool WriteFileAtomicallyAt(int dirFd, const std::string& name, std::string_view content,
                           bool sync) {
    return WriteAtomically(dirFd, name, content, sync);
}

bool MayBeTemporaryName(std::string_view Name) {
    return Name.starts_with('.') && Name.ends_with(TemporarySuffix);
}

std::vector<std::string>
StaleTemporaryFilesAt(int dirFd, const std::vector<std::string>& Names,
                      const std::function<bool(std::string_view Target)>& IsOurTarget) {
    std::vector<std::string> stale;
    std::ranges::copy_if(Names, std::back_inserter(stale), [&](const std::string& name) {
        return IsStaleTemporaryFile(dirFd, name.c_str(), IsOurTarget);
    });
    return stale;
}

int OpenSubDirectory(int dirFd, const std::string& Name) {
    if (Name == "." || Name == "..") {
        errno = EINVAL;
        return -1;
    }
    return Fs().OpenAt(dirFd, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
}

int OpenDirectoryBelow(int dirFd, std::string_view Path) {
    int fd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    while (fd >= 0 && !Path.empty()) {
        const std::size_t slash = Path.find('/');
        const std::string name(Path.substr(0, slash));
        Path = slash == std::string_view::npos ? std::string_view{} : Path.substr(slash + 1);
        if (name.empty()) {
            continue;
        }
        const int next = OpenSubDirectory(fd, name);
        const int error = errno;
        Fs().Close(fd);
        fd = next;
        errno = error;
    }
    return fd;
}

int ReadFileChunksAt(int dirFd, const std::string& name, int extraFlags, std::span<char> Buffer,
                     const std::function<bool(std::string_view chunk)>& Take, struct stat* Info) {
    const int fd = OpenIn(dirFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | extraFlags);
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (error == 0 && !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : ENODEV; // the reason a report gives
    }
    if (Info != nullptr) {
        *Info = info;
    }
    try {
        // A file that goes on past the first read is read in chunks as large as the buffer,
        // which saves system calls on big files.
        const auto size = static_cast<std::size_t>(info.st_size);
        std::size_t total = 0;
        for (std::size_t wanted = std::min(FirstReadSize, Buffer.size());
             error == 0 && (size == 0 || total < size); wanted = Buffer.size()) {
            const ssize_t got = Fs().Read(fd, Buffer.data(), wanted);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                error = errno;
            }
            if (got <= 0 || !Take(std::string_view(Buffer.data(), static_cast<std::size_t>(got)))) {
                break;
            }
            total += static_cast<std::size_t>(got);
        }
    } catch (const std::bad_alloc&) {
        // A file too large to hold is a file that cannot be read, and its descriptor is closed.
        error = ENOMEM;
    }
    if (Fs().Close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    return ReadWholeFileAt(AT_FDCWD, path, 0, content);
}

bool ReadWholeFileAt(int dirFd, const std::string& name, int extraFlags, std::string& content) {
    content.clear();
    // On the stack: these files are read by threads that keep no ReadBuffer.
    std::array<char, FirstReadSize> buffer;
    const int error =
        ReadFileChunksAt(dirFd, name, extraFlags, buffer, [&](std::string_view chunk) {
            content += chunk;
            return true;
        });
    errno = error;
    return error == 0;
}

bool FileHoldsTextAt(int dirFd, const std::string& name, int extraFlags, std::string_view Text,
                     std::size_t From) {
    std::array<char, FirstReadSize> buffer;
    std::size_t skipped = 0;
    std::size_t compared = 0;
    bool same = true;
    const int error =
        ReadFileChunksAt(dirFd, name, extraFlags, buffer, [&](std::string_view chunk) {
            const std::size_t skip = std::min(From - skipped, chunk.size());
            skipped += skip;
            chunk.remove_prefix(skip);
            same = Text.substr(compared, chunk.size()) == chunk;
            compared += chunk.size();
            return same;
        });
    return error == 0 && same && skipped == From && compared == Text.size();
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

} // namespace sarnaby::platform
