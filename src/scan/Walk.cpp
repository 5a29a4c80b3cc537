#include "scan/Walk.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "index/EntryTable.h"
#include "index/IndexWriter.h"
#include "page/PageReader.h"
#include "platform/LocaleFormat.h"
#include "scan/PageCacheSession.h"
#include "scan/PageSource.h"
#include "scan/WalkCursor.h"

#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace {

enum class WalkKind {
    Index, // ScanDirectory: an index page per directory; unexpected failures end the call only
    Cache, // ScanCacheDirectory: pages collected for one index; unexpected failures end the scope
};

// The walk's part of a page's record: its path, and the size and date of its file from its
// look-up; a file that could not be looked up gets 0 and now.
void AddPathSizeAndDate(const std::string& name, ListedPage& page) {
    PageRecord& record = page.Record;
    record.FilePath = JoinPath(SearchDir(), name);
    if (page.Found) {
        record.Size = page.Info.st_size;
        record.Date = DayNumberFromTime(page.Info.st_mtime);
    } else {
        record.Size = 0;
        record.Date = NowDayNumber();
    }
}

// Offers one page file to the entry table. False: the page cannot be read, the walk ends.
bool OfferPage(const std::string& name, ListedPage page) {
    switch (page.Result) {
    case PageReadResult::Gone:
        return true; // deleted since the listing: passed over as if it had not been listed
    case PageReadResult::Failed:
        ShowPathError(ErrorCode::PageLoad, GetMsg(Msg::LoadError), JoinPath(SearchDir(), name),
                      page.Reason);
        StopSearch();
        return false;
    case PageReadResult::Read:
        break;
    }
    if (!page.Generated) {
        AddPathSizeAndDate(name, page);
        if (!AddIndexEntry(std::move(page.Record))) {
            StopSearch();
        }
    }
    CountFoundPage();
    return true;
}

// The pages of the current directory, in listing order. False: one cannot be read.
bool OfferPages(DirectoryPages& pages) {
    for (const std::string& name : pages.Names()) {
        if (!OfferPage(name, pages.Next())) {
            return false;
        }
    }
    return true;
}

using PagesAhead = std::unique_ptr<DirectoryPages>;

bool WalkDirectory(std::string Dir, std::string ReturnDir, WalkKind Kind, PagesAhead Ahead);

// Pages of the siblings listed ahead of the walk, in the order it enters them, so that workers
// read them while the walk is in the current directory's sub-tree.
class SiblingPages {
  public:
    // The pages made ahead for SubDir, which the walk enters now, or null; then pages for the
    // siblings listed ahead that have none yet.
    PagesAhead TakeFor(const std::string& SubDir) {
        PagesAhead taken;
        if (!pages_.empty() && pages_.front()->Dir() == SubDir) {
            taken = std::move(pages_.front());
            pages_.pop_front();
        }
        std::size_t known = 0;
        ForEachSiblingAhead([&](const std::string& Dir, int Fd,
                                const std::vector<std::string>& Files) {
            if (known < pages_.size() && pages_[known]->Dir() == Dir) {
                ++known;
                return;
            }
            pages_.resize(known);
            pages_.push_back(std::make_unique<DirectoryPages>(Dir, Fd, Files,
                                                              DirectoryPages::Descriptor::Copied));
            ++known;
        });
        return taken;
    }

  private:
    std::deque<PagesAhead> pages_;
};

PagesAhead PagesOfSearchDir() {
    return std::make_unique<DirectoryPages>(SearchDir(), SearchDirFd(), ListPageFiles());
}

