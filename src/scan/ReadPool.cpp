#include "scan/ReadPool.h"

#include "platform/ThreadStart.h"

#include <malloc.h>
#include <system_error>

namespace sarnaby::scan {

using base::MutexLock;
using page::PageReaderScratch;

namespace {

// After a worker could not start, no other is tried for this long.
constexpr std::chrono::seconds StartRetryDelay{1};
// The malloc arenas that the process's threads share. Each thread that allocates starts an
// arena of its own otherwise, and each keeps the memory of the longest texts it has read: on a
// large machine, far more than the pages read ahead hold. Four cost no speed.
constexpr int MallocArenas = 4;

} // namespace

ReadPool::~ReadPool() {
    {
        const MutexLock lock(mutex_);
        stopping_ = true;
        for (IdleWorker* worker : idle_) {
            worker->Woken = true;
            worker->Wake.notify_one();
        }
        idle_.clear();
    }
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

bool ReadPool::Run(std::size_t Workers, std::function<void(PageReaderScratch&)> Job) {
    StartWorkers(Workers);
    if (workers_.empty()) {
        return false;
    }
    const MutexLock lock(mutex_);
    jobs_.push_back(std::move(Job));
    if (!idle_.empty()) {
        IdleWorker* worker = idle_.back();
        idle_.pop_back();
        worker->Woken = true;
        worker->Wake.notify_one();
    }
    return true;
}

// A system at its process limit refuses new threads; the workers there are all there will be
// for a while, and asking again for every job would cost more than it could bring.
void ReadPool::StartWorkers(std::size_t Workers) {
    const auto now = std::chrono::steady_clock::now();
    if (workers_.size() >= Workers || now < nextStart_) {
        return;
    }
    workers_.reserve(Workers); // so that a thread started is always kept
    if (workers_.empty()) {
        ::mallopt(M_ARENA_MAX, MallocArenas);
    }
    try {
        while (workers_.size() < Workers) {
            workers_.push_back(platform::Threads().Start([this] { Work(); }));
        }
    } catch (const std::system_error&) {
        nextStart_ = now + StartRetryDelay;
    }
}

void ReadPool::Work() {
    PageReaderScratch scratch;
    for (;;) {
        std::function<void(PageReaderScratch&)> job;
        {
            const MutexLock lock(mutex_);
            while (!stopping_ && jobs_.empty()) {
                AwaitJob();
            }
            if (jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.back());
            jobs_.pop_back();
        }
        job(scratch);
    }
}

void ReadPool::AwaitJob() {
    IdleWorker self;
    idle_.push_back(&self);
    while (!self.Woken) {
        mutex_.Wait(self.Wake);
    }
}

} // namespace sarnaby::scan
