/*
 * Checks reading, comparing, writing and the search for leftover temporaries on real files in a
 * temporary tree. The tested code reaches the system through the set of calls that Fs() gives out.
 * A test assigns its own function to one of them, and RestoreFileSystemCalls puts the real ones
 * back. These functions either fail as the system would, with errno set and -1 returned, or note
 * what they see in a global and pass the call on. The calls and those globals belong to the whole
 * process, so a test sets or clears what it uses before the write it wants to observe.
 */
#include "platform/FileSystem.h"
#include "platform/ReadBuffer.h"
#include "support/ChildProgram.h"
#include "support/FileSystemFaults.h"
#include "support/TempTree.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <span>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace sarnaby::platform;
using sarnaby::test::EndedProcessId, sarnaby::test::PretendFileSystemType, sarnaby::test::TempTree;

namespace {

ssize_t FailingWrite(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

// Writes half of what it is given, then the disk is full.
ssize_t ShortThenFullWrite(int fd, const void* data, size_t size) {
    // Flips on each call. Given 10000 bytes, the first call writes 5000 and reports that, and the
    // call for the rest fails. After such a pair the flag is false again, so the next use starts
    // with a short write too.
    static bool wroteOnce = false;
    wroteOnce = !wroteOnce;
    if (!wroteOnce) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size / 2);
}

int FailingRename(const char*, const char*) {
    errno = EXDEV;
    return -1;
}

int FailingClose(int fd) {
    ::close(fd);
    // Set after the real close, which may change errno itself. The descriptor is really closed, so
    // the simulated failure leaks none.
    errno = EIO;
    return -1;
}

int RefusedOpen(const char*, int, mode_t) {
    errno = EACCES;
    return -1;
}

int RefusedOpenAt(int, const char*, int, mode_t) {
    errno = EACCES;
    return -1;
}

int RefusedLinkAt(int, const char*, int, const char*, int) {
    errno = EACCES;
    return -1;
}

// A file system without unnamed temporary files, as NFS or CIFS.
int NoUnnamedFiles(int dirFd, const char* path, int flags, mode_t mode) {
    // On Linux O_TMPFILE contains the bit of O_DIRECTORY. Testing for any common bit would also
    // refuse an ordinary open of a directory, so all its bits have to be there.
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(dirFd, path, flags, mode);
}

// The directory's entries at the moment of each write.
std::vector<std::string> NamesSeenWhileWriting;
// Has to be set before WatchingWrite is put in place: a directory_iterator on an empty path
// throws.
std::string WatchedDir;

ssize_t WatchingWrite(int fd, const void* data, size_t size) {
    for (const auto& entry : std::filesystem::directory_iterator(WatchedDir)) {
        NamesSeenWhileWriting.push_back(entry.path().filename().string());
    }
    return ::write(fd, data, size);
}

// The source of the latest rename only; each further rename overwrites it.
std::string RenamedFrom;

int RecordingRename(const char* from, const char* to) {
    RenamedFrom = from;
    return ::rename(from, to);
}

std::string OwnHostName() {
    // Zeroed, and one byte is held back from the call, so the name ends in a zero even when it is
    // cut to fit.
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

std::size_t FileCount(const std::string& dir) {
    std::size_t count = 0;
    // Counts hidden entries and directories as well, but nothing below them. A temporary left
    // behind therefore shows as one too many.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++count;
    }
    return count;
}

class FileSystemTest : public ::testing::Test {
  protected:
    TempTree tree;
};

} // namespace

TEST_F(FileSystemTest, OnlyFileSystemsThatOtherHostsShareCountAsNetwork) {
    // Asked before any type is pretended, so it is the real file system that answers. It holds
    // only where the temporary directory is on a local disk.
    EXPECT_FALSE(IsOnNetworkFileSystem(tree.Root())) << "the tests' temporary directory";
    // A path that can't be examined counts as local.
    EXPECT_FALSE(IsOnNetworkFileSystem(tree.Path("missing")));
    struct Case {
        const char* what;
        long type;
        bool network;
    };
    // FUSE has one number for local and remote file systems alike, so the number can't prove a
    // network and the answer is no.
    const Case cases[] = {
        {"NFS", NFS_SUPER_MAGIC, true},
        {"SMB 3", static_cast<long>(SMB2_SUPER_MAGIC), true},
        {"CIFS", static_cast<long>(CIFS_SUPER_MAGIC), true},
        {"9P", V9FS_MAGIC, true},
        {"ext4", EXT4_SUPER_MAGIC, false},
        {"tmpfs", TMPFS_MAGIC, false},
        {"FUSE", FUSE_SUPER_MAGIC, false},
    };
    for (const Case& c : cases) {
        // Each call replaces the type pretended before, so one directory serves for all the cases.
        PretendFileSystemType(c.type);
        EXPECT_EQ(IsOnNetworkFileSystem(tree.Root()), c.network) << c.what;
    }
}

