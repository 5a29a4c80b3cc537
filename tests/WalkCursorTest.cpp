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
    ASSERT_TRUE(Run().Cursor.EnterTop(tree.Root()));
    EXPECT_EQ(Run().Cursor.ListSubDirs(), (Names{"alpha", "Beta", "gamma", "Same", "same"}));
    EXPECT_EQ(Run().Cursor.ListPageFiles(), (Names{"A.htm", "b.htm", "c.html", "X.htm", "x.htm"}));
}

TEST_F(WalkCursorTest, RootsOfOtherDrivesAreNotListedButCanBeWalkedThemselves) {
    tree.MakeDir("data/inside");
    tree.MakeDir("plain");
    UseDrives("C=/;D=" + tree.Path("data"));
    ASSERT_TRUE(Run().Cursor.EnterTop(tree.Root()));
    EXPECT_EQ(Run().Cursor.ListSubDirs(), Names{"plain"});
    Run().Cursor.ForgetListings();
    ASSERT_TRUE(Run().Cursor.EnterTop(tree.Path("data")));
    EXPECT_EQ(Run().Cursor.ListSubDirs(), Names{"inside"});
}

TEST_F(WalkCursorTest, ADirectoryIsListedOnlyWhenItIsNotHeld) {
    tree.MakeDir("sub/deeper");
    WatchOpens();
    const auto listings = [&] { return OpenedPaths().size(); };

    WalkCursor& cursor = Run().Cursor;
    ASSERT_TRUE(cursor.EnterTop(tree.Root() + "/"));
    EXPECT_EQ(cursor.CurrentDir(), tree.Root()) << "no trailing slash";
    ASSERT_TRUE(cursor.EnterChild("sub"));
    ASSERT_TRUE(cursor.EnterChild("deeper"));
    EXPECT_EQ(cursor.CurrentDir(), tree.Path("sub/deeper"));
    EXPECT_EQ(listings(), 3u);

    ASSERT_TRUE(cursor.ReturnToDepth(1));
    EXPECT_EQ(cursor.CurrentDir(), tree.Path("sub"));
    ASSERT_TRUE(cursor.ReturnToDepth(0));
    ASSERT_TRUE(cursor.ReturnToDepth(cursor.DirDepth()));
    EXPECT_EQ(listings(), 3u) << "going back up lists nothing again";
    EXPECT_EQ(cursor.ListSubDirs(), Names{"sub"});

    ASSERT_TRUE(cursor.EnterTop(cursor.CurrentDir()));
    EXPECT_EQ(listings(), 4u) << "a new top is listed afresh";
}

TEST_F(WalkCursorTest, AFailedEnterChangesNothing) {
    tree.MakeDir("sub/deeper");
    tree.MakeDir("refused");
    tree.WriteFile("file.htm", "");
    WalkCursor& cursor = Run().Cursor;
    ASSERT_TRUE(cursor.EnterTop(tree.Root()));
    WatchOpens([&](const std::string& path) { return path == tree.Path("refused"); });

    const auto check = [&](const std::string& what) {
        EXPECT_EQ(cursor.CurrentDir(), tree.Root()) << what;
        EXPECT_EQ(cursor.ListSubDirs(), (Names{"refused", "sub"})) << what;
        EXPECT_EQ(cursor.ListPageFiles(), Names{"file.htm"}) << what;
    };
    using Enter = bool (WalkCursor::*)(const std::string&);
    const struct {
        Enter enter;
        std::string dir;
    } cases[] = {
        {&WalkCursor::EnterChild, ""},
        {&WalkCursor::EnterChild, "missing"},
        {&WalkCursor::EnterChild, "file.htm"},
        {&WalkCursor::EnterChild, "refused"},
        {&WalkCursor::EnterChild, "sub/deeper"},
        {&WalkCursor::EnterChild, ".."},
        {&WalkCursor::EnterTop, ""},
        {&WalkCursor::EnterTop, tree.Path("missing")},
        {&WalkCursor::EnterTop, tree.Path("file.htm")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE((cursor.*c.enter)(c.dir)) << c.dir;
        check(c.dir);
    }
    for (const int depth : {1, -1}) { // not held: never entered
        EXPECT_FALSE(cursor.ReturnToDepth(depth)) << depth;
        check("depth " + std::to_string(depth));
    }
}

int OpenDescriptors() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                          std::filesystem::directory_iterator()));
}

bool IsSameDirectory(int Fd, const std::string& Path) {
    struct stat opened {};
    struct stat named {};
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
    ASSERT_TRUE(Run().Cursor.EnterTop(tree.Root()));
    for (int level = 1; level <= Depth; ++level) {
        ASSERT_TRUE(Run().Cursor.EnterChild("d")) << level;
        most = std::max(most, OpenDescriptors() - before);
    }
    EXPECT_EQ(Run().Cursor.CurrentDir(), tree.Path(ChainPath(Depth)));
    for (int level = Depth; level-- > 0;) {
        ASSERT_TRUE(Run().Cursor.ReturnToDepth(level)) << level;
        most = std::max(most, OpenDescriptors() - before);
        ASSERT_EQ(Run().Cursor.CurrentDir(),
                  level == 0 ? tree.Root() : tree.Path(ChainPath(level)));
        EXPECT_TRUE(IsSameDirectory(Run().Cursor.CurrentDirFd(), Run().Cursor.CurrentDir()))
            << level;
        EXPECT_EQ(Run().Cursor.ListSubDirs(), Names{"d"}) << level;
        EXPECT_EQ(Run().Cursor.ListPageFiles(),
                  level % 50 == 0 ? Names{"p" + std::to_string(level) + ".htm"} : Names{})
            << level;
    }
    EXPECT_GT(most, 0);
    EXPECT_LE(most, 256);
}

} // namespace
