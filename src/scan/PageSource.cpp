#include "scan/PageSource.h"

#include "pagecache/CacheDirectory.h"
#include "pagecache/PageCache.h"
#include "platform/ThreadStart.h"
#include "scan/ReadWaitGauge.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr int MaxJobs = 256;
// Pages read ahead of the walk for each worker: enough to keep every worker busy, while
// what waits (a status and a title of bounded size each) stays small.
constexpr std::size_t PagesAheadPerJob = 32;
// And never more than this many for a directory, whatever the jobs: each directory on the
// walk's path may hold that many.
constexpr std::size_t MaxPagesAhead = 1024;
// Pages queued before a worker is asked to help: fewer are not worth waking it for.
constexpr std::size_t HelpBatch = 8;

// While reads wait for the disk, the workers grow to this many times the jobs.
constexpr std::size_t DiskBoundJobFactor = 8;
// More reads at once than this gain nothing on any disk, and each worker is a thread.
constexpr std::size_t MaxDiskBoundWorkers = 64;
// After a worker could not start, no other is tried for this long.
constexpr std::chrono::seconds StartRetryDelay{1};

int RequestedJobs = 0;
bool CacheWanted = true;
std::unique_ptr<PageCache> Cache; // open during a walk that uses it
std::string CacheFailure;

void NoteCacheFailure(const std::string& Reason) {
    if (CacheFailure.empty()) {
        CacheFailure = Reason;
    }
}

// Worker threads that run the reads; they live until the program ends.
class ReadPool {
  public:
    static ReadPool& Instance() {
        static ReadPool pool;
        return pool;
    }
    ~ReadPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) {
            worker.join();
        }
    }
    // Runs Job on a worker, starting workers until there are Workers of them. The newest job
    // runs first: the walk goes depth first, so the directory listed last is the one it needs
    // soonest, and one listed long ago (a parent) only once its whole sub-tree is done. False,
    // with nothing queued, when no worker runs and none can start: the caller reads itself.
    bool Run(std::size_t Workers, std::function<void()> Job) {
        StartWorkers(Workers);
        if (workers_.empty()) {
            return false;
        }
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(Job));
        }
        wake_.notify_one();
        return true;
    }

  private:
    // A system at its process limit refuses new threads; the workers there are all there will
    // be for a while, and asking again for every page would cost more than it could bring.
    void StartWorkers(std::size_t Workers) {
        const auto now = std::chrono::steady_clock::now();
        if (workers_.size() >= Workers || now < nextStart_) {
            return;
        }
        workers_.reserve(Workers); // so that a thread started is always kept
        try {
            while (workers_.size() < Workers) {
                workers_.push_back(Threads().Start([this] { Work(); }));
            }
        } catch (const std::system_error&) {
            nextStart_ = now + StartRetryDelay;
        }
    }

    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) {
                    return;
                }
                job = std::move(jobs_.back());
                jobs_.pop_back();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_; // touched by the walk's thread only, as is nextStart_
    std::chrono::steady_clock::time_point nextStart_;
    bool stopping_ = false;
};

ReadWaitGauge ReadWaits;

} // namespace

int ReadJobsFromText(std::string_view Text) {
    int jobs = 0;
    const char* end = Text.data() + Text.size();
    const auto parsed = std::from_chars(Text.data(), end, jobs);
    const bool whole = parsed.ec == std::errc() && parsed.ptr == end;
    return whole && jobs >= 1 && jobs <= MaxJobs ? jobs : 0;
}

void SetReadJobs(int Jobs) {
    RequestedJobs = std::clamp(Jobs, 0, MaxJobs);
}

int ReadJobs() {
    if (RequestedJobs > 0) {
        return RequestedJobs;
    }
    if (const char* text = std::getenv("SARNABY_JOBS")) {
        if (const int jobs = ReadJobsFromText(text); jobs > 0) {
            return jobs;
        }
    }
    // Asked once: the system reads a file for it, and every directory asks.
    static const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    return cpus > 0 ? static_cast<int>(std::min<long>(cpus, MaxJobs)) : 1;
}

void SetPageCacheUse(bool Use) {
    CacheWanted = Use;
}

PageCacheSession::PageCacheSession() {
    if (!CacheWanted || CurrentSettings().PageCache == 0 || Cache) {
        return;
    }
    const std::string directory = PageCacheDirectory();
    if (directory.empty()) {
        NoteCacheFailure("no home directory for it");
        return;
    }
    Cache = std::make_unique<PageCache>(directory, PageReaderVersion);
}

PageCacheSession::~PageCacheSession() {
    if (!Cache) {
        return;
    }
    Cache->Flush();
    if (!Cache->Usable()) {
        NoteCacheFailure(Cache->FailureReason());
    }
    Cache.reset();
}

const std::string& PageCacheFailure() {
    return CacheFailure;
}

