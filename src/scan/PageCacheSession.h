// The page cache of one search: opened at the top of each walk that reads pages, written beside
// it and finished at its end. It never fails a walk: when it cannot be used, the pages are read.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace sarnaby::pagecache {
class PageCache;
struct StoredPage;
} // namespace sarnaby::pagecache

namespace sarnaby::scan {

class PageCacheSession {
  public:
    // A walk opens it only where the run's configuration uses the page cache.
    PageCacheSession();
    ~PageCacheSession();
    PageCacheSession(const PageCacheSession&) = delete;
    PageCacheSession& operator=(const PageCacheSession&) = delete;

    // Opens the cache, when it is used, for one walk; Close writes what it learnt. A walk that
    // opens it while it is open (a walk inside a walk) leaves it to the outer one.
    void Open();
    void Close();

    // The cache open for the walk under way, or null when there is none or it is not used. For
    // the walk's thread only: the cache is not shared between threads.
    pagecache::PageCache* Cache() const { return cache_.get(); }

    // Remembers what reading a page found, as PageCache::Store does. The rows are written by
    // a thread of their own with a connection of its own, beside the walk, so that the walk
    // does not wait for SQLite; or by the walk's own connection when that thread cannot
    // start. Close waits for them. For the walk's thread only, while the cache is open.
    void Store(const std::string& Dir, const std::string& Name, pagecache::StoredPage Page);

    // The walk read the directory Dir with the cache: its rows are up to date.
    void NoteWalked(std::string_view Dir);
    // At the end of a run that used the cache: drops the rows of each directory that it did
    // not walk and that no longer exists (one look-up each). A directory that cannot be looked
    // up for another reason (no rights, an input error) keeps its rows.
    void DropMissingDirectories();

    // Why the page cache could not be used, the first reason given; empty when it worked or
    // was not used.
    const std::string& Failure() const { return failure_; }

  private:
    class Writer;

    void NoteFailure(const std::string& Reason);

    std::unique_ptr<pagecache::PageCache> cache_;
    std::unique_ptr<Writer> writer_; // while the cache is open, unless its thread cannot start
    // The hashes of the directories walked, not their paths, so that a tree of many
    // directories costs a few bytes each. A gone directory whose path shares the hash of a
    // walked one (about once in 2^64) only keeps its rows, which mislead no lookup.
    std::unordered_set<std::size_t> walked_;
    std::string failure_;
};

// Keeps the session's cache open for its lifetime, unless it was open already.
class OpenPageCacheScope {
  public:
    explicit OpenPageCacheScope(PageCacheSession& Session);
    ~OpenPageCacheScope();
    OpenPageCacheScope(const OpenPageCacheScope&) = delete;
    OpenPageCacheScope& operator=(const OpenPageCacheScope&) = delete;

  private:
    PageCacheSession* opened_ = nullptr;
};

} // namespace sarnaby::scan
