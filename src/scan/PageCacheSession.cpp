#include "scan/PageCacheSession.h"

#include "page/PageReader.h"
#include "pagecache/CacheDirectory.h"
#include "pagecache/PageCache.h"
#include "settings/Settings.h"

PageCacheSession::PageCacheSession(bool Wanted) : wanted_(Wanted) {}

PageCacheSession::~PageCacheSession() {
    Close();
}

void PageCacheSession::NoteFailure(const std::string& Reason) {
    if (failure_.empty()) {
        failure_ = Reason;
    }
}

void PageCacheSession::Open() {
    if (!wanted_ || CurrentSettings().PageCache == 0 || cache_) {
        return;
    }
    const std::string directory = PageCacheDirectory();
    if (directory.empty()) {
        NoteFailure("no home directory for it");
        return;
    }
    cache_ = std::make_unique<PageCache>(directory, PageReaderVersion);
}

void PageCacheSession::Close() {
    if (!cache_) {
        return;
    }
    cache_->Flush();
    if (!cache_->Usable()) {
        NoteFailure(cache_->FailureReason());
    }
    cache_.reset();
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