TEST_F(FileSystemTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind) {
    const std::string path = tree.WriteFile("page.htm", "old contents");
    ASSERT_TRUE(WriteFileAtomically(path, "new\r\ncontents"));
    EXPECT_EQ(tree.ReadFile("page.htm"), "new\r\ncontents");
    // One entry is the page itself; a temporary would make it two.
    EXPECT_EQ(FileCount(tree.Root()), 1u);
}

TEST_F(FileSystemTest, FailedAtomicWriteKeepsTheOldFileWhole) {
    struct Case {
        const char* name;
        void (*breakIt)();
    };
    // The cases follow the steps of a write: open a temporary, write it, close it, give it a name
    // with a link, rename it over the target. Whichever fails, the target has not been touched
    // yet.
    const Case cases[] = {
        {"write fails", [] { Fs().Write = FailingWrite; }},
        {"disk fills after a short write", [] { Fs().Write = ShortThenFullWrite; }},
        {"close fails", [] { Fs().Close = FailingClose; }},
        {"rename fails", [] { Fs().Rename = FailingRename; }},
        {"temporary cannot be created", [] { Fs().OpenAt = RefusedOpenAt; }},
        {"temporary cannot be named", [] { Fs().LinkAt = RefusedLinkAt; }},
        {"named temporary cannot be renamed",
         [] {
             // Both changes are needed: without unnamed files the writer falls back to a temporary
             // that has a name from the start, and the failed rename then leaves it to be deleted.
             Fs().OpenAt = NoUnnamedFiles;
             Fs().Rename = FailingRename;
         }},
    };
    for (const Case& c : cases) {
        const std::string path = tree.WriteFile("page.htm", "old contents");
        c.breakIt();
        EXPECT_FALSE(WriteFileAtomically(path, std::string(10000, 'x'), true)) << c.name;
        // Has to come before the next round, or the failures of several cases would add up and
        // hide which one is being tested.
        RestoreFileSystemCalls();
        EXPECT_EQ(tree.ReadFile("page.htm"), "old contents") << c.name;
        EXPECT_EQ(FileCount(tree.Root()), 1u) << c.name;
    }
}

TEST_F(FileSystemTest, ReadWholeFileReadsEveryByte) {
    std::string content(200000, 'a');
    // A zero byte in the middle would end the content early if it were handled as a C string, and
    // the 'z' shows that the last byte arrived.
    content[150000] = '\0';
    content.back() = 'z';
    const std::string path = tree.WriteFile("big.htm", content);
    // What the string held before has to be replaced, not added to.
    std::string read = "left over";
    ASSERT_TRUE(ReadWholeFile(path, read));
    EXPECT_EQ(read, content);
}

// The comparison reads the file in chunks: a difference in any chunk, in the last byte, or in
// the length is found, and a file that cannot be read holds nothing.
TEST_F(FileSystemTest, AFileHoldsATextOnlyWhenEveryByteIsTheSame) {
    std::string big(200000, 'a');
    big[150000] = '\0';
    big.back() = 'z';
    std::string differsInTheLastChunk = big;
    // The last byte but one. The length stays the same, so only comparing the bytes can find it.
    differsInTheLastChunk[199998] = 'b';
    std::string differsInTheFirstByte = big;
    differsInTheFirstByte[0] = 'b';
    tree.WriteFile("big.htm", big);
    tree.WriteFile("empty.htm", "");
    tree.MakeDir("dir.htm");
    const struct {
        const char* name;
        std::string file;
        std::string text;
        bool holds;
        // The number of bytes at the start of the file that are passed over before the comparison
        // begins.
        std::size_t from = 0;
    } cases[] = {
        {"the same", "big.htm", big, true},
        {"a difference in the last chunk", "big.htm", differsInTheLastChunk, false},
        {"a difference in the first byte", "big.htm", differsInTheFirstByte, false},
        {"a shorter text", "big.htm", big.substr(0, big.size() - 1), false},
        {"a longer text", "big.htm", big + "z", false},
        {"an empty file and text", "empty.htm", "", true},
        {"an empty file", "empty.htm", "x", false},
        {"a missing file", "missing.htm", "", false},
        {"a directory", "dir.htm", "", false},
        {"the rest from a byte on", "big.htm", big.substr(20000), true, 20000},
        {"the rest from the wrong byte", "big.htm", big.substr(20000), false, 19999},
        {"the rest from a byte in the first chunk", "big.htm", big.substr(3), true, 3},
        {"the rest with a difference", "big.htm", differsInTheLastChunk.substr(3), false, 3},
        {"more passed over than the file holds", "empty.htm", "", false, 1},
        {"the whole file passed over", "big.htm", "", true, big.size()},
    };
    // The names in the cases are relative to this descriptor, so the working directory plays no
    // part.
    const int dirFd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    for (const auto& c : cases) {
        EXPECT_EQ(FileHoldsTextAt(dirFd, c.file, O_NOFOLLOW, c.text, c.from), c.holds) << c.name;
    }
    ::close(dirFd);
}

