#include "platform/FileSystem.h"
#include "support/TempTree.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

ssize_t FailingWrite(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

// Writes half of what it is given, then the disk is full.
ssize_t ShortThenFullWrite(int fd, const void* data, size_t size) {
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
    errno = EIO;
    return -1;
}

int RefusedOpen(const char*, int, mode_t) {
    errno = EACCES;
    return -1;
}

std::size_t FileCount(const std::string& dir) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++count;
    }
    return count;
}

class FileSystemTest : public ::testing::Test {
  protected:
    void TearDown() override { RestoreFileSystemCalls(); }
    TempTree tree;
};

} // namespace

TEST_F(FileSystemTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind) {
    const std::string path = tree.WriteFile("page.htm", "old contents");
    ASSERT_TRUE(WriteFileAtomically(path, "new\r\ncontents"));
    EXPECT_EQ(tree.ReadFile("page.htm"), "new\r\ncontents");
    EXPECT_EQ(FileCount(tree.Root()), 1u);
}

TEST_F(FileSystemTest, FailedAtomicWriteKeepsTheOldFileWhole) {
    struct Case {
        const char* name;
        void (*breakIt)();
    };
    const Case cases[] = {
        {"write fails", [] { Fs().Write = FailingWrite; }},
        {"disk fills after a short write", [] { Fs().Write = ShortThenFullWrite; }},
        {"close fails", [] { Fs().Close = FailingClose; }},
        {"rename fails", [] { Fs().Rename = FailingRename; }},
        {"temporary cannot be created", [] { Fs().Open = RefusedOpen; }},
    };
    for (const Case& c : cases) {
        const std::string path = tree.WriteFile("page.htm", "old contents");
        c.breakIt();
        EXPECT_FALSE(WriteFileAtomically(path, std::string(10000, 'x'), true)) << c.name;
        RestoreFileSystemCalls();
        EXPECT_EQ(tree.ReadFile("page.htm"), "old contents") << c.name;
        EXPECT_EQ(FileCount(tree.Root()), 1u) << c.name;
    }
}

TEST_F(FileSystemTest, ReadWholeFileReadsEveryByte) {
    std::string content(200000, 'a');
    content[150000] = '\0';
    content.back() = 'z';
    const std::string path = tree.WriteFile("big.htm", content);
    std::string read = "left over";
    ASSERT_TRUE(ReadWholeFile(path, read));
    EXPECT_EQ(read, content);
}

TEST_F(FileSystemTest, OnlyRegularFilesAreRead) {
    const std::string fifo = tree.Path("x.htm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string dir = tree.MakeDir("d.htm");
    std::string content;
    EXPECT_FALSE(ReadWholeFile(fifo, content)); // returns at once: no writer is waited for
    EXPECT_FALSE(ReadWholeFile(dir, content));
    EXPECT_FALSE(ReadWholeFile(tree.Path("missing.htm"), content));

    const std::string page = tree.WriteFile("a.htm", "text");
    Fs().Open = RefusedOpen;
    EXPECT_FALSE(ReadWholeFile(page, content));
}

TEST_F(FileSystemTest, ReadFileIntoStopsWhenEnoughWasRead) {
    const std::string path = tree.WriteFile("big.htm", std::string(300000, 'a'));
    std::string buffer;
    std::size_t length = 0;
    int chunks = 0;
    ASSERT_TRUE(ReadFileInto(path, buffer, length, [&](std::string_view chunk) {
        EXPECT_FALSE(chunk.empty());
        return ++chunks == 1;
    }));
    EXPECT_EQ(chunks, 1);
    EXPECT_GT(length, 0u);
    EXPECT_LT(length, 300000u);
    EXPECT_EQ(buffer.substr(0, length), std::string(length, 'a'));
}
