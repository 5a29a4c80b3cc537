// The watch's faults, through inotify calls of the test's own: the watch budget running out,
// the kernel's queue of events lost, rounds that fail; and, with real watches, a top whose path
// comes to lead elsewhere and a file system mounted in a tree.

#include "watch/TreeWatcher.h"

#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "support/ScopedMount.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace sarnaby::watch;
using sarnaby::platform::Fs, sarnaby::platform::MountEntry, sarnaby::platform::MountTable,
    sarnaby::platform::ReloadDriveTable, sarnaby::platform::RestoreFileSystemCalls;
using sarnaby::test::ScopedMount, sarnaby::test::WalkFixture;

namespace {

// Through Fs(): hands out WatchesLeft watches, then ENOSPC; Overflow() makes the next read of
// the events lose the queue. Every other read is the system's.
class FakeInotify {
  public:
    explicit FakeInotify(int WatchesLeft) {
        left = WatchesLeft;
        added = 0;
        reads = 0;
        broken = false;
        Fs().InotifyInit = Init;
        Fs().InotifyAddWatch = AddWatch;
        Fs().InotifyRemoveWatch = [](int, int) { return 0; };
        Fs().Read = Read;
    }
    ~FakeInotify() {
        RestoreFileSystemCalls();
        if (writeEnd >= 0) {
            ::close(writeEnd);
        }
        readEnd = writeEnd = -1;
    }
    FakeInotify(const FakeInotify&) = delete;
    FakeInotify& operator=(const FakeInotify&) = delete;

    void Overflow() const { ASSERT_EQ(::write(writeEnd, "x", 1), 1); }
    // The next read of the events fails with EIO, and every one after it.
    void BreakReads() const {
        broken = true;
        Overflow();
    }
    int OverflowsRead() const { return reads; }

  private:
    static int Init(int) {
        int ends[2];
        if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
            return -1;
        }
        readEnd = ends[0];
        writeEnd = ends[1];
        return readEnd; // readable when an event waits
    }
    static int AddWatch(int, const char*, uint32_t) {
        if (left == 0) {
            errno = ENOSPC;
            return -1;
        }
        --left;
        return ++added;
    }
    static ssize_t Read(int Fd, void* Buffer, std::size_t Size) {
        if (Fd != readEnd) {
            return ::read(Fd, Buffer, Size);
        }
        if (broken) {
            errno = EIO;
            return -1;
        }
        char byte = 0;
        if (::read(Fd, &byte, 1) != 1 || Size < sizeof(inotify_event)) {
            errno = EAGAIN;
            return -1;
        }
        *static_cast<inotify_event*>(Buffer) = {
            .wd = -1, .mask = IN_Q_OVERFLOW, .cookie = 0, .len = 0};
        ++reads;
        return sizeof(inotify_event);
    }

    static inline int left = 0;
    static inline int added = 0;
    static inline int reads = 0;
    static inline bool broken = false;
    static inline int readEnd = -1;
    static inline int writeEnd = -1;
};

