// The watch's faults, through inotify calls of the test's own: the watch budget running out
// and the kernel's queue of events lost.

#include "watch/TreeWatcher.h"

#include "platform/FileSystem.h"
#include "support/ScanFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <vector>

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

class TreeWatcherTest : public ScanFixture {
  protected:
    // A watcher over the tree that ends after Rounds rounds, each of which calls AfterRound.
    WatchOptions EndAfterRounds(
        int Rounds = 1, std::function<void()> AfterRound = [] {}) {
        return {.Names = {.Mask = "*.HTM", .Excludes = {}},
                .Interval = std::chrono::seconds(1),
                .Stopped = [this, Rounds] { return rounds_ >= Rounds; },
                .RoundEnded =
                    [this, AfterRound] {
                        ++rounds_;
                        AfterRound();
                    },
                .Warn = [this](const std::string& text) { warnings_.push_back(text); }};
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

TEST_F(TreeWatcherTest, ARoundThatFailsIsReportedAndTheWatchGoesOn) {
    WritePage("a.htm", "Alpha");
    const FakeInotify inotify(100);
    TreeWatcher watcher(Run(), EndAfterRounds(2, [&] {
                            RefusedWrites::refusing = false;
                            inotify.Overflow(); // the next round
                        }));
    WalkTree(tree.Root());
    WritePage("b.htm", "Second");
    Fs().OpenAt = RefusedWrites::OpenAt;
    RefusedWrites::refusing = true;
    inotify.Overflow();
    EXPECT_EQ(watcher.Watch({tree.Root()}), 0);
    EXPECT_EQ(rounds_, 2);
    ASSERT_FALSE(frontEnd.Errors.empty()); // the page that could not be written
    EXPECT_TRUE(warnings_.empty());
    EXPECT_NE(tree.ReadFile("_dir.htm").find("Second"), std::string::npos);
}

} // namespace