TEST_F(FileSystemTest, OnlyRegularFilesAreRead) {
    const std::string fifo = tree.Path("x.htm");
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, so a
    // careless read would hang here instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string dir = tree.MakeDir("d.htm");
    std::string content;
    EXPECT_FALSE(ReadWholeFile(fifo, content)); // returns at once: no writer is waited for
    EXPECT_FALSE(ReadWholeFile(dir, content));
    EXPECT_FALSE(ReadWholeFile(tree.Path("missing.htm"), content));

    const std::string page = tree.WriteFile("a.htm", "text");
    // The refusal comes from the replaced call and not from the file's mode, because root may read
    // a file whatever its mode is.
    Fs().Open = RefusedOpen;
    EXPECT_FALSE(ReadWholeFile(page, content));
}

TEST_F(FileSystemTest, ChunkedReadStopsWhenTheReaderHasEnough) {
    tree.WriteFile("big.htm", std::string(300000, 'a'));
    const int dirFd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    ReadBuffer buffer;
    std::string read;
    int chunks = 0;
    // The reader answers true to the first chunk and false to the second. Stopping early is no
    // error, so the result is 0 just as at the end of a file.
    EXPECT_EQ(ReadFileChunksAt(dirFd, "big.htm", 0, buffer.Bytes(),
                               [&](std::string_view chunk) {
                                   read += chunk;
                                   return ++chunks < 2;
                               }),
              0);
    EXPECT_EQ(chunks, 2);
    EXPECT_GT(read.size(), 0u);
    // Holds as long as two chunks together stay below 300000 bytes; with larger buffers the file
    // would have to grow.
    EXPECT_LT(read.size(), 300000u);
    EXPECT_EQ(read, std::string(read.size(), 'a'));
    // A failure comes back as the error number itself and not as -1 with errno.
    EXPECT_EQ(ReadFileChunksAt(dirFd, "missing.htm", 0, buffer.Bytes(),
                               [](std::string_view) { return true; }),
              ENOENT);
    ::close(dirFd);
}

// Each chunk is read into the buffer given, which bounds it: a small one reads the file whole
// in pieces of its size, the program's buffer in a small first piece, then pieces of its size.
TEST_F(FileSystemTest, ChunksAreReadIntoTheBufferGiven) {
    // The numbers 0 to 39999 one after another, 188890 bytes. Unlike a repeated letter, this text
    // shows a chunk that is lost, doubled or out of place.
    std::string content;
    for (int i = 0; i < 40000; ++i) {
        content += std::to_string(i);
    }
    tree.WriteFile("big.htm", content);
    ReadBuffer programBuffer;
    // Seven doesn't divide 188890: two bytes are left at the end, so the last chunk has to be
    // shorter than the buffer.
    std::array<char, 7> small;
    const struct {
        std::span<char> buffer;
        std::size_t firstChunk;
        std::size_t laterChunks;
    } cases[] = {
        {small, small.size(), small.size()},
        {programBuffer.Bytes(), FirstReadSize, ReadBuffer::Size},
    };
    for (const auto& c : cases) {
        std::string read;
        std::vector<std::size_t> sizes;
        EXPECT_EQ(ReadFileChunksAt(AT_FDCWD, tree.Path("big.htm"), 0, c.buffer,
                                   [&](std::string_view chunk) {
                                       // Every chunk starts at the same address, so each read
                                       // overwrites the one before. A reader has to copy what it
                                       // wants to keep, as the next line does.
                                       EXPECT_EQ(chunk.data(), c.buffer.data());
                                       read += chunk;
                                       sizes.push_back(chunk.size());
                                       return true;
                                   }),
                  0);
        EXPECT_EQ(read, content) << c.buffer.size();
        ASSERT_GE(sizes.size(), 2u) << c.buffer.size();
        EXPECT_EQ(sizes.front(), c.firstChunk);
        // The second chunk is limited by what the file still has after the first, should a buffer
        // be larger than that.
        EXPECT_EQ(sizes[1], std::min(c.laterChunks, content.size() - c.firstChunk));
    }
}

