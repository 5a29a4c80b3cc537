// A thin, replaceable layer over the POSIX calls whose failures matter (a refused open, a
// full disk, a failed rename), so tests can make them fail on purpose. The real calls also
// serve paths of PATH_MAX bytes or more, which one system call refuses, by reaching their
// directory one component at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

struct statfs;
struct statx;

namespace sarnaby::platform {

struct FileSystemCalls {
    int (*Open)(const char* path, int flags, mode_t mode);
    ssize_t (*Read)(int fd, void* buffer, size_t size);
    ssize_t (*Write)(int fd, const void* data, size_t size);
    int (*Close)(int fd);
    int (*Rename)(const char* from, const char* to);
    int (*Unlink)(const char* path);
    int (*Fsync)(int fd);
    // The directory-relative calls of the atomic write.
    int (*OpenAt)(int dirFd, const char* path, int flags, mode_t mode);
    int (*LinkAt)(int fromDirFd, const char* from, int toDirFd, const char* to, int flags);
    int (*RenameAt)(int fromDirFd, const char* from, int toDirFd, const char* to);
    int (*UnlinkAt)(int dirFd, const char* path, int flags);
    int (*Statfs)(const char* path, struct statfs* info);
    // The watch's inotify calls; its events are read through Read.
    int (*InotifyInit)(int flags);
    int (*InotifyAddWatch)(int fd, const char* path, uint32_t mask);
    int (*InotifyRemoveWatch)(int fd, int wd);
    // The walk's look at each sub-directory: is it a mount point?
    int (*Statx)(int dirFd, const char* path, int flags, unsigned int mask, struct statx* info);
};

// The calls in use. Tests may replace entries; RestoreFileSystemCalls puts the real ones back.
FileSystemCalls& Fs();
void RestoreFileSystemCalls();

// Opens name in the directory dirFd through Fs().OpenAt, or the path name through Fs().Open
// when dirFd is AT_FDCWD (so a path of any length is served).
int OpenIn(int dirFd, const std::string& name, int flags, mode_t mode = 0);

// Writes all of data to fd, going on after short writes and interrupts.
bool WriteAll(int fd, std::string_view data);

// Replaces the file at path with content so that no reader ever sees a cut file: an unnamed
// temporary file in the same directory (a named one where the file system has none) is written,
// with sync flushed to the disk, given the old file's mode (and, when running as root, its owner
// and group), linked under a hidden temporary name and renamed over path. The temporary name
// carries the host name and the process id, so a later walk can tell a stale one
// (RemoveStaleTemporaryFilesAt). On failure no temporary file is left and path is as it was.
bool WriteFileAtomically(const std::string& path, std::string_view content, bool sync = false);
// The same for the file Name in the directory open as dirFd, for paths too long to name whole.
bool WriteFileAtomicallyAt(int dirFd, const std::string& name, std::string_view content,
                           bool sync = false);

// True when Path lies on a file system that other hosts may share (NFS, SMB, AFS, Ceph, Coda,
// 9P): there, one host cannot see another's shared memory, and only file locks keep writers
// apart. False when it is local or cannot be told.
bool IsOnNetworkFileSystem(const std::string& Path);

// True when Name has the shape of a temporary name of the atomic write (hidden, ".tmp"): a
// candidate for StaleTemporaryFilesAt, which alone tells whether it is ours.
bool MayBeTemporaryName(std::string_view Name);

// Of the files Names in the directory open as dirFd, the temporary files of the atomic write of
// a file whose name IsOurTarget accepts that this host's processes left and that no running
// process owns any more (a run killed during a write): exactly ".<target>.<host>.<pid>.<n>.tmp".
// Temporary files of other hosts on a shared drive, and every other name, are not among them.
std::vector<std::string>
StaleTemporaryFilesAt(int dirFd, const std::vector<std::string>& Names,
                      const std::function<bool(std::string_view Target)>& IsOurTarget);

// The sub-directory Name of the directory open as dirFd, opened through Fs().OpenAt and never
// through a link; "." and ".." are refused (EINVAL). -1, with errno set, when it cannot be opened.
int OpenSubDirectory(int dirFd, const std::string& Name);

// The directory Path (relative, names joined by '/') below the directory open as dirFd, opened
// one name at a time by OpenSubDirectory, so it cannot lead outside the tree below dirFd. The
// empty path gives a new descriptor of dirFd itself. -1, with errno set, when it cannot be
// opened; the caller closes the result.
int OpenDirectoryBelow(int dirFd, std::string_view Path);

// The first read of ReadFileChunksAt is this small, as most readers stop early; a buffer of this
// size on the stack serves a reader that needs only the start of a file, or reads one rarely.
constexpr std::size_t FirstReadSize = 16 * 1024;

// Reads the regular file name in the directory dirFd (a path when dirFd is AT_FDCWD) from
// its start, chunk after chunk, giving each to Take until Take returns false or the file ends.
// Each chunk is read into Buffer (a ReadBuffer's bytes, say), whose size bounds it: memory does
// not depend on the size of the file, and nothing is allocated. Only a regular file is read: it is
// opened without blocking (with extraFlags added, O_NOFOLLOW say) and checked before the first
// read, so a FIFO or device is never waited on. Returns 0, or the system's error number of what
// failed: ENOENT when it does not exist, EISDIR or ENODEV when it is not a regular file.
// Info, when given, receives the status of the file opened. The file ends where its status
// says, when that is more than 0 bytes (no read is spent on finding the end).
int ReadFileChunksAt(int dirFd, const std::string& name, int extraFlags, std::span<char> Buffer,
                     const std::function<bool(std::string_view chunk)>& Take,
                     struct stat* Info = nullptr);

// Reads the whole regular file at path into content. False, with errno set, when it cannot be
// opened or read, or when it is not a regular file (a FIFO or device is never opened for reading).
bool ReadWholeFile(const std::string& path, std::string& content);
// The same for the file name in the directory dirFd (a path when AT_FDCWD), opened with
// extraFlags added.
bool ReadWholeFileAt(int dirFd, const std::string& name, int extraFlags, std::string& content);
// True when the regular file name in the directory dirFd (opened with extraFlags added) holds
// exactly Text from its byte From on (the bytes before it are passed over). The file is compared
// chunk by chunk and never held whole; one that cannot be read holds nothing.
bool FileHoldsTextAt(int dirFd, const std::string& name, int extraFlags, std::string_view Text,
                     std::size_t From = 0);

// Path as the system reports it: absolute (a relative Path is taken from the working
// directory), with links, ".", ".." and doubled '/' resolved. The empty text when Path names
// nothing that exists.
std::string CanonicalPath(const std::string& path);

} // namespace sarnaby::platform
