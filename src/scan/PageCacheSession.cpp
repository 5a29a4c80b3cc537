#include "scan/PageCacheSession.h"

#include "base/Messages.h"
#include "page/PageReader.h"
#include "pagecache/CacheDirectory.h"
#include "pagecache/PageCache.h"

#include <cerrno>
#include <sys/stat.h>

namespace sarnaby::scan {

namespace Msg = base::Msg;
using base::GetMsg;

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

namespace {

bool DirectoryIsGone(const std::string& Dir) {
    struct stat info {};
    if (::stat(Dir.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR;
    }
    return !S_ISDIR(info.st_mode);
}

} // namespace

void PageCacheSession::DropMissingDirectories() {
    if (walked_.empty()) {
        return;
    }
    const OpenPageCacheScope open(*this);
    if (cache_ == nullptr) {
        return;
    }
    for (const std::string& dir : cache_->StoredDirectories()) {
        if (!walked_.contains(dir) && DirectoryIsGone(dir)) {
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