void ResetPageCacheFailure() {
    CacheFailure.clear();
}

// The pages of one directory. The walk's thread looks each page up in the cache ahead of the
// walk (the cache is not shared between threads) and queues the ones to read; it reads a queued
// page itself when it needs it before any worker took it, and workers take the others in order,
// at most a window of pages ahead of the walk.
struct DirectoryPages::State : std::enable_shared_from_this<State> {
    std::string Dir;
    int DirFd = -1;
    int OwnFd = -1; // a copy of the walk's descriptor, closed with this
    std::vector<std::string> Names;
    std::vector<ListedPage> Pages;
    std::vector<PageKey> Keys;
    std::map<std::string, StoredPage, std::less<>> Rows; // the cache's, not yet looked at
    std::vector<char> ReadFromFile;                      // what was read is stored in the cache
    std::size_t Window = 1; // pages that may be ready or being read ahead of the walk
    std::size_t Prepared = 0;
    std::size_t Workers = 0;    // that may help
    std::size_t MaxWorkers = 0; // that may help while reads wait for the disk

    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<std::size_t> ToRead; // guarded by Mutex, as are all below
    std::vector<char> Ready;
    std::size_t Taken = 0; // pages the walk has taken
    int Helpers = 0;       // workers asked to help, their job queued or running
    int Running = 0; // workers reading; a job still queued when the walk is done reads nothing
    int Waiting = 0; // threads waiting for a change
    bool Cancelled = false;

    // Looks the page up when the cache is open, and answers from it or queues its read. Without
    // the cache, the page is only queued.
    void Prepare(std::size_t N) {
        if (!Cache) {
            std::lock_guard lock(Mutex);
            ToRead.push_back(N);
            return;
        }
        ListedPage& page = Pages[N];
        bool answered = !LookUp(N); // gone: nothing to read
        if (!answered && page.Found) {
            Keys[N] = PageKeyOf(page.Info);
            if (std::optional<StoredPage> cached = Stored(N)) {
                page.Result = PageReadResult::Read;
                page.Record = std::move(cached->Record);
                page.Generated = cached->Generated;
                answered = true;
            }
        }
        std::lock_guard lock(Mutex);
        if (answered) {
            Ready[N] = 1;
        } else {
            ReadFromFile[N] = 1;
            ToRead.push_back(N);
        }
    }

    // What the cache holds for page N: its row when the key is the same, else a row of the
    // same key under another name (a page renamed or linked). A page whose row has another
    // key has changed: it is not looked up again.
    std::optional<StoredPage> Stored(std::size_t N) {
        const auto row = Rows.find(Names[N]);
        if (row == Rows.end()) {
            return Cache->Lookup(Keys[N]);
        }
        std::optional<StoredPage> stored;
        if (row->second.Key == Keys[N]) {
            stored = std::move(row->second);
        }
        Rows.erase(row);
        return stored;
    }

    // False when the page is no longer there: it is passed over as if never listed.
    bool LookUp(std::size_t N) {
        ListedPage& page = Pages[N];
        page.Found = ::fstatat(DirFd, Names[N].c_str(), &page.Info, 0) == 0;
        return page.Found || (errno != ENOENT && errno != ENOTDIR);
    }

    // Without the cache, the page's status comes from the file opened for reading.
    void Read(std::size_t N) {
        ListedPage& page = Pages[N];
        const bool timed = MaxWorkers > 0; // only workers can help a disk
        const auto start =
            timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
        page.Result = ReadCatchingFailures(N);
        if (timed) {
            ReadWaits.Note(std::chrono::steady_clock::now() - start);
        }
        page.Found = page.Found || page.Result == PageReadResult::Read;
    }

    // A read that throws (memory short, say) fails its page with the reason: it must not end a
    // worker, nor lose the page.
    PageReadResult ReadCatchingFailures(std::size_t N) {
        ListedPage& page = Pages[N];
        try {
            return ReadPageAt(DirFd, Names[N], page.Record, page.Generated, page.Reason,
                              Cache ? nullptr : &page.Info);
        } catch (const std::exception& failure) {
            page.Reason = failure.what();
            return PageReadResult::Failed;
        }
    }

    // A worker's part: the queued pages, in order, within the window. It leaves when the
    // window is full rather than wait, so the worker may help another directory meanwhile; the
    // walk asks for help again as it moves on.
    void ReadOnWorker() {
        std::unique_lock lock(Mutex);
        if (!Cancelled) {
            ++Running;
            while (!Cancelled && !ToRead.empty() && ToRead.front() < Taken + Window) {
                ReadFirstQueued(lock);
                NotifyWaiting();
            }
            --Running;
        }
        --Helpers;
        NotifyWaiting();
    }

    template <typename Condition> void WaitFor(std::unique_lock<std::mutex>& Lock, Condition Met) {
        ++Waiting;
        Changed.wait(Lock, Met);
        --Waiting;
    }

