/*
 * Carries one tree at a time from its opened directory to a search page that loads freshly written
 * data. Begin opens the directory and makes the writers, TakeText and AddDirectory feed them
 * during the walk, and End either switches the page to the new data or deletes that data. These
 * steps share the descriptor topFd_, and a null data_ makes the feeding calls do nothing, whatever
 * the reason the tree gets no page. The free functions before the class members open a top for
 * themselves and read what is in place there.
 */
#include "searchpage/SearchPageRun.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Reporter.h"
#include "indexpage/IndexPageLook.h"
#include "platform/FileSystem.h"
#include "searchpage/SearchFiles.h"
#include "searchpage/SearchPage.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sarnaby::searchpage {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::Expected, base::Fail, base::GetMsg, base::JoinPath, base::PathFailure,
    base::PlannedChange, base::RunConfig;
using page::SearchPageFileName;
using platform::OpenIn;

namespace {

// Names without those that Left holds.
std::vector<std::string> Without(std::vector<std::string> Names,
                                 const std::vector<std::string>& Left) {
    // A count of zero converts to false and keeps the name: {A, B, C} without {B, D} gives {A, C},
    // in the same order.
    std::erase_if(Names,
                  [&Left](const std::string& Name) { return std::ranges::count(Left, Name); });
    return Names;
}

bool HasOwnPage(int TopFd) {
    return page::IsOwnFileAt(TopFd, std::string(SearchPageFileName));
}

// What Read tells of the directory TopDir, opened for it; none when it cannot be opened.
template <typename Told>
std::optional<Told> ReadTop(const std::string& TopDir, std::optional<Told> (*Read)(int TopFd)) {
    const int fd = OpenIn(AT_FDCWD, TopDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    // Read has to finish before the descriptor is closed, so its answer is held in a local first.
    std::optional<Told> told = Read(fd);
    ::close(fd);
    return told;
}

} // namespace

std::optional<bool> SearchPageShownBy(const std::string& TopDir) {
    // Read is a plain function pointer, so this lambda can capture nothing, and Told is spelled
    // out because it cannot be deduced from a lambda.
    return ReadTop<bool>(TopDir, [](int TopFd) -> std::optional<bool> {
        // The search page is looked for first, since a top with both pages of ours must give true.
        if (HasOwnPage(TopFd)) {
            return true;
        }
        if (page::IsOwnFileAt(TopFd, page::IndexFileName)) {
            return false;
        }
        return std::nullopt;
    });
}

std::optional<bool> SearchTextShownBy(const std::string& TopDir) {
    return ReadTop(TopDir, page::SearchPageSearchesTextAt);
}

std::optional<std::string> SearchPageLanguageShownBy(const std::string& TopDir) {
    return ReadTop<std::string>(TopDir, [](int TopFd) -> std::optional<std::string> {
        std::string text;
        if (!HasOwnPage(TopFd) ||
            !platform::ReadWholeFileAt(TopFd, std::string(SearchPageFileName), O_NOFOLLOW, text)) {
            return std::nullopt;
        }
        return indexpage::PageLanguageShownBy(text);
    });
}

SearchPageRun::~SearchPageRun() {
    LetGoOfTop();
}

void SearchPageRun::Begin(const std::string& TopDir, bool Chosen, bool SearchText,
                          const std::string& PageDir) {
    LetGoOfTop();
    topDir_ = TopDir;
    pageDir_ = PageDir.empty() ? TopDir : PageDir;
    topFd_ = OpenIn(AT_FDCWD, pageDir_, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (topFd_ < 0) {
        return; // the walk reports a top that cannot be entered
    }
    // The directory stays open here, but on_ is false and data_ null, so the walk's later calls
    // write nothing and End merely closes it.
    if (!Chosen) {
        reports_.ReportFailures(RemoveSearchPageAt(reports_, topFd_, pageDir_, dryRun_).Failures);
        return;
    }
    if (HasUsersPage()) { // no data then: it would belong to no page
        reports_.ReportFailure(
            PathFailure(ErrorCode::IndexWrite, GetMsg(Msg::CreateIndexError), PagePath(), EEXIST));
        RemoveOwnFiles(OwnSearchDataFilesAt(topFd_));
        return;
    }
    on_ = true;
    data_ = std::make_unique<SearchDataWriter>(TopDir, topFd_, dryRun_, SearchText);
    if (SearchText) {
        text_ = std::make_unique<SearchTextWriter>(TopDir, topFd_, dryRun_);
        text_->KeepWordFilesOf(TextFilesInPlaceAt(topFd_));
    }
    // The loaded files must be known before the cleanup. If A, B and C are there and the page
    // loads A and B, only C goes now; A and B stay in oldFiles_ until SwitchToNewData.
    oldFiles_ = LoadedSearchDataFilesAt(topFd_);
    RemoveOwnFiles(Without(OwnSearchDataFilesAt(topFd_), oldFiles_));
}

void SearchPageRun::TakeText(page::PageRecord& Page, const SearchTextWriter::WordsLoader& Load) {
    if (text_ == nullptr) {
        return;
    }
    const Expected<> taken = text_->Take(Page, Load);
    // The text is emptied after Take has used it, and also when Take failed.
    Page.Text = page::PageText();
    if (!taken) {
        DropData(taken.error());
    }
}

void SearchPageRun::AddDirectory(const std::string& Dir, std::span<const page::PageRecord> Pages) {
    if (data_ == nullptr) {
        return;
    }
    if (const Expected<> added = data_->Add(Dir, Pages); !added) {
        DropData(added.error());
    }
}

void SearchPageRun::DropData(const base::Failure& Failed) {
    reports_.ReportFailure(Failed);
    // The new files are deleted while the writers still exist, as they know which files are new.
    // oldFiles_ is not touched, so the page in place keeps its data; with data_ null, End then
    // writes no page.
    RemoveNewData();
    data_.reset();
    text_.reset();
    on_ = false;
}

std::string SearchPageRun::PagePath() const {
    return JoinPath(pageDir_, SearchPageFileName);
}

std::string SearchPageRun::PagePathFor(const std::string& TopDir, bool Chosen) {
    const int fd = OpenIn(AT_FDCWD, TopDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return {}; // its walk gets no search page (see Begin)
    }
    ::close(fd);
    return Chosen ? JoinPath(TopDir, SearchPageFileName) : std::string();
}

bool SearchPageRun::HasUsersPage() const {
    const std::string name(SearchPageFileName);
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW looks at the entry itself, so even a dangling link under this name
    // counts as present.
    return ::fstatat(topFd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !HasOwnPage(topFd_);
}

Expected<> SearchPageRun::WritePage(const RunConfig& Pages) {
    const FileWrite written = WriteOurFileAt(
        topFd_, std::string(SearchPageFileName),
        SearchPageText(topDir_, data_->FileNames(), data_->FileShards(), Pages.Links,
                       Pages.Language, text_ != nullptr ? &text_->Files() : nullptr, pageDir_));
    // An unchanged page is in place just as a written one is, so both are listed in pages_.
    if (written == FileWrite::Unchanged || written == FileWrite::Written) {
        pages_.push_back(PagePath());
        return {};
    }
    return Fail(PathFailure(ErrorCode::IndexWrite, GetMsg(Msg::CreateIndexError), PagePath(),
                            written == FileWrite::Refused ? EEXIST : errno));
}

void SearchPageRun::RemoveOwnFiles(const std::vector<std::string>& Names) {
    reports_.ReportFailures(page::RemoveOwnFilesAt(reports_, topFd_, pageDir_, Names, dryRun_));
}

bool SearchPageRun::FinishData() {
    Expected<> finished = data_->Finish();
    // The text data is finished only if the title data was; a failure of either deletes the new
    // files of both.
    if (finished && text_ != nullptr) {
        finished = text_->Finish();
    }
    if (!finished) {
        reports_.ReportFailure(finished.error());
        RemoveNewData();
    }
    return finished.has_value();
}

void SearchPageRun::RemoveNewData() {
    data_->RemoveNewFiles();
    if (text_ != nullptr) {
        text_->RemoveNewFiles();
    }
}

std::vector<std::string> SearchPageRun::NewDataFiles() const {
    std::vector<std::string> files = data_->FileNames();
    if (text_ != nullptr) {
        const SearchTextFiles& text = text_->Files();
        files.insert(files.end(), text.Words.begin(), text.Words.end());
        files.insert(files.end(), text.Records.begin(), text.Records.end());
        if (!text.WordsDelta.empty()) {
            files.push_back(text.WordsDelta);
        }
    }
    return files;
}

void SearchPageRun::SwitchToNewData(const RunConfig& Pages) {
    if (!FinishData()) {
        return;
    }
    // A dry run never calls WritePage, so pages_ gains nothing; the old files that would go are
    // still told below.
    if (dryRun_) {
        if (!HasOwnPage(topFd_)) {
            reports_.ReportPlannedChange(PlannedChange::Write, PagePath());
        }
    } else if (const Expected<> written = WritePage(Pages); !written) {
        reports_.ReportFailure(written.error());
        RemoveNewData();
        return;
    }
    // This comes last because until the page is written the one in place still loads the old
    // files. Files in both sets must survive: with old {A, B} and new {B, C}, only A is deleted.
    RemoveOwnFiles(Without(oldFiles_, NewDataFiles()));
}

void SearchPageRun::End(bool Completed, const RunConfig& Pages, bool Linked) {
    // on_ is tested first: it implies an open topFd_ and a data_ to finish. A walk that ended
    // early switches only if linked and without a page of ours; otherwise its new files are
    // deleted.
    if (on_ && (Completed || (Linked && !HasOwnPage(topFd_)))) {
        SwitchToNewData(Pages);
    } else if (data_ != nullptr) {
        RemoveNewData();
    }
    LetGoOfTop();
}

void SearchPageRun::LetGoOfTop() {
    on_ = false;
    // The writers were given topFd_, so they go before it is closed. Setting it to -1 keeps the
    // destructor from closing it again after End. pages_ is kept, as it spans the walks.
    data_.reset();
    text_.reset();
    oldFiles_.clear();
    if (topFd_ >= 0) {
        ::close(topFd_);
        topFd_ = -1;
    }
}

} // namespace sarnaby::searchpage
