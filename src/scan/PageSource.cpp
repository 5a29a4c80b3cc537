#include "scan/PageSource.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Mutex.h"
#include "base/Paths.h"
#include "page/PageRecord.h"
#include "pagecache/PageCache.h"
#include "scan/PageReading.h"
#include "searchpage/SearchTextData.h"
#include "searchpage/SearchWords.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sarnaby::scan {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::Expected, base::Fail, base::Failure, base::GetMsg, base::JoinPath, base::Mutex,
    base::MutexLock;
using page::PageRead, page::PageReadResult, page::PageReaderScratch, page::PageRecord,
    page::ReadPageAt, page::WithText;
using pagecache::PageCache, pagecache::StoredPage;

namespace {

// Pages read ahead of the walk for each worker: enough to keep every worker busy, while
// what waits (a status and a title of bounded size each) stays small.
constexpr std::size_t PagesAheadPerJob = 32;
// And never more than this many for a directory, whatever the jobs: each directory on the
// walk's path may hold that many.
constexpr std::size_t MaxPagesAhead = 1024;
// With their text, pages ahead hold far more: at most this many for a directory, which still keeps
// the workers of a large machine busy.
constexpr std::size_t MaxPagesAheadWithText = 16;
// Pages queued before a worker is asked to help: fewer are not worth waking it for.
constexpr std::size_t HelpBatch = 8;

// While reads wait for the disk, the workers grow to this many times the jobs.
constexpr std::size_t DiskBoundJobFactor = 8;
// More reads at once than this gain nothing on any disk, and each worker is a thread.
constexpr std::size_t MaxDiskBoundWorkers = 64;

} // namespace

// The pages of one directory. The walk's thread looks each page up in the cache ahead of the
// walk (the cache is not shared between threads) and queues the ones to read; it reads a queued
// page itself when it needs it before any worker took it, and workers take the others in order,
// at most a window of pages ahead of the walk.
//
// Fixed once made: Reading, Dir, DirFd, OwnFd, Names, Window, Workers, MaxWorkers. The walk's
// thread's alone: Rows, Prepared, Given. A page's Pages, Keys and ReadFromFile entries are handed
// from thread to thread with its number: the walk's thread fills them before it queues the number
// in ToRead, the thread that takes it from there reads the page, and the walk's thread takes
// the page once Ready says so; the mutex orders each hand-over.
struct DirectoryPages::State : std::enable_shared_from_this<State> {
    explicit State(PageReading& Reads) : Reading(Reads) {}

    PageReading& Reading;
    WithText Text = WithText::No; // fixed once made
    std::string Dir;
    int DirFd = -1;
    int OwnFd = -1; // a copy of the walk's descriptor, closed with this
    std::vector<std::string> Names;
    std::vector<ListedPage> Pages;
    std::vector<pagecache::PageKey> Keys;
    std::map<std::string, StoredPage, std::less<>> Rows; // the cache's, not yet looked at
    // To be read and stored in the cache. A page looked up has its status (Found); the others
    // take it from the file opened for reading.
    std::vector<char> ReadFromFile;
    std::size_t Window = 1; // pages that may be ready or being read ahead of the walk
    std::size_t Prepared = 0;
    std::size_t Given = 0;      // pages given to the walk, as Taken tells the workers
    std::size_t Workers = 0;    // that may help
    std::size_t MaxWorkers = 0; // that may help while reads wait for the disk

    Mutex Guard;
    std::condition_variable Changed;
    std::deque<std::size_t> ToRead GUARDED_BY(Guard);
    std::vector<char> Ready GUARDED_BY(Guard);
    std::size_t Taken GUARDED_BY(Guard) = 0; // pages the walk has taken
    int Helpers GUARDED_BY(Guard) = 0;       // workers asked to help, their job queued or running
    // Workers reading; a job still queued when the walk is done reads nothing.
    int Running GUARDED_BY(Guard) = 0;
    int Waiting GUARDED_BY(Guard) = 0; // threads waiting for a change
    bool Cancelled GUARDED_BY(Guard) = false;

