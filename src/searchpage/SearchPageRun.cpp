#include "searchpage/SearchPageRun.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "indexpage/IndexPage.h"
#include "page/PageReader.h"
#include "platform/FileSystem.h"
#include "searchpage/SearchFiles.h"
#include "searchpage/SearchPage.h"
#include "settings/Settings.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

SearchPageRun::SearchPageRun(SearchPageChoice Choice) : choice_(Choice) {}

SearchPageRun::~SearchPageRun() {
    LetGoOfTop();
}

bool SearchPageRun::ChosenFor(int TopFd) const {
    switch (choice_) {
    case SearchPageChoice::On:
        return true;
    case SearchPageChoice::Off:
        return false;
    case SearchPageChoice::FromTree:
        if (HasOwnPage(TopFd)) {
            return true;
        }
        if (IsGeneratedIndexPageAt(TopFd, IndexFileName)) {
            return false;
        }
        break;
    case SearchPageChoice::FromSettings:
        break;
    }
    return CurrentSettings().SearchPage == 1;
}

void SearchPageRun::Begin(const std::string& TopDir) {
    LetGoOfTop();
    topDir_ = TopDir;
    topFd_ = OpenIn(AT_FDCWD, TopDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (topFd_ < 0) {
        return; // the walk reports a top that cannot be entered
    }
    if (ChosenFor(topFd_)) {
        on_ = true;
        if (!dryRun_) {
            data_ = std::make_unique<SearchDataWriter>(TopDir, topFd_);
        }
    } else if (dryRun_) {
        if (HasOwnPage(topFd_)) {
            CurrentFrontEnd().ShowPlannedChange(PlannedChange::Delete, PagePath());
        }
    } else if (RemoveSearchPageAt(topFd_) < 0) {
        ShowPathError(ErrorCode::RemoveIndex, GetMsg(Msg::RemoveIndexError), PagePath(), errno);
    }
}

void SearchPageRun::AddDirectory(const std::string& Dir, std::span<const PageRecord> Pages) {
    if (data_ != nullptr && !data_->Add(Dir, Pages)) {
        data_.reset();
        on_ = false;
    }
}

std::string SearchPageRun::PagePath() const {
    return JoinPath(topDir_, SearchPageFileName);
}

std::string SearchPageRun::PagePathFor(const std::string& TopDir) const {
    const int fd = OpenIn(AT_FDCWD, TopDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    const bool chosen = ChosenFor(fd);
    ::close(fd);
    return chosen ? JoinPath(TopDir, SearchPageFileName) : std::string();
}

bool SearchPageRun::HasOwnPage(int TopFd) {
    return IsOurFileAt(TopFd, std::string(SearchPageFileName), SearchPageHead);
}

void SearchPageRun::WritePage(int32_t Links) {
    const FileWrite written =
        WriteOurFileAt(topFd_, std::string(SearchPageFileName), SearchPageHead,
                       SearchPageText(topDir_, data_->FileCount(), Links));
    if (written == FileWrite::Unchanged || written == FileWrite::Written) {
        pages_.push_back(PagePath());
        return;
    }
    ShowPathError(ErrorCode::IndexWrite, GetMsg(Msg::CreateIndexError), PagePath(),
                  written == FileWrite::Refused ? EEXIST : errno);
}

void SearchPageRun::End(bool Completed, int32_t Links, bool Linked) {
    const bool written = on_ && (Completed || (Linked && !HasOwnPage(topFd_)));
    if (written && dryRun_) {
        if (!HasOwnPage(topFd_)) {
            CurrentFrontEnd().ShowPlannedChange(PlannedChange::Write, PagePath());
        }
    } else if (written && data_->Finish()) {
        WritePage(Links);
    }
    LetGoOfTop();
}

void SearchPageRun::LetGoOfTop() {
    on_ = false;
    data_.reset();
    if (topFd_ >= 0) {
        ::close(topFd_);
        topFd_ = -1;
    }
}