TEST_F(FileSystemTest, NoTemporaryNameIsVisibleWhileTheContentIsWritten) {
    const std::string path = tree.WriteFile("page.htm", "old");
    WatchedDir = tree.Root();
    NamesSeenWhileWriting.clear();
    // Put in place after the tree has written the page, so that just the write under test is
    // watched.
    Fs().Write = WatchingWrite;
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    // The old page is the one name seen, and it is seen once: these three bytes go out in a single
    // write, while the temporary has no name.
    EXPECT_EQ(NamesSeenWhileWriting, std::vector<std::string>{"page.htm"});
    EXPECT_EQ(tree.ReadFile("page.htm"), "new");
}

TEST_F(FileSystemTest, TheTemporaryNameCarriesHostAndProcess) {
    // For process 123 on host h the name is "._dir.htm.h.123.", then a part that differs between
    // writes, then ".tmp". The search for stale temporaries relies on this form to tell whose they
    // are.
    const std::string expectedStart =
        tree.Path("._dir.htm." + OwnHostName() + "." + std::to_string(::getpid()) + ".");
    // An unnamed temporary gets its name late and the other kind at once, but both have to follow
    // the same pattern.
    for (const bool unnamedFiles : {true, false}) {
        const std::string path = tree.WriteFile("_dir.htm", "old");
        if (!unnamedFiles) {
            Fs().OpenAt = NoUnnamedFiles;
        }
        // Set in each round, because restoring the calls at its end undoes this one too.
        Fs().Rename = RecordingRename;
        // Otherwise the name from the first round could pass the checks of the second.
        RenamedFrom.clear();
        ASSERT_TRUE(WriteFileAtomically(path, "new")) << unnamedFiles;
        EXPECT_TRUE(RenamedFrom.starts_with(expectedStart)) << RenamedFrom;
        EXPECT_TRUE(RenamedFrom.ends_with(".tmp")) << RenamedFrom;
        EXPECT_EQ(tree.ReadFile("_dir.htm"), "new");
        EXPECT_EQ(FileCount(tree.Root()), 1u);
        RestoreFileSystemCalls();
    }
}

TEST_F(FileSystemTest, NoTwoWritesOfTheProcessShareATemporaryName) {
    const std::string path = tree.WriteFile("_dir.htm", "old");
    Fs().Rename = RecordingRename;
    std::vector<std::string> names;
    for (const char* content : {"one", "two", "three"}) {
        ASSERT_TRUE(WriteFileAtomically(path, content));
        names.push_back(RenamedFrom);
    }
    // Sorting brings equal names side by side, where adjacent_find would meet them; reaching the
    // end means that all three differ.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(tree.ReadFile("_dir.htm"), "three");
}

TEST_F(FileSystemTest, TheWriteInAnOpenDirectoryWorksAsThePathOne) {
    tree.WriteFile("d/_dir.htm", "old");
    const int dirFd = ::open(tree.Path("d").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd, 0);
    EXPECT_TRUE(WriteFileAtomicallyAt(dirFd, "_dir.htm", "new"));
    // This target doesn't exist yet, so here the write creates a file and doesn't replace one.
    EXPECT_TRUE(WriteFileAtomicallyAt(dirFd, "other.htm", "more", true));
    // The write through a descriptor renames through RenameAt, so breaking Rename would have no
    // effect on it.
    Fs().RenameAt = [](int, const char*, int, const char*) {
        errno = EIO;
        return -1;
    };
    EXPECT_FALSE(WriteFileAtomicallyAt(dirFd, "_dir.htm", "lost"));
    ::close(dirFd);
    EXPECT_EQ(tree.ReadFile("d/_dir.htm"), "new");
    EXPECT_EQ(tree.ReadFile("d/other.htm"), "more");
    // The two pages only: the failed write has removed its temporary.
    EXPECT_EQ(FileCount(tree.Path("d")), 2u);
}