    // Looks the page up when the cache is open, and answers from it or queues its read. Without
    // the cache, the page is only queued.
    void Prepare(std::size_t N) EXCLUDES(Guard) {
        PageCache* cache = Reading.CacheSession.Cache();
        if (!cache) {
            const MutexLock lock(Guard);
            ToRead.push_back(N);
            return;
        }
        ListedPage& page = Pages[N];
        struct stat info {};
        // A cache that held nothing when the run began, and so nothing for this directory, can
        // hold the page only if this run stored it under another name: not worth a status.
        bool answered = !NothingStored(*cache) && !LookUp(N, info); // gone: nothing to read
        if (!answered && page.Found) {
            Keys[N] = pagecache::PageKeyOf(info);
            // A row without the text the run wants is read again.
            if (std::optional<StoredPage> cached = Stored(*cache, N);
                cached && (Text == WithText::No || cached->HasText)) {
                page.Result = PageReadResult::Read;
                page.Record = std::move(cached->Record);
                page.Generated = cached->Generated;
                answered = true;
            }
        }
        const MutexLock lock(Guard);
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
    std::optional<StoredPage> Stored(PageCache& Cache, std::size_t N) {
        const auto row = Rows.find(Names[N]);
        if (row == Rows.end()) {
            return Cache.Lookup(Keys[N], Text);
        }
        std::optional<StoredPage> stored;
        if (row->second.Key == Keys[N]) {
            stored = std::move(row->second);
        }
        Rows.erase(row);
        return stored;
    }

    bool NothingStored(const PageCache& Cache) const {
        return Rows.empty() && Cache.HeldNoRowsAtOpen();
    }

    // False when the page is no longer there: it is passed over as if never listed. Info
    // receives its status.
    bool LookUp(std::size_t N, struct stat& Info) {
        ListedPage& page = Pages[N];
        page.Found = ::fstatat(DirFd, Names[N].c_str(), &Info, 0) == 0;
        if (page.Found) {
            KeepStatus(page, Info);
        }
        return page.Found || (errno != ENOENT && errno != ENOTDIR);
    }

    static void KeepStatus(ListedPage& Page, const struct stat& Info) {
        Page.Size = Info.st_size;
        Page.ModifiedAt = Info.st_mtime;
    }

    // A page not looked up in the cache gets its status from the file opened for reading. On
    // any thread.
    void Read(std::size_t N, PageReaderScratch& Scratch) EXCLUDES(Guard) {
        ListedPage& page = Pages[N];
        const bool timed = MaxWorkers > 0; // only workers can help a disk
        const auto start =
            timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
        page.Result = ReadCatchingFailures(N, Scratch);
        if (timed) {
            Reading.Waits.Note(std::chrono::steady_clock::now() - start);
        }
        page.Found = page.Found || page.Result == PageReadResult::Read;
    }

    // A read that throws (memory short, say) fails its page with the reason: it must not end a
    // worker, nor lose the page.
    PageReadResult ReadCatchingFailures(std::size_t N, PageReaderScratch& Scratch) {
        ListedPage& page = Pages[N];
        try {
            // A page looked up for the cache has its status already.
            struct stat info {};
            const bool statusKnown = page.Found;
            page::PageRead read =
                page::ReadPageAt(Scratch, DirFd, Names[N], statusKnown ? nullptr : &info, Text);
            if (read.Result == PageReadResult::Read && !statusKnown) {
                KeepStatus(page, info);
                if (ReadFromFile[N]) {
                    Keys[N] = pagecache::PageKeyOf(info);
                }
            }
            page.Record = std::move(read.Record);
            page.Generated = read.Generated;
            // Counted here, on the reading thread, so that the walk's thread only merges the
            // words: splitting them is most of the work of the search over the text.
            if (Text == WithText::Yes && read.Result == PageReadResult::Read && !read.Generated) {
                page.Record.Text.Counted = searchpage::CountPageWords(page.Record);
            }
            page.Reason = std::move(read.Reason);
            return read.Result;
        } catch (const std::exception& failure) {
            page.Reason = failure.what();
            return PageReadResult::Failed;
        }
    }

    // A worker's part: the queued pages, in order, within the window. It leaves when the
    // window is full rather than wait, so the worker may help another directory meanwhile; the
    // walk asks for help again as it moves on.
    void ReadOnWorker(PageReaderScratch& Scratch) EXCLUDES(Guard) {
        const MutexLock lock(Guard);
        if (!Cancelled) {
            ++Running;
            while (!Cancelled && !ToRead.empty() && ToRead.front() < Taken + Window) {
                ReadFirstQueued(Scratch);
                NotifyWaiting();
            }
            --Running;
        }
        --Helpers;
        NotifyWaiting();
    }

    // Lets go of the mutex until another thread tells of a change (or a spurious wake-up).
    void AwaitChange() REQUIRES(Guard) {
        ++Waiting;
        Guard.Wait(Changed);
        --Waiting;
    }

    void NotifyWaiting() REQUIRES(Guard) {
        if (Waiting > 0) {
            Changed.notify_all();
        }
    }

    // Page N once it has been read. While a worker reads it, the walk's thread reads the next
    // queued pages itself rather than wait.
    // Only the walk's thread queues pages, so once none is queued it waits.
    void AwaitOrRead(std::size_t N) EXCLUDES(Guard) {
        const MutexLock lock(Guard);
        while (Ready[N] == 0) {
            if (ToRead.empty()) {
                AwaitChange();
            } else {
                ReadFirstQueued(Reading.Pool.CallerReader());
            }
        }
    }

    // Takes the first queued page and reads it with the lock let go.
    void ReadFirstQueued(PageReaderScratch& Scratch) REQUIRES(Guard) {
        const std::size_t n = ToRead.front();
        ToRead.pop_front();
        Guard.Unlock();
        Read(n, Scratch);
        Guard.Lock();
        Ready[n] = 1;
    }

    // Looks the pages up to Limit up, and lets workers help with those that must be read, a
    // few at a time: a directory whose pages all come from the cache wakes none.
    void PrepareUpTo(std::size_t Limit) EXCLUDES(Guard) {
        while (Prepared < Limit) {
            Prepare(Prepared++);
        }
        std::size_t workers = 0;
        int asked = 0;
        {
            const MutexLock lock(Guard);
            const bool diskBound = Reading.Waits.ReadsWaitForTheDisk();
            workers = diskBound ? MaxWorkers : Workers;
            const bool worthHelp = ToRead.size() >= HelpBatch || Prepared == Names.size();
            // Reads that wait for the disk want a worker each. Others, one for each batch
            // queued: a worker woken for a page or two costs the system more than it saves,
            // and a large machine has many to wake.
            const std::size_t batches = (ToRead.size() + HelpBatch - 1) / HelpBatch;
            const std::size_t wanted =
                worthHelp ? std::min(workers, diskBound ? ToRead.size() : batches) : 0;
            asked = std::max(0, static_cast<int>(wanted) - Helpers);
            Helpers += asked;
        }
        // Help that cannot come is left to the walk's thread.
        for (; asked > 0; --asked) {
            if (!AskWorker(workers)) {
                const MutexLock lock(Guard);
                Helpers -= asked;
                return;
            }
        }
    }

    // Queues a worker's part in the pool, which may start a thread for it: never with the lock
    // held, as a start may take long while readers wait for the lock.
    bool AskWorker(std::size_t Count) EXCLUDES(Guard) {
        return Reading.Pool.Run(Count, [state = shared_from_this()](PageReaderScratch& Scratch) {
            state->ReadOnWorker(Scratch);
        });
    }

    void Remember(std::size_t N) {
        ListedPage& page = Pages[N];
        PageCache* cache = Reading.CacheSession.Cache();
        if (cache && ReadFromFile[N] && page.Found && page.Result == PageReadResult::Read) {
            Reading.CacheSession.Store(Dir, Names[N],
                                       {.Key = Keys[N],
                                        .Record = pagecache::StoredPartOf(page.Record),
                                        .Generated = page.Generated,
                                        .HasText = Text == WithText::Yes});
        }
    }
};

DirectoryPages::DirectoryPages(PageReading& Reading, const std::string& Dir, int DirFd,
                               const std::vector<std::string>& Names, Descriptor Use, WithText Text)
    : state_(std::make_shared<State>(Reading)) {
    State& state = *state_;
    state.Text = Text;
    if (Text == WithText::Yes) {
        searchpage::LoadWordRules();
    }
    state.Dir = Dir;
    // Without a copy it was asked for (no descriptor left), only the walk's thread reads, and
    // only once it is in the directory.
    state.OwnFd = Use == Descriptor::Copied ? ::fcntl(DirFd, F_DUPFD_CLOEXEC, 0) : -1;
    state.DirFd = state.OwnFd >= 0 ? state.OwnFd : DirFd;
    state.Names = Names;
    state.Pages.resize(Names.size());
    state.Keys.resize(Names.size());
    state.ReadFromFile.resize(Names.size());
    {
        const MutexLock lock(state.Guard); // not yet shared: for the analysis
        state.Ready.resize(Names.size());
    }
    const bool workersMayRead = Use == Descriptor::Borrowed || state.OwnFd >= 0;
    state.Workers = workersMayRead ? static_cast<std::size_t>(Reading.Jobs - 1) : 0;
    state.MaxWorkers =
        std::max(state.Workers, std::min(state.Workers * DiskBoundJobFactor, MaxDiskBoundWorkers));
    state.Window = 1 + std::min(state.MaxWorkers * PagesAheadPerJob,
                                Text == WithText::Yes ? MaxPagesAheadWithText : MaxPagesAhead);
    if (PageCache* cache = Reading.CacheSession.Cache()) {
        // A cache that held no rows when it was opened has none for this walk to read (the
        // rows it gets since are of directories walked already), and a read would keep the
        // rows written meanwhile in the write-ahead log until the walk's end.
        if (!cache->HeldNoRowsAtOpen()) {
            state.Rows = cache->RowsOfDirectory(Dir, Names, Text);
        }
        Reading.CacheSession.NoteWalked(Dir);
    }
    state.PrepareUpTo(std::min(Names.size(), state.Window));
}

DirectoryPages::~DirectoryPages() {
    State& state = *state_;
    const MutexLock lock(state.Guard);
    state.Cancelled = true;
    state.NotifyWaiting();
    // Only reads that run use the directory; a job still queued keeps the state alive and ends
    // at once, so the walk does not wait for a worker busy elsewhere.
    while (state.Running != 0) {
        state.AwaitChange();
    }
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
    const std::size_t n = state.Given;
    state.PrepareUpTo(std::min(state.Names.size(), n + state.Window));
    state.AwaitOrRead(n);
    state.Remember(n);
    {
        const MutexLock lock(state.Guard);
        state.Taken = n + 1;
    }
    state.Given = n + 1;
    return std::move(state.Pages[n]);
}

Expected<> DirectoryPages::LoadWords(PageRecord& Record) {
    State& state = *state_;
    const std::size_t n = state.Given - 1;
    PageCache* cache = state.Reading.CacheSession.Cache();
    // Words that are not those of the hash the row gave (an edited or mixed-up row) are no words.
    const std::optional<std::uint64_t> hash = Record.Text.CachedWordsHash;
    if (cache != nullptr && cache->LoadWords(state.Keys[n], Record.Text) &&
        page::WordsHashOf(Record) == hash) {
        return {};
    }
    PageRead read = ReadPageAt(state.Reading.Pool.CallerReader(), state.DirFd, state.Names[n],
                               nullptr, WithText::Yes);
    if (read.Result != PageReadResult::Read) {
        return Fail(Failure{.Code = ErrorCode::PageLoad,
                            .Text = GetMsg(Msg::LoadError),
                            .Path = JoinPath(state.Dir, state.Names[n]),
                            .Reason = read.Reason,
                            .SystemError = read.Reason.empty() ? ENOENT : 0});
    }
    Record.Text = std::move(read.Record.Text);
    return {};
}

} // namespace sarnaby::scan
