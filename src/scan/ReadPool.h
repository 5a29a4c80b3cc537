// Worker threads that read pages beside the thread that hands out the jobs (the walk's, which has
// pages read ahead of it). Workers start as they are asked for and live until the pool ends, with
// the search that owns it; each keeps its own PageReaderScratch for every job it runs.
#pragma once

#include "base/Mutex.h"
#include "page/PageReaderScratch.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace sarnaby::scan {

class ReadPool {
  public:
    ReadPool() = default;
    // Runs the jobs still queued, then ends the workers.
    ~ReadPool();
    ReadPool(const ReadPool&) = delete;
    ReadPool& operator=(const ReadPool&) = delete;

    // Runs Job on a worker, starting workers until there are Workers of them. The newest job
    // runs first: the walk goes depth first, so the directory listed last is the one it needs
    // soonest, and one listed long ago (a parent) only once its whole sub-tree is done. False,
    // with nothing queued, when no worker runs and none can start: the caller runs Job itself,
    // with CallerReader(). Job gets the scratch of the worker that runs it. Jobs catch their own
    // failures: one that throws ends the program. Called from one thread only.
    bool Run(std::size_t Workers, std::function<void(page::PageReaderScratch&)> Job)
        EXCLUDES(mutex_);

    // The scratch of the thread that hands out the jobs, for the pages it reads itself. For
    // that thread only, as Run is.
    page::PageReaderScratch& CallerReader() { return callerReader_; }

  private:
    // A worker waiting for a job, woken alone.
    struct IdleWorker {
        std::condition_variable Wake;
        bool Woken = false;
    };

    // Threads start with no lock held: a start may take long, and workers take the lock.
    void StartWorkers(std::size_t Workers) EXCLUDES(mutex_);
    void Work() EXCLUDES(mutex_);
    // Waits until a job is queued or the pool ends.
    void AwaitJob() REQUIRES(mutex_);

    base::Mutex mutex_;
    std::deque<std::function<void(page::PageReaderScratch&)>> jobs_ GUARDED_BY(mutex_);
    // The workers waiting, the last to wait last: a job wakes that one, whose CPU and caches
    // are still warm, so that few workers do the work that few suffice for, and the others
    // sleep on.
    std::vector<IdleWorker*> idle_ GUARDED_BY(mutex_);
    bool stopping_ GUARDED_BY(mutex_) = false;
    // The thread that hands out jobs alone touches these (and the pool's end).
    std::vector<std::thread> workers_;
    std::chrono::steady_clock::time_point nextStart_;
    page::PageReaderScratch callerReader_;
};

} // namespace sarnaby::scan
