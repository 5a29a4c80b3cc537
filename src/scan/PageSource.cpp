#include "scan/PageSource.h"

#include "pagecache/CacheDirectory.h"
#include "pagecache/PageCache.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int MaxJobs = 256;
// Pages read ahead of the walk for each worker: enough to keep every worker busy, while
// what waits (a status and a title of bounded size each) stays small.
constexpr std::size_t PagesAheadPerJob = 8;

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
    // Runs Job on a worker, starting workers until there are Workers of them.
    void Run(std::size_t Workers, std::function<void()> Job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(Job));
        }
        while (workers_.size() < Workers) {
            workers_.emplace_back([this] { Work(); });
        }
        wake_.notify_one();
    }

  private:
    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) {
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_; // touched by the walk's thread only
    bool stopping_ = false;
};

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
    const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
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

struct DirectoryPages::State {
    std::string Dir;
    int DirFd = -1;
    std::vector<std::string> Names;
    std::vector<ListedPage> Pages;
    std::vector<PageKey> Keys;
    std::vector<char> ReadFromFile; // what was read is stored in the cache
    std::size_t Jobs = 1;
    std::size_t Taken = 0;
    std::size_t Prepared = 0;

    std::mutex Mutex;
    std::condition_variable Changed;
    std::vector<char> Ready; // guarded by Mutex, as are the two below
    int Running = 0;
    bool Cancelled = false;

    // Looks the page up, and answers from the cache or starts its read.
    void Prepare(std::size_t N) {
        ListedPage& page = Pages[N];
        page.Found = ::fstatat(DirFd, Names[N].c_str(), &page.Info, 0) == 0;
        if (!page.Found && (errno == ENOENT || errno == ENOTDIR)) {
            Ready[N] = 1; // deleted since the listing: passed over as if never listed
            return;
        }
        if (page.Found && Cache) {
            Keys[N] = PageKeyOf(page.Info);
            if (std::optional<CachedPage> cached = Cache->Lookup(Keys[N])) {
                page.Result = PageReadResult::Read;
                page.Facts = {std::move(cached->Title), cached->Kind, cached->Generated};
                Ready[N] = 1;
                return;
            }
        }
        ReadFromFile[N] = 1;
        if (Jobs == 1) {
            return; // read when it is taken
        }
        {
            std::lock_guard lock(Mutex);
            ++Running;
        }
        ReadPool::Instance().Run(Jobs, [this, N] { ReadOnWorker(N); });
    }

    void ReadOnWorker(std::size_t N) {
        bool cancelled = false;
        {
            std::lock_guard lock(Mutex);
            cancelled = Cancelled;
        }
        if (!cancelled) {
            ListedPage& page = Pages[N];
            page.Result = ReadPageAt(DirFd, Names[N], page.Facts, page.Reason);
        }
        // Notified under the lock: once Running is 0 the owner may go, and this state with it.
        std::lock_guard lock(Mutex);
        Ready[N] = 1;
        --Running;
        Changed.notify_all();
    }

    void Remember(std::size_t N) {
        const ListedPage& page = Pages[N];
        if (Cache && ReadFromFile[N] && page.Found && page.Result == PageReadResult::Read) {
            Cache->Store(Dir, Names[N], Keys[N],
                         {.Title = page.Facts.Title,
                          .Kind = page.Facts.Kind,
                          .Generated = page.Facts.Generated});
        }
    }
};

DirectoryPages::DirectoryPages(const std::string& Dir, int DirFd,
                               const std::vector<std::string>& Names)
    : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.Dir = Dir;
    state.DirFd = DirFd;
    state.Names = Names;
    state.Pages.resize(Names.size());
    state.Keys.resize(Names.size());
    state.ReadFromFile.resize(Names.size());
    state.Ready.resize(Names.size());
    state.Jobs = static_cast<std::size_t>(ReadJobs());
    if (Cache) {
        Cache->ForgetMissing(Dir, Names);
    }
}

DirectoryPages::~DirectoryPages() {
    std::unique_lock lock(state_->Mutex);
    state_->Cancelled = true;
    state_->Changed.wait(lock, [this] { return state_->Running == 0; });
}

ListedPage DirectoryPages::Next() {
    State& state = *state_;
    const std::size_t n = state.Taken++;
    const std::size_t ahead = std::min(state.Names.size(), n + 1 + state.Jobs * PagesAheadPerJob);
    while (state.Prepared < ahead) {
        state.Prepare(state.Prepared++);
    }
    if (state.Jobs == 1 && state.ReadFromFile[n]) {
        ListedPage& page = state.Pages[n];
        page.Result = ReadPageAt(state.DirFd, state.Names[n], page.Facts, page.Reason);
    } else {
        std::unique_lock lock(state.Mutex);
        state.Changed.wait(lock, [&] { return state.Ready[n] != 0; });
    }
    state.Remember(n);
    return std::move(state.Pages[n]);
}
