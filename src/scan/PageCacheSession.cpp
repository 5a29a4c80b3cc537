#include "scan/PageCacheSession.h"

#include "base/Messages.h"
#include "base/Mutex.h"
#include "page/PageReader.h"
#include "pagecache/CacheDirectory.h"
#include "pagecache/PageCache.h"
#include "platform/FileSystem.h"
#include "platform/ThreadStart.h"

#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace sarnaby::scan {

namespace Msg = base::Msg;
using base::GetMsg, base::Mutex, base::MutexLock;
using pagecache::PageCache, pagecache::StoredPage;

// The thread that writes the rows a walk stores, through a connection of its own. The walk's
// thread hands it the rows a batch at a time, and waits while it is far behind, so that the
// rows waiting stay few and small whatever the tree.
class PageCacheSession::Writer {
  public:
    // Throws std::system_error when the thread cannot start. The connection is opened here, on
    // the walk's thread, as the walk's own was: a page is stored only if it changed long enough
    // before the walk began (PageCache::SettleTime).
    explicit Writer(const std::string& Directory)
        : cache_(std::make_unique<PageCache>(Directory, page::PageReaderVersion)),
          thread_(platform::Threads().Start([this] { Write(); })) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    ~Writer() { Finish(); }

    void Store(const std::string& Dir, const std::string& Name, StoredPage Page) EXCLUDES(guard_) {
        batchTextBytes_ += TextBytes(Page);
        batch_.push_back({Dir, Name, std::move(Page)});
        if (batch_.size() >= HandOverRows || batchTextBytes_ >= PageCache::PendingTextBytes / 4) {
            HandOver();
        }
    }

    // Writes what is left and ends the thread; the reason its connection failed, if it did.
    std::string Finish() EXCLUDES(guard_) {
        if (thread_.joinable()) {
            HandOver();
            {
                const MutexLock lock(guard_);
                closing_ = true;
            }
            changed_.notify_all();
            thread_.join();
        }
        const MutexLock lock(guard_);
        return failure_;
    }

  private:
    struct Row {
        std::string Dir;
        std::string Name;
        StoredPage Page;
    };

    // Rows handed over together: enough that the lock is taken rarely.
    static constexpr std::size_t HandOverRows = 256;
    // The walk waits while this many rows wait for the thread, or their texts hold
    // PageCache::PendingTextBytes.
    static constexpr std::size_t MaxWaitingRows = 4 * HandOverRows;

    static std::size_t TextBytes(const StoredPage& Page) {
        return Page.Record.Text.Headings.size() + Page.Record.Text.Body.size();
    }

    void HandOver() EXCLUDES(guard_) {
        if (batch_.empty()) {
            return;
        }
        {
            const MutexLock lock(guard_);
            while (waiting_.size() >= MaxWaitingRows ||
                   waitingTextBytes_ >= PageCache::PendingTextBytes) {
                guard_.Wait(changed_);
            }
            for (Row& row : batch_) {
                waiting_.push_back(std::move(row));
            }
            waitingTextBytes_ += batchTextBytes_;
        }
        changed_.notify_all();
        batch_.clear();
        batchTextBytes_ = 0;
    }

    // On the thread: the cache's own batching makes the transactions.
    void Write() EXCLUDES(guard_) {
        PageCache& cache = *cache_;
        std::vector<Row> rows;
        for (;;) {
            {
                const MutexLock lock(guard_);
                while (!closing_ && waiting_.empty()) {
                    guard_.Wait(changed_);
                }
                if (waiting_.empty()) {
                    break;
                }
                rows.swap(waiting_);
                waitingTextBytes_ = 0;
            }
            changed_.notify_all();
            for (Row& row : rows) {
                cache.Store(row.Dir, row.Name, std::move(row.Page));
            }
            rows.clear();
        }
        cache.Flush();
        const MutexLock lock(guard_);
        failure_ = cache.FailureReason();
    }

    // The walk's thread's: rows not yet handed over.
    std::vector<Row> batch_;
    std::size_t batchTextBytes_ = 0;

    Mutex guard_;
    std::condition_variable changed_;
    std::vector<Row> waiting_ GUARDED_BY(guard_);
    std::size_t waitingTextBytes_ GUARDED_BY(guard_) = 0;
    bool closing_ GUARDED_BY(guard_) = false;
    std::string failure_ GUARDED_BY(guard_);
    std::unique_ptr<PageCache> cache_; // the thread's alone once it runs
    std::thread thread_;               // last: it starts once the rest is made
};

PageCacheSession::PageCacheSession() = default;

PageCacheSession::~PageCacheSession() {
    Close();
}

void PageCacheSession::NoteFailure(const std::string& Reason) {
    if (failure_.empty()) {
        failure_ = Reason;
    }
}

void PageCacheSession::Open() {
    if (cache_) {
        return;
    }
    const std::string directory = pagecache::PageCacheDirectory();
    if (directory.empty()) {
        NoteFailure(GetMsg(Msg::NoHomeForPageCache));
        return;
    }
    cache_ = std::make_unique<pagecache::PageCache>(directory, page::PageReaderVersion);
    // Two connections of one process would hold each other up where the cache keeps the
    // rollback journal (on a file system other hosts share): there the walk's writes.
    if (cache_->Usable() && !platform::IsOnNetworkFileSystem(directory)) {
        try {
            writer_ = std::make_unique<Writer>(directory);
        } catch (const std::system_error&) {
            writer_.reset(); // the walk's connection writes
        }
    }
}

void PageCacheSession::Store(const std::string& Dir, const std::string& Name, StoredPage Page) {
    if (writer_) {
        writer_->Store(Dir, Name, std::move(Page));
    } else if (cache_) {
        cache_->Store(Dir, Name, std::move(Page));
    }
}

void PageCacheSession::Close() {
    if (!cache_) {
        return;
    }
    if (writer_) {
        const std::string failure = writer_->Finish();
        writer_.reset();
        if (!failure.empty()) {
            NoteFailure(failure);
        }
    }
    cache_->Flush();
    if (!cache_->Usable()) {
        NoteFailure(cache_->FailureReason());
    }
    cache_.reset();
}

namespace {

bool DirectoryIsGone(const std::string& Dir) {
    struct stat info {};
    if (::stat(Dir.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR;
    }
    return !S_ISDIR(info.st_mode);
}

} // namespace

void PageCacheSession::NoteWalked(std::string_view Dir) {
    walked_.insert(std::hash<std::string_view>{}(Dir));
}

void PageCacheSession::DropMissingDirectories() {
    if (walked_.empty()) {
        return;
    }
    const OpenPageCacheScope open(*this);
    if (cache_ == nullptr) {
        return;
    }
    for (const std::string& dir : cache_->StoredDirectories()) {
        if (!walked_.contains(std::hash<std::string_view>{}(dir)) && DirectoryIsGone(dir)) {
            cache_->ForgetDirectory(dir);
        }
    }
}

OpenPageCacheScope::OpenPageCacheScope(PageCacheSession& Session) {
    if (Session.Cache() == nullptr) {
        Session.Open();
        opened_ = &Session;
    }
}

OpenPageCacheScope::~OpenPageCacheScope() {
    if (opened_ != nullptr) {
        opened_->Close();
    }
}

} // namespace sarnaby::scan
