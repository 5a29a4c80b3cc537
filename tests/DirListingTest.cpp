#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

bool AnyName(std::string_view) {
    return true;
}

// A tree with one entry of every kind that a directory can hold.
class DirListingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.WriteFile("page.htm", "<HTML>");
        tree.WriteFile("other.txt", "text");
        tree.WriteFile(".hidden.htm", "<HTML>");
        tree.MakeDir("sub");
        tree.MakeDir(".hiddendir");
        ASSERT_EQ(::mkfifo(tree.Path("fifo.htm").c_str(), 0644), 0);
        ASSERT_EQ(::symlink("page.htm", tree.Path("linked.htm").c_str()), 0);
        ASSERT_EQ(::symlink("sub", tree.Path("dirlink").c_str()), 0);
        ASSERT_EQ(::symlink("missing.htm", tree.Path("dangling.htm").c_str()), 0);
        MakeSocket(tree.Path("socket.htm"));
    }
    void TearDown() override { RestoreFileSystemCalls(); }

    static void MakeSocket(const std::string& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    TempTree tree;
};

TEST_F(DirListingTest, OnePassGivesRealDirectoriesAndRegularFilesOnly) {
    DirListing listing;
    ASSERT_TRUE(ReadDirListing(tree.Root(), AnyName, listing));
    EXPECT_EQ(listing.SubDirs, std::vector<std::string>{"sub"});
    EXPECT_EQ(Sorted(listing.Files),
              (std::vector<std::string>{"linked.htm", "other.txt", "page.htm"}));
}

TEST_F(DirListingTest, FileFilterIsAskedBeforeAnyLookUp) {
    std::vector<std::string> asked;
    DirListing listing;
    ASSERT_TRUE(ReadDirListing(
        tree.Root(),
        [&](std::string_view name) {
            asked.emplace_back(name);
            return name.ends_with(".htm");
        },
        listing));
    EXPECT_EQ(Sorted(listing.Files), (std::vector<std::string>{"linked.htm", "page.htm"}));
    // Directories and hidden names never reach the filter; FIFO, socket and link do, by name.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "sub"), 0);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), ".hidden.htm"), 0);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "dangling.htm"), 1);
}

TEST_F(DirListingTest, RefusedOpenOrMissingDirectoryFailsWithAnEmptyListing) {
    DirListing listing;
    listing.Files = {"stale"};
    EXPECT_FALSE(ReadDirListing(tree.Path("missing"), AnyName, listing));
    EXPECT_TRUE(listing.Files.empty());
    EXPECT_FALSE(ReadDirListing(tree.Path("page.htm"), AnyName, listing));

    Fs().Open = [](const char*, int, mode_t) {
        errno = EACCES;
        return -1;
    };
    EXPECT_FALSE(ReadDirListing(tree.Root(), AnyName, listing));
    EXPECT_TRUE(listing.SubDirs.empty());
}

TEST_F(DirListingTest, IsExistingDirectory) {
    EXPECT_TRUE(IsExistingDirectory(tree.Root()));
    EXPECT_TRUE(IsExistingDirectory(tree.Path("dirlink")));
    EXPECT_FALSE(IsExistingDirectory(tree.Path("page.htm")));
    EXPECT_FALSE(IsExistingDirectory(tree.Path("missing")));
    EXPECT_FALSE(IsExistingDirectory(""));
}

} // namespace