// Steps after the pending messages: enter, walk the sub-directories from the last to the
// first, inspect the pages, write the index. Ahead holds the pages of Dir when it was listed
// ahead. Result as WalkDirectory's; IndexNotWritten is set when the index page could not be
// written, which ends the walk once it is back in the parent.
bool WalkSteps(const std::string& Dir, WalkKind Kind, PagesAhead Ahead, bool& IndexNotWritten) {
    if (!EnterDir(Dir)) {
        return false;
    }
    // Workers read the pages through the descriptor they are made with, while the walk is in the
    // sub-directories. Deep down the cursor lets that descriptor go meanwhile (and opens the
    // directory again on the way back), so there the pages are made, and read, only once the
    // walk is back: nothing is read ahead at that depth. Pages made ahead have their own.
    PagesAhead pages = Ahead && Ahead->Dir() == SearchDir() ? std::move(Ahead) : nullptr;
    if (!pages && SearchDirHeldWhileBelow()) {
        pages = PagesOfSearchDir();
    }
    bool ended = false;
    {
        // Let go before the walk goes back up, which closes the siblings' directories.
        SiblingPages siblingPages;
        ended = ForEachSubDirectory(
            Dir,
            [&](const std::string& SubDir) {
                return WalkDirectory(SubDir, Dir, Kind, siblingPages.TakeFor(SubDir));
            },
            [](const std::string& SubDir, int Error) {
                CurrentFrontEnd().ShowSkippedDirectory(SubDir, Error);
            });
    }
    if (ended) {
        return true;
    }
    if (!pages) {
        pages = PagesOfSearchDir();
    }
    CurrentFrontEnd().ShowSearchPath(SearchDir());
    CurrentFrontEnd().ShowFoundCount(FoundCount());
    if (!OfferPages(*pages)) {
        return true;
    }
    // A page that cannot be written ends the walk: a parent page must not link a child page
    // that was never written.
    IndexNotWritten = Kind == WalkKind::Index &&
                      !WriteDirIndex(SearchDir(), SearchDirFd(), DirDepth(), ExpectedListingDir());
    return IndexNotWritten;
}

// An index walk's failure that the called operations did not report ends this directory only:
// it is reported with the directory and why, and the walk goes on.
bool IndexSteps(const std::string& Dir, PagesAhead Ahead, bool& IndexNotWritten) {
    try {
        return WalkSteps(Dir, WalkKind::Index, std::move(Ahead), IndexNotWritten);
    } catch (const std::exception& failure) {
        ShowPathError(ErrorCode::DirectoryWalk, GetMsg(Msg::WalkError), Dir, failure.what());
        return false;
    }
}

// Dir and ReturnDir are copies: callers pass SearchDir(), which the walk moves on.
bool WalkDirectory(std::string Dir, std::string ReturnDir, WalkKind Kind, PagesAhead Ahead) {
    // Back up to ReturnDir at the end, whatever happens below. A directory that cannot be gone
    // back up to (reported by the cursor) ends the walk: it must not go on in this one.
    bool returnFailed = false;
    bool indexNotWritten = false;
    bool ended = false;
    {
        const ParentReturn back(ReturnDir, returnFailed);
        ActivateSearch();
        CurrentFrontEnd().RunPendingMessages();
        if (!SearchActive()) {
            return true;
        }
        // The top of a walk opens the page cache for all of it.
        std::optional<PageCacheSession> cacheSession;
        if (ReturnDir.empty()) {
            cacheSession.emplace();
        }
        ended = Kind == WalkKind::Index ? IndexSteps(Dir, std::move(Ahead), indexNotWritten)
                                        : WalkSteps(Dir, Kind, std::move(Ahead), indexNotWritten);
    }
    // As it always has, a walk whose index page could not be written ends in the parent.
    if (indexNotWritten) {
        StopSearch();
    }
    return ended || returnFailed;
}

} // namespace

bool ScanDirectory(const std::string& Dir, const std::string& ReturnDir) {
    return WalkDirectory(Dir, ReturnDir, WalkKind::Index, nullptr);
}

bool ScanCacheDirectory(const std::string& Dir, const std::string& ReturnDir) {
    return WalkDirectory(Dir, ReturnDir, WalkKind::Cache, nullptr);
}
