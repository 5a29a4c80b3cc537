// The page cache of one walk: opened at its top, written at its end. It never fails a walk:
// when it cannot be used, the pages are read.
#pragma once

#include <string>

class PageCache;

// False turns the page cache off whatever the settings' PageCache says (--no-cache).
void SetPageCacheUse(bool Use);

// Opens the page cache, when it is used, for one walk, and writes what it learnt at the end.
class PageCacheSession {
  public:
    PageCacheSession();
    ~PageCacheSession();
    PageCacheSession(const PageCacheSession&) = delete;
    PageCacheSession& operator=(const PageCacheSession&) = delete;
};

// The cache of the session under way, or null when there is none or it is not used. For the
// walk's thread only: the cache is not shared between threads.
PageCache* OpenPageCache();

// Why the page cache could not be used since the last reset, the first reason given; empty
// when it worked or was not used.
const std::string& PageCacheFailure();
void ResetPageCacheFailure();
