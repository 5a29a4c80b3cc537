#include "scan/ReadPool.h"

#include "base/Mutex.h"
#include "platform/ThreadStart.h"
#include "support/Latch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

using namespace sarnaby::scan;
using sarnaby::base::Mutex, sarnaby::base::MutexLock;
using sarnaby::page::PageReaderScratch;
using sarnaby::platform::Threads;
using sarnaby::test::Latch;

namespace {

// Starts asked for since the test began, and how many of the first are let through (the others
// are refused, as at a process limit). Starts come from the test's thread.
int StartsAsked = 0;
int StartsAllowed = 0;

std::thread LimitedStart(std::function<void()> Body) {
    if (StartsAsked++ >= StartsAllowed) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "thread start refused");
    }
    return std::thread(std::move(Body));
}

void LimitStarts(int Allowed) {
    StartsAsked = 0;
    StartsAllowed = Allowed;
    Threads().Start = LimitedStart;
}

// The threads jobs ran on, and the scratch each job was given.
class ThreadsSeen {
  public:
    void Note(const PageReaderScratch& Scratch) EXCLUDES(mutex_) {
        const MutexLock lock(mutex_);
        seen_.insert({std::this_thread::get_id(), &Scratch});
    }
    std::set<std::thread::id> Seen() EXCLUDES(mutex_) {
        const MutexLock lock(mutex_);
        std::set<std::thread::id> threads;
        for (const auto& [thread, scratch] : seen_) {
            threads.insert(thread);
        }
        return threads;
    }
    std::set<const PageReaderScratch*> Scratches() EXCLUDES(mutex_) {
        const MutexLock lock(mutex_);
        std::set<const PageReaderScratch*> scratches;
        for (const auto& [thread, scratch] : seen_) {
            scratches.insert(scratch);
        }
        return scratches;
    }
    // Each thread had one scratch for all its jobs, and no two threads had the same one.
    bool OneScratchPerThread() EXCLUDES(mutex_) {
        const MutexLock lock(mutex_);
        std::set<std::thread::id> threads;
        std::set<const PageReaderScratch*> scratches;
        for (const auto& [thread, scratch] : seen_) {
            threads.insert(thread);
            scratches.insert(scratch);
        }
        return threads.size() == seen_.size() && scratches.size() == seen_.size();
    }

  private:
    Mutex mutex_;
    std::set<std::pair<std::thread::id, const PageReaderScratch*>> seen_ GUARDED_BY(mutex_);
};

} // namespace

// Three workers asked for: three jobs run at once, each on a thread of its own beside the
// caller's, and a fourth waits for one of them.
TEST(ReadPoolTest, TheWorkersAskedForRunJobsAtOnceBesideTheCaller) {
    LimitStarts(100);
    ThreadsSeen threads;
    Latch running(3);
    Latch release(1);
    Latch fourthDone(1);
    {
        ReadPool pool;
        for (int n = 0; n < 3; ++n) {
            ASSERT_TRUE(pool.Run(3, [&](PageReaderScratch& Scratch) {
                threads.Note(Scratch);
                running.CountDown();
                release.WaitFor();
            }));
        }
        ASSERT_TRUE(running.WaitFor()) << "fewer than three jobs ran at once";
        ASSERT_TRUE(pool.Run(3, [&](PageReaderScratch&) { fourthDone.CountDown(); }));
        EXPECT_EQ(StartsAsked, 3) << "a fourth worker started";
        release.CountDown();
        EXPECT_TRUE(fourthDone.WaitFor());
    }
    const std::set<std::thread::id> seen = threads.Seen();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.count(std::this_thread::get_id()), 0u);
    EXPECT_TRUE(threads.OneScratchPerThread());
}

// The walk goes depth first: the directory listed last is the one it needs soonest.
TEST(ReadPoolTest, TheNewestJobRunsFirst) {
    Latch busy(1);
    Latch release(1);
    Latch done(3);
    std::string order; // written by the one worker only, read once it is done
    {
        ReadPool pool;
        ASSERT_TRUE(pool.Run(1, [&](PageReaderScratch&) {
            busy.CountDown();
            release.WaitFor();
        }));
        ASSERT_TRUE(busy.WaitFor());
        for (const char job : {'a', 'b', 'c'}) {
            ASSERT_TRUE(pool.Run(1, [&order, &done, job](PageReaderScratch&) {
                order += job;
                done.CountDown();
            }));
        }
        release.CountDown();
        ASSERT_TRUE(done.WaitFor());
    }
    EXPECT_EQ(order, "cba");
}

// At a process limit no worker may start: the job is not queued, and the caller runs it. No
// start is asked for again at once: each would cost a refused system call.
TEST(ReadPoolTest, ARefusedStartLeavesTheJobToTheCaller) {
    LimitStarts(0);
    std::atomic<int> ran{0};
    {
        ReadPool pool;
        EXPECT_FALSE(pool.Run(4, [&](PageReaderScratch&) { ++ran; }));
        EXPECT_EQ(StartsAsked, 1);
        EXPECT_FALSE(pool.Run(4, [&](PageReaderScratch&) { ++ran; }));
        EXPECT_EQ(StartsAsked, 1) << "a start was asked for again at once";
    }
    EXPECT_EQ(ran, 0) << "a refused job ran all the same";
}

// The workers that did start are kept and run every job.
TEST(ReadPoolTest, WorkersThatStartedRunTheJobsWhenTheOthersAreRefused) {
    LimitStarts(2);
    ThreadsSeen threads;
    Latch done(20);
    {
        ReadPool pool;
        for (int n = 0; n < 20; ++n) {
            ASSERT_TRUE(pool.Run(8, [&](PageReaderScratch& Scratch) {
                threads.Note(Scratch);
                done.CountDown();
            }));
        }
        ASSERT_TRUE(done.WaitFor());
        // The caller's scratch is its own: a page it reads never shares a worker's.
        EXPECT_EQ(threads.Scratches().count(&pool.CallerReader()), 0u);
    }
    EXPECT_EQ(StartsAsked, 3);
    EXPECT_LE(threads.Seen().size(), 2u);
    EXPECT_EQ(threads.Seen().count(std::this_thread::get_id()), 0u);
    EXPECT_TRUE(threads.OneScratchPerThread());
}

// The pool's end runs what is still queued before the workers end: no job handed out is lost.
TEST(ReadPoolTest, TheEndRunsTheJobsStillQueued) {
    Latch busy(1);
    Latch release(1);
    std::atomic<int> ran{0};
    {
        ReadPool pool;
        ASSERT_TRUE(pool.Run(1, [&](PageReaderScratch&) {
            busy.CountDown();
            release.WaitFor();
        }));
        ASSERT_TRUE(busy.WaitFor());
        for (int n = 0; n < 5; ++n) {
            ASSERT_TRUE(pool.Run(1, [&](PageReaderScratch&) { ++ran; }));
        }
        release.CountDown();
    }
    EXPECT_EQ(ran, 5);
}