    void NotifyWaiting() {
        if (Waiting > 0) {
            Changed.notify_all();
        }
    }

    // Page N once it has been read. While a worker reads it, the walk's thread reads the next
    // queued pages itself rather than wait.
    void AwaitOrRead(std::size_t N) {
        std::unique_lock lock(Mutex);
        while (Ready[N] == 0) {
            if (ToRead.empty()) {
                WaitFor(lock, [&] { return Ready[N] != 0; });
                break;
            }
            ReadFirstQueued(lock);
        }
    }

    // Takes the first queued page and reads it with the lock let go.
    void ReadFirstQueued(std::unique_lock<std::mutex>& Lock) {
        const std::size_t n = ToRead.front();
        ToRead.pop_front();
        Lock.unlock();
        Read(n);
        Lock.lock();
        Ready[n] = 1;
    }

    // Looks the pages up to Limit up, and lets workers help with those that must be read, a
    // few at a time: a directory whose pages all come from the cache wakes none.
    void PrepareUpTo(std::size_t Limit) {
        while (Prepared < Limit) {
            Prepare(Prepared++);
        }
        std::size_t workers = 0;
        int asked = 0;
        {
            std::lock_guard lock(Mutex);
            workers = ReadWaits.ReadsWaitForTheDisk() ? MaxWorkers : Workers;
            const bool worthHelp = ToRead.size() >= HelpBatch || Prepared == Names.size();
            const std::size_t wanted = worthHelp ? std::min(workers, ToRead.size()) : 0;
            asked = std::max(0, static_cast<int>(wanted) - Helpers);
            Helpers += asked;
        }
        // Workers start with no lock held. Help that cannot come is left to the walk's thread.
        for (; asked > 0; --asked) {
            if (!ReadPool::Instance().Run(
                    workers, [state = shared_from_this()] { state->ReadOnWorker(); })) {
                std::lock_guard lock(Mutex);
                Helpers -= asked;
                return;
            }
        }
    }

    void Remember(std::size_t N) {
        const ListedPage& page = Pages[N];
        if (Cache && ReadFromFile[N] && page.Found && page.Result == PageReadResult::Read) {
            Cache->Store(Dir, Names[N],
                         {.Key = Keys[N], .Record = page.Record, .Generated = page.Generated});
        }
    }
};

DirectoryPages::DirectoryPages(const std::string& Dir, int DirFd,
                               const std::vector<std::string>& Names, Descriptor Use)
    : state_(std::make_shared<State>()) {
    State& state = *state_;
    state.Dir = Dir;
    // Without a copy it was asked for (no descriptor left), only the walk's thread reads, and
    // only once it is in the directory.
    state.OwnFd = Use == Descriptor::Copied ? ::fcntl(DirFd, F_DUPFD_CLOEXEC, 0) : -1;
    state.DirFd = state.OwnFd >= 0 ? state.OwnFd : DirFd;
    state.Names = Names;
    state.Pages.resize(Names.size());
    state.Keys.resize(Names.size());
    state.ReadFromFile.resize(Names.size());
    state.Ready.resize(Names.size());
    const bool workersMayRead = Use == Descriptor::Borrowed || state.OwnFd >= 0;
    state.Workers = workersMayRead ? static_cast<std::size_t>(ReadJobs() - 1) : 0;
    state.MaxWorkers =
        std::max(state.Workers, std::min(state.Workers * DiskBoundJobFactor, MaxDiskBoundWorkers));
    state.Window = 1 + std::min(state.MaxWorkers * PagesAheadPerJob, MaxPagesAhead);
    if (Cache) {
        state.Rows = Cache->RowsOfDirectory(Dir, Names);
    }
    state.PrepareUpTo(std::min(Names.size(), state.Window));
}

DirectoryPages::~DirectoryPages() {
    State& state = *state_;
    std::unique_lock lock(state.Mutex);
    state.Cancelled = true;
    state.NotifyWaiting();
    // Only reads that run use the directory; a job still queued keeps the state alive and ends
    // at once, so the walk does not wait for a worker busy elsewhere.
    state.WaitFor(lock, [&state] { return state.Running == 0; });
    if (state.OwnFd >= 0) {
        ::close(state.OwnFd);
    }
}

const std::string& DirectoryPages::Dir() const {
    return state_->Dir;
}

const std::vector<std::string>& DirectoryPages::Names() const {
    return state_->Names;
}

ListedPage DirectoryPages::Next() {
    State& state = *state_;
    const std::size_t n = state.Taken;
    state.PrepareUpTo(std::min(state.Names.size(), n + state.Window));
    state.AwaitOrRead(n);
    state.Remember(n);
    {
        std::lock_guard lock(state.Mutex);
        state.Taken = n + 1;
    }
    return std::move(state.Pages[n]);
}