TEST_F(FileSystemTest, ARewriteKeepsModeAndOwner) {
    const std::string path = tree.WriteFile("_dir.htm", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    // Only root may give a file to another user, so a normal run checks the mode alone.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    // The write puts a new file in the old one's place. It would have the writer's owner and
    // default mode if these were not carried over.
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
}

TEST_F(FileSystemTest, ARewriteNeverGainsSpecialBitsOrALinksTargetsAttributes) {
    const bool root = ::geteuid() == 0;
    const std::string special = tree.WriteFile("special/_dir.htm", "old");
    // 06750 is set-user-ID and set-group-ID on top of 0750. A rewrite has to keep the 0750 and
    // drop the other two.
    ASSERT_EQ(::chmod(special.c_str(), 06750), 0);
    const std::string target = tree.WriteFile("elsewhere/target.htm", "theirs");
    ASSERT_EQ(::chmod(target.c_str(), 06750), 0);
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 4321, 4321), 0);
        ASSERT_EQ(::chmod(target.c_str(), 06750), 0); // chown clears the special bits
    }
    const std::string link = tree.Path("linked/_dir.htm");
    tree.MakeDir("linked");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    for (const std::string& path : {special, link}) {
        ASSERT_TRUE(WriteFileAtomically(path, "new")) << path;
        struct stat info {};
        // lstat, since stat would follow a link that was still there and describe its target. The
        // link must have been replaced by a regular file.
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << path;
        EXPECT_EQ(info.st_mode & 07000, 0u) << path;
        // For the link this rules out 4321, the target's owner in a run as root.
        EXPECT_EQ(info.st_uid, ::geteuid()) << path;
    }
    struct stat specialInfo {};
    ASSERT_EQ(::stat(special.c_str(), &specialInfo), 0);
    EXPECT_EQ(specialInfo.st_mode & 07777, 0750u);
    // Had the write gone through the link, this text would be "new".
    EXPECT_EQ(tree.ReadFile("elsewhere/target.htm"), "theirs");
}

TEST_F(FileSystemTest, StaleTemporaryFilesOfThisHostAreRemoved) {
    const std::string host = OwnHostName();
    const std::string ended = std::to_string(EndedProcessId());
    // This test's own process, which is certain to be running while the names are judged.
    const std::string running = std::to_string(::getpid());
    const std::string stale[] = {"._dir.htm." + host + "." + ended + ".0.tmp",
                                 "._dir.htm." + host + "." + ended + ".17.tmp"};
    const std::string kept[] = {
        // The user's hidden files of the same shape: only the given file's temporaries are ours.
        ".page.htm." + host + "." + ended + ".17.tmp",
        ".thesis-draft." + host + "." + ended + ".2.tmp",
        ".x._dir.htm." + host + "." + ended + ".2.tmp",
        "._dir.htm.x." + host + "." + ended + ".2.tmp",
        "._dir.htm." + host + "." + ended + ".2.x.tmp",
        "._dir.htm." + host + "." + running + ".0.tmp",   // its writer still runs
        "._dir.htm.otherhost." + ended + ".0.tmp",        // another host's, on a shared drive
        "._dir.htm." + ended + ".0.tmp",                  // no host named
        "." + host + "." + ended + ".0.tmp",              // no target name
        "notes." + host + "." + ended + ".0.tmp",         // not hidden
        "._dir.htm." + host + "." + ended + ".0.tmp.bak", // another ending
        "._dir.htm." + host + ".x" + ended + ".0.tmp",    // no process id
        "_dir.htm"};
    for (const std::string& name : stale) {
        tree.WriteFile("d/" + name, "debris");
    }
    for (const std::string& name : kept) {
        tree.WriteFile("d/" + name, "kept");
    }
    tree.MakeDir("d/._dir.htm." + host + "." + ended + ".1.tmp"); // a directory is never removed
    const int dirFd = ::open(tree.Path("d").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    // The function picks from the names it is given, so every name has to be in this list, those
    // to be kept as well.
    std::vector<std::string> names(std::begin(stale), std::end(stale));
    names.insert(names.end(), std::begin(kept), std::end(kept));
    names.push_back("._dir.htm." + host + "." + ended + ".1.tmp");
    // Receives the target's name as read out of the temporary's. "._dir.htm.", host, process and
    // ".17.tmp" leave "_dir.htm" and are accepted, while the name with an 'x' before the host
    // leaves "_dir.htm.x" and is not.
    const auto isIndexPage = [](std::string_view Target) { return Target == "_dir.htm"; };
    // The function only names the stale ones; removing them is left to the caller.
    for (const std::string& name : StaleTemporaryFilesAt(dirFd, names, isIndexPage)) {
        ::unlinkat(dirFd, name.c_str(), 0);
    }
    ::close(dirFd);
    for (const std::string& name : stale) {
        EXPECT_FALSE(tree.Exists("d/" + name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(tree.Exists("d/" + name)) << name;
    }
    // The thirteen kept files and the directory.
    EXPECT_EQ(FileCount(tree.Path("d")), std::size(kept) + 1);
}