// Refuses every open for writing while Refusing is set, so no index page can be written.
struct RefusedWrites {
    static int OpenAt(int DirFd, const char* Path, int Flags, mode_t Mode) {
        if (refusing && (Flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return ::openat(DirFd, Path, Flags, Mode);
    }
    static inline bool refusing = false;
};

// Every directory lies on NFS.
int StatfsOfNfs(const char*, struct statfs* Info) {
    *Info = {};
    Info->f_type = NFS_SUPER_MAGIC;
    return 0;
}

class TreeWatcherTest : public WalkFixture {
  protected:
    using Clock = TreeWatcher::Clock;

    // A watcher over the tree that ends after Rounds rounds, each of which calls AfterRound.
    WatchOptions EndAfterRounds(
        int Rounds = 1, std::function<void()> AfterRound = [] {}) {
        return {.Names = {.Mask = "*.HTM", .Excludes = {}},
                .Interval = std::chrono::seconds(1),
                .FirstRetry = std::chrono::milliseconds(20),
                .Stopped = [this, Rounds] { return rounds_ >= Rounds; },
                .RoundEnded =
                    [this, AfterRound] {
                        ++rounds_;
                        AfterRound();
                    },
                .Warn = [this](const std::string& text) { warnings_.push_back(text); }};
    }
    bool Warned(const std::string& Text) const {
        return std::find(warnings_.begin(), warnings_.end(), Text) != warnings_.end();
    }
    int rounds_ = 0;
    std::vector<std::string> warnings_;
};

TEST_F(TreeWatcherTest, OutOfWatchesSaysHowToRaiseTheLimitOnceAndRescansAtTheInterval) {
    WritePage("a.htm", "Alpha");
    WritePage("sub/b.htm", "Beta");
    WritePage("sub/deeper/c.htm", "Gamma");
    const FakeInotify inotify(1);
    TreeWatcher watcher(Run(), EndAfterRounds());
    WalkTree(tree.Root());
    EXPECT_EQ(watcher.WatchCount(), 0u); // a partial watch would miss changes: none is kept
    WritePage("sub/new.htm", "Newcomer");
    EXPECT_EQ(watcher.Watch({tree.Root()}), 0);
    EXPECT_EQ(rounds_, 1);
    EXPECT_NE(tree.ReadFile("sub/_dir.htm").find("Newcomer"), std::string::npos);
    // Said once, after the first walk and not again after the rescan, for all three
    // directories.
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("for 3 directories"), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find("sysctl fs.inotify.max_user_watches="), std::string::npos)
        << warnings_[0];
}

TEST_F(TreeWatcherTest, ALostQueueOfEventsIsFollowedByOneRescan) {
    WritePage("a.htm", "Alpha");
    const FakeInotify inotify(100);
    TreeWatcher watcher(Run(), EndAfterRounds());
    WalkTree(tree.Root());
    EXPECT_EQ(watcher.WatchCount(), 1u);
    WritePage("b.htm", "Unseen"); // no event tells of it: the fake's queue was lost
    inotify.Overflow();
    EXPECT_EQ(watcher.Watch({tree.Root()}), 0);
    EXPECT_EQ(rounds_, 1);
    EXPECT_EQ(inotify.OverflowsRead(), 1);
    EXPECT_NE(tree.ReadFile("_dir.htm").find("Unseen"), std::string::npos);
}

TEST_F(TreeWatcherTest, EventsThatCannotBeReadTurnTheWatchIntoRescansNotABusyLoop) {
    WritePage("a.htm", "Alpha");
    const FakeInotify inotify(100);
    TreeWatcher watcher(Run(), EndAfterRounds());
    WalkTree(tree.Root());
    WritePage("b.htm", "Unread");
    inotify.BreakReads();
    EXPECT_EQ(watcher.Watch({tree.Root()}), 0);
    EXPECT_EQ(rounds_, 1);
    EXPECT_EQ(watcher.WatchCount(), 0u);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("cannot read the changes"), std::string::npos) << warnings_[0];
    EXPECT_NE(tree.ReadFile("_dir.htm").find("Unread"), std::string::npos);
}

TEST_F(TreeWatcherTest, ATreeOnANetworkFileSystemIsRescannedAtTheInterval) {
    WritePage("a.htm", "Alpha");
    const FakeInotify inotify(100); // tells of no change: as NFS does of other machines' ones
    Fs().Statfs = StatfsOfNfs;
    TreeWatcher watcher(Run(), EndAfterRounds());
    WalkTree(tree.Root());
    WritePage("b.htm", "Made elsewhere");
    EXPECT_EQ(watcher.Watch({tree.Root()}), 0);
    EXPECT_EQ(rounds_, 1);
    EXPECT_NE(tree.ReadFile("_dir.htm").find("Made elsewhere"), std::string::npos);
}

