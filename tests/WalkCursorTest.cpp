/*
 * Checks how the walk's cursor moves through a directory tree and what it lists on the way.
 * EnterDir sets a current directory that later calls share: ListSubDirs, ListPageFiles and
 * CurrentDirFd answer for it, and a relative name is entered from it. Listings stay held between
 * calls, so a test that needs a fresh one calls ForgetListings first. WatchOpens makes directory
 * opens countable, or has chosen paths refused.
 */
#include "scan/WalkCursor.h"
#include "base/Paths.h"
#include "support/DirectoryChain.h"
#include "support/FileSystemFaults.h"
#include "support/ScanFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>

namespace {

using Names = std::vector<std::string>;

class WalkCursorTest : public ScanFixture {};

TEST_F(WalkCursorTest, ListsAreSortedCaseIgnoredAndKeepNamesEqualButForCase) {
    for (const char* dir : {"gamma", "alpha", "Beta", "Same", "same"}) {
        tree.MakeDir(dir);
    }
    for (const char* page : {"b.htm", "c.html", "A.htm", "x.htm", "X.htm", "note.txt"}) {
        tree.WriteFile(page, "");
    }
    ASSERT_TRUE(EnterDir(tree.Root()));
    EXPECT_EQ(ListSubDirs(), (Names{"alpha", "Beta", "gamma", "Same", "same"}));
    // Names equal but for case put the capital first, so X.htm precedes x.htm although it was
    // written later; note.txt is no page and drops out.
    EXPECT_EQ(ListPageFiles(), (Names{"A.htm", "b.htm", "c.html", "X.htm", "x.htm"}));
}

TEST_F(WalkCursorTest, RootsOfOtherDrivesAreNotListedButCanBeWalkedThemselves) {
    tree.MakeDir("data/inside");
    tree.MakeDir("plain");
    // The directory "data" becomes the root of D while lying inside C's tree, so the listing of
    // its parent shows only "plain".
    UseDrives("C=/;D=" + tree.Path("data"));
    ASSERT_TRUE(EnterDir(tree.Root()));
    EXPECT_EQ(ListSubDirs(), Names{"plain"});
    ForgetListings();
    ASSERT_TRUE(EnterDir(tree.Path("data")));
    EXPECT_EQ(ListSubDirs(), Names{"inside"});
}

TEST_F(WalkCursorTest, EnterDirListsADirectoryOnlyWhenItIsNotHeld) {
    tree.MakeDir("sub/deeper");
    WatchOpens();
    // Counts opened paths; three after the descent means one each for the root, "sub" and
    // "deeper".
    const auto listings = [&] { return OpenedPaths().size(); };

    ASSERT_TRUE(EnterDir(tree.Root() + "/"));
    EXPECT_EQ(CurrentDir(), tree.Root()) << "no trailing slash";
    ASSERT_TRUE(EnterDir("sub"));
    ASSERT_TRUE(EnterDir("deeper"));
    EXPECT_EQ(CurrentDir(), tree.Path("sub/deeper"));
    EXPECT_EQ(listings(), 3u);

    ASSERT_TRUE(EnterDir(tree.Path("sub")));
    ASSERT_TRUE(EnterDir(tree.Root()));
    ASSERT_TRUE(EnterDir(CurrentDir()));
    EXPECT_EQ(listings(), 3u) << "going back up lists nothing again";
    EXPECT_EQ(ListSubDirs(), Names{"sub"});

    ForgetListings();
    ASSERT_TRUE(EnterDir(CurrentDir()));
    EXPECT_EQ(listings(), 4u);
}

TEST_F(WalkCursorTest, AFailedEnterChangesNothing) {
    tree.MakeDir("sub");
    tree.MakeDir("refused");
    tree.WriteFile("file.htm", "");
    ASSERT_TRUE(EnterDir(tree.Root()));
    WatchOpens([&](const std::string& path) { return path == tree.Path("refused"); });

    // Four ways to fail: an empty path, a missing name, a file instead of a directory, and a
    // directory whose open is refused.
    for (const std::string& path :
         {std::string(), std::string("missing"), tree.Path("file.htm"), tree.Path("refused")}) {
        EXPECT_FALSE(EnterDir(path)) << path;
        EXPECT_EQ(CurrentDir(), tree.Root());
        EXPECT_EQ(ListSubDirs(), (Names{"refused", "sub"}));
        EXPECT_EQ(ListPageFiles(), Names{"file.htm"});
    }
}

int OpenDescriptors() {
    // The iterator's own descriptor is counted too, but in each call alike, so it cancels out when
    // two counts are subtracted.
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                          std::filesystem::directory_iterator()));
}

bool IsSameDirectory(int Fd, const std::string& Path) {
    struct stat opened {};
    struct stat named {};
    // An inode number is unique only within its device, so both must match.
    return ::fstat(Fd, &opened) == 0 && ::stat(Path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// However deep the walk goes, it holds no more than 256 directories open; on the way back up it
// is in each directory again, with its listing, open.
TEST_F(WalkCursorTest, GoingDeepHoldsFewDirectoriesOpenAndGoingBackUpReachesEachAgain) {
    constexpr int Depth = 400;
    for (int level = 0; level <= Depth; level += 50) {
        tree.WriteFile(ChainPath(level) + "/p" + std::to_string(level) + ".htm", "");
    }
    const int before = OpenDescriptors();
    int most = 0;
    ASSERT_TRUE(EnterDir(tree.Root()));
    for (int level = 1; level <= Depth; ++level) {
        ASSERT_TRUE(EnterDir("d")) << level;
        most = std::max(most, OpenDescriptors() - before);
    }
    EXPECT_EQ(CurrentDir(), tree.Path(ChainPath(Depth)));
    // The test lowers level before the body runs, so the body sees 399 first and 0 last.
    for (int level = Depth; level-- > 0;) {
        ASSERT_TRUE(EnterDir(ParentPath(CurrentDir()))) << level;
        most = std::max(most, OpenDescriptors() - before);
        ASSERT_EQ(CurrentDir(), level == 0 ? tree.Root() : tree.Path(ChainPath(level)));
        EXPECT_TRUE(IsSameDirectory(CurrentDirFd(), CurrentDir())) << level;
        EXPECT_EQ(ListSubDirs(), Names{"d"}) << level;
        // Level 350 must list p350.htm, level 349 no page at all.
        EXPECT_EQ(ListPageFiles(),
                  level % 50 == 0 ? Names{"p" + std::to_string(level) + ".htm"} : Names{})
            << level;
    }
    // Without a rise in the count, the upper limit below would hold without proving anything.
    EXPECT_GT(most, 0);
    EXPECT_LE(most, 256);
}

} // namespace
