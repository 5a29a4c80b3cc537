/*
 * Opens the page cache when a session object is made, and flushes and closes it when that object
 * is destroyed. The open cache is shared through OpenPageCache, whose pointer is valid only until
 * then. The first failure reason is kept apart from the cache, so it can still be asked for after
 * the walk.
 */
#include "scan/PageCacheSession.h"

#include "page/PageReader.h"
#include "pagecache/CacheDirectory.h"
#include "pagecache/PageCache.h"
#include "settings/Settings.h"

#include <memory>

namespace {

bool CacheWanted = true;
std::unique_ptr<PageCache> Cache; // open during a walk that uses it
std::string CacheFailure;

void NoteCacheFailure(const std::string& Reason) {
    if (CacheFailure.empty()) {
        CacheFailure = Reason;
    }
}

} // namespace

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
    // Usable() is asked after the flush, and the reason is copied before the reset destroys the
    // cache that gave it.
    Cache->Flush();
    if (!Cache->Usable()) {
        NoteCacheFailure(Cache->FailureReason());
    }
    Cache.reset();
}

PageCache* OpenPageCache() {
    return Cache.get();
}

const std::string& PageCacheFailure() {
    return CacheFailure;
}

void ResetPageCacheFailure() {
    CacheFailure.clear();
}