// The first failure is told with its reports, the retries that follow come without any
// event and show nothing, and the recovery is told.
TEST_F(TreeWatcherTest, AFailedRoundIsRetriedLessAndLessOftenUntilItWorks) {
    WritePage("a.htm", "Alpha");
    const FakeInotify inotify(100);
    std::vector<std::size_t> errorsAfterRound;
    std::vector<Clock::time_point> roundEnds;
    TreeWatcher watcher(Run(), EndAfterRounds(4, [&] {
                            errorsAfterRound.push_back(frontEnd.Errors.size());
                            roundEnds.push_back(Clock::now());
                            RefusedWrites::refusing = rounds_ < 3; // the fourth round works
                        }));
    WalkTree(tree.Root());
    ASSERT_TRUE(watcher.Begin({tree.Root()}));
    WritePage("b.htm", "Second");
    Fs().OpenAt = RefusedWrites::OpenAt;
    RefusedWrites::refusing = true;
    inotify.Overflow(); // the one change told
    EXPECT_EQ(watcher.Watch(), 0);
    ASSERT_EQ(rounds_, 4);
    ASSERT_GT(errorsAfterRound[0], 0u) << "the first failure's report is shown";
    EXPECT_EQ(errorsAfterRound[2], errorsAfterRound[0]) << "the retries show none";
    EXPECT_EQ(errorsAfterRound[3], errorsAfterRound[0]);
    EXPECT_GE(roundEnds[2] - roundEnds[1], std::chrono::milliseconds(40)) << "twice as long";
    ASSERT_EQ(warnings_.size(), 2u);
    EXPECT_TRUE(warnings_[0].starts_with(tree.Root() + ": indexing failed; retrying in "))
        << warnings_[0];
    EXPECT_EQ(warnings_[1], tree.Root() + ": indexed again");
    EXPECT_NE(tree.ReadFile("_dir.htm").find("Second"), std::string::npos);
}

// After "mv par par.old; ln -s elsewhere par" the events still come from the tree watched,
// now par.old/top, but its path leads to elsewhere/top: nothing is written there.
TEST_F(TreeWatcherTest, ATopWhosePathLeadsElsewhereIsDroppedAndNothingIsWrittenThere) {
    WritePage("par/top/a.htm", "Alpha");
    WritePage("other/o.htm", "Other");
    tree.MakeDir("elsewhere/top");
    TreeWatcher watcher(Run(), EndAfterRounds(1));
    for (const char* top : {"par/top", "other"}) {
        ASSERT_FALSE(WalkTree(tree.Path(top))) << top;
    }
    ASSERT_TRUE(watcher.Begin({tree.Path("par/top"), tree.Path("other")}));
    std::filesystem::rename(tree.Path("par"), tree.Path("par.old"));
    std::filesystem::create_directory_symlink(tree.Path("elsewhere"), tree.Path("par"));
    WritePage("par.old/top/b.htm", "Beta");
    EXPECT_EQ(watcher.Watch(), 0) << "the other tree is still watched";
    EXPECT_TRUE(Warned(tree.Path("par/top") + ": watched directory moved; no longer watched"));
    EXPECT_FALSE(tree.Exists("elsewhere/top/_dir.htm"));
}

// Mounting tells inotify nothing: the mount table does, and the tree that holds the new mount
// point gets a round, with the drive table read again.
TEST_F(TreeWatcherTest, AMountInATreeStartsARoundForIt) {
    WritePage("a.htm", "Alpha");
    tree.MakeDir("mnt");
    std::atomic<bool> roundSeen = false;
    std::atomic<bool> nudged = false;
    TreeWatcher watcher(Run(), EndAfterRounds(1, [&] { roundSeen = true; }));
    ASSERT_FALSE(WalkTree(tree.Root()));
    ASSERT_TRUE(watcher.Begin({tree.Root()}));
    ScopedMount mount(tree.Path("mnt"));
    if (!mount.Mounted()) {
        GTEST_SKIP() << mount.Failure();
    }
    // Without the mount's round the watch would wait for ever: a change ends it after 3 s.
    std::thread nudge([&] {
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        while (!roundSeen && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!roundSeen) {
            nudged = true;
            WritePage("nudge.htm", "Nudge");
        }
    });
    EXPECT_EQ(watcher.Watch(), 0);
    nudge.join();
    EXPECT_FALSE(nudged) << "no round came for the mount";
    const std::vector<MountEntry> mounts = MountTable();
    EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(), [&](const MountEntry& m) {
        return m.MountPoint == tree.Path("mnt");
    })) << "the table is read again";
    mount.Unmount();
    ReloadDriveTable();
}

} // namespace
