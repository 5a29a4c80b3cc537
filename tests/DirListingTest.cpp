/*
 * Runs ReadDirListing on a real temporary directory that holds regular files, hidden names, links,
 * a FIFO and a socket. The fixture builds that tree anew for each test, and ListDirectory opens a
 * descriptor, has it read and closes it again. The tests check which kinds are listed, when the
 * name filter is asked, what a failed read leaves behind and whether a descriptor can be read
 * twice. IsExistingDirectory is checked on the same tree.
 */
#include "platform/DirListing.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace sarnaby::platform;
using sarnaby::test::TempTree;

namespace {

// Directory entries come in no guaranteed order, so names are sorted before they are compared.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

bool AnyName(std::string_view) {
    return true;
}

// Lists the directory at path through a descriptor of it, as the walk does.
bool ListDirectory(const std::string& path, const std::function<bool(std::string_view)>& wants,
                   DirListing& listing) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    const bool listed = ReadDirListing(fd, wants, listing);
    ::close(fd);
    return listed;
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
        // The FIFO, the socket and the dangling link all end in .htm, so a filter on names accepts
        // them and only their kind can keep them out of the listing.
        ASSERT_EQ(::mkfifo(tree.Path("fifo.htm").c_str(), 0644), 0);
        ASSERT_EQ(::symlink("page.htm", tree.Path("linked.htm").c_str()), 0);
        ASSERT_EQ(::symlink("sub", tree.Path("dirlink").c_str()), 0);
        ASSERT_EQ(::symlink("missing.htm", tree.Path("dangling.htm").c_str()), 0);
        MakeSocket(tree.Path("socket.htm"));
    }

    static void MakeSocket(const std::string& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less, so that at least one zero byte of the cleared address remains after the
        // copied path.
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    TempTree tree;
};

// AnyName refuses nothing, so whatever is absent was left out for its kind or its leading dot. A
// link to a file counts as a file, while dirlink appears in neither list.
TEST_F(DirListingTest, OnePassGivesRealDirectoriesAndRegularFilesOnly) {
    DirListing listing;
    ASSERT_TRUE(ListDirectory(tree.Root(), AnyName, listing));
    EXPECT_EQ(listing.SubDirs, std::vector<std::string>{"sub"});
    EXPECT_EQ(Sorted(listing.Files),
              (std::vector<std::string>{"linked.htm", "other.txt", "page.htm"}));
}

TEST_F(DirListingTest, FileFilterIsAskedBeforeAnyLookUp) {
    std::vector<std::string> asked;
    DirListing listing;
    ASSERT_TRUE(ListDirectory(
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

// The directory is opened by the caller (the walk cursor, whose tests refuse that open).
TEST_F(DirListingTest, ADescriptorOfNoDirectoryFailsWithAnEmptyListing) {
    // Old entries are put in first, to show that a failed read clears both lists instead of
    // leaving them as they were.
    DirListing listing;
    listing.Files = {"stale"};
    listing.SubDirs = {"stale"};
    const int file = ::open(tree.Path("page.htm").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    EXPECT_FALSE(ReadDirListing(file, AnyName, listing));
    ::close(file);
    EXPECT_TRUE(listing.Files.empty());
    EXPECT_TRUE(listing.SubDirs.empty());
    EXPECT_FALSE(ReadDirListing(-1, AnyName, listing));
}

// Reading moves the directory offset that belongs to the descriptor, so a second pass finds names
// only if it starts from the beginning again. The descriptor must also still be open after the
// first call.
TEST_F(DirListingTest, ListingTwiceFromOneDescriptorGivesTheSameNames) {
    const int fd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    DirListing first;
    DirListing second;
    ASSERT_TRUE(ReadDirListing(fd, AnyName, first));
    ASSERT_TRUE(ReadDirListing(fd, AnyName, second));
    ::close(fd);
    EXPECT_EQ(Sorted(second.Files), Sorted(first.Files));
    EXPECT_EQ(second.SubDirs, first.SubDirs);
}

TEST_F(DirListingTest, IsExistingDirectory) {
    EXPECT_TRUE(IsExistingDirectory(tree.Root()));
    // A link to a directory is followed here, although the listing leaves it out.
    EXPECT_TRUE(IsExistingDirectory(tree.Path("dirlink")));
    EXPECT_FALSE(IsExistingDirectory(tree.Path("page.htm")));
    EXPECT_FALSE(IsExistingDirectory(tree.Path("missing")));
    EXPECT_FALSE(IsExistingDirectory(""));
}

} // namespace
