#include "scan/WalkCursor.h"
#include "base/Paths.h"
#include "platform/FileSystem.h"
#include "support/DirectoryChain.h"
#include "support/FileSystemFaults.h"
#include "support/ScopedMount.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>

using namespace sarnaby::scan;
using sarnaby::base::PassedOver;
using sarnaby::platform::Fs;
using sarnaby::test::ChainPath, sarnaby::test::OpenedPaths, sarnaby::test::ScopedMount,
    sarnaby::test::WalkFixture, sarnaby::test::WatchOpens;

namespace {

using Names = std::vector<std::string>;

class WalkCursorTest : public WalkFixture {};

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
    ASSERT_TRUE(Run().Cursor.EnterTop(tree.Path("data")));
    EXPECT_EQ(Run().Cursor.ListSubDirs(), Names{"inside"});
}

// Whatever the drive table holds, and whenever it was mounted, a mount point below the top is
// not listed: a file system of its own or a bind mount of a directory elsewhere. Each is warned
// of once, however often it is listed; a mount can still be walked as a top of its own.
TEST_F(WalkCursorTest, MountPointsBelowTheTopAreNeverListedAndWarnedOfOnce) {
    for (const char* dir : {"plain", "usb", "bound", "a/later", "outside/inside"}) {
        tree.MakeDir(dir);
    }
    const ScopedMount usb(tree.Path("usb"));
    if (!usb.Mounted()) {
        GTEST_SKIP() << usb.Failure();
    }
    const ScopedMount bound(tree.Path("bound"), tree.Path("outside"));
    ASSERT_TRUE(bound.Mounted()) << bound.Failure();
    WalkCursor& cursor = Run().Cursor;
    for (int walk = 1; walk <= 2; ++walk) {
        ASSERT_TRUE(cursor.EnterTop(tree.Root()));
        EXPECT_EQ(cursor.ListSubDirs(), (Names{"a", "outside", "plain"})) << walk;
    }
    // Mounted once the walk has begun: the listing of its parent still passes it over.
    const ScopedMount later(tree.Path("a/later"));
    ASSERT_TRUE(later.Mounted()) << later.Failure();
    ASSERT_TRUE(cursor.EnterChild("a"));
    EXPECT_EQ(cursor.ListSubDirs(), Names{});

    std::vector<std::pair<std::string, PassedOver>> warned = frontEnd.PassedOverDirs;
    std::sort(warned.begin(), warned.end());
    const std::vector<std::pair<std::string, PassedOver>> expected = {
        {tree.Path("a/later"), PassedOver::OtherFileSystem},
        {tree.Path("bound"), PassedOver::OtherFileSystem},
        {tree.Path("usb"), PassedOver::OtherFileSystem}};
    EXPECT_EQ(warned, expected);
    ASSERT_TRUE(cursor.EnterTop(tree.Path("usb")));
    EXPECT_EQ(cursor.CurrentDir(), tree.Path("usb"));
}

// What the kernel tells of a sub-directory, pretended: whether it reports mount roots at all,
// whether this one is one, and whether its device is another than its parent's.
struct PretendedLookUp {
    bool KernelTellsMountRoots;
    bool MountRoot;
    bool OtherDevice;
};
PretendedLookUp Pretended{};

int PretendedStatx(int, const char* path, int, unsigned int, struct statx* info) {
    *info = {};
    const bool parent = path[0] == '\0';
    info->stx_dev_major = 8;
    info->stx_dev_minor = !parent && Pretended.OtherDevice ? 2 : 1;
    if (Pretended.KernelTellsMountRoots) {
        info->stx_attributes_mask = STATX_ATTR_MOUNT_ROOT;
        info->stx_attributes = !parent && Pretended.MountRoot ? STATX_ATTR_MOUNT_ROOT : 0;
    }
    return 0;
}

// The kernel's word on a mount root counts where it gives one: a btrfs subvolume has a device of
// its own but is no mount. Only a kernel too old for it is asked for the device.
TEST_F(WalkCursorTest, AMountRootIsWhatTheKernelSaysOrElseAnotherDevice) {
    tree.MakeDir("sub");
    Fs().Statx = PretendedStatx;
    const struct {
        const char* name;
        PretendedLookUp lookUp;
        bool listed;
    } cases[] = {
        {"subvolume: own device, no mount", {true, false, true}, true},
        {"bind mount: same device", {true, true, false}, false},
        {"old kernel, other device", {false, false, true}, false},
        {"old kernel, same device", {false, false, false}, true},
    };
    for (const auto& c : cases) {
        Pretended = c.lookUp;
        ASSERT_TRUE(Run().Cursor.EnterTop(tree.Root())) << c.name;
        EXPECT_EQ(Run().Cursor.ListSubDirs(), c.listed ? Names{"sub"} : Names{}) << c.name;
    }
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
