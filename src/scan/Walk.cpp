#include "scan/Walk.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "index/EntryTable.h"
#include "index/IndexWriter.h"
#include "page/PageReader.h"
#include "platform/LocaleFormat.h"
#include "scan/PageSource.h"
#include "scan/WalkCursor.h"

#include <exception>
#include <optional>

namespace {

enum class WalkKind {
    Index, // ScanDirectory: an index page per directory; unexpected failures end the call only
    Cache, // ScanCacheDirectory: pages collected for one index; unexpected failures end the scope
};

// Size and date of a page file, from its look-up; a file that could not be looked up gets
// 0 and now.
void PageSizeAndDate(const ListedPage& page, int64_t& size, double& date) {
    if (page.Found) {
        size = page.Info.st_size;
        date = DayNumberFromTime(page.Info.st_mtime);
    } else {
        size = 0;
        date = NowDayNumber();
    }
}

// Offers one page file to the entry table. False: the page cannot be read, the walk ends.
bool OfferPage(const std::string& name, const ListedPage& page) {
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
    if (!page.Facts.Generated) {
        int64_t size = 0;
        double date = 0;
        PageSizeAndDate(page, size, date);
        if (!AddIndexEntry(page.Facts.Title, JoinPath(SearchDir(), name), size, date,
                           page.Facts.Kind)) {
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

bool WalkDirectory(std::string Dir, std::string ReturnDir, WalkKind Kind);

// Steps after the pending messages: enter, walk the sub-directories from the last to the
// first, inspect the pages, write the index, go back up. Result as WalkDirectory's.
bool WalkSteps(const std::string& Dir, const std::string& ReturnDir, WalkKind Kind, bool& result) {
    if (!EnterDir(Dir)) {
        return result;
    }
    DirectoryPages pages(SearchDir(), SearchDirFd(), ListPageFiles());
    const bool ended = ForEachSubDirectory(
        Dir, [&](const std::string& SubDir) { return WalkDirectory(SubDir, Dir, Kind); },
        [](const std::string& SubDir, int Error) {
            CurrentFrontEnd().ShowSkippedDirectory(SubDir, Error);
        });
    if (ended) {
        return result = true;
    }
    CurrentFrontEnd().ShowSearchPath(SearchDir());
    CurrentFrontEnd().ShowFoundCount(FoundCount());
    if (!OfferPages(pages)) {
        return result = true;
    }
    // A page that cannot be written ends the walk: a parent page must not link a child page
    // that was never written.
    if (Kind == WalkKind::Index &&
        !WriteDirIndex(SearchDir(), SearchDirFd(), DirDepth(), ExpectedListingDir())) {
        StopSearch();
        result = true;
    }
    if (!ReturnDir.empty()) {
        EnterDir(ReturnDir);
    }
    return result;
}

// Dir and ReturnDir are copies: callers pass SearchDir(), which the walk moves on.
bool WalkDirectory(std::string Dir, std::string ReturnDir, WalkKind Kind) {
    bool result = false;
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
    if (Kind == WalkKind::Cache) {
        return WalkSteps(Dir, ReturnDir, Kind, result);
    }
    try {
        return WalkSteps(Dir, ReturnDir, Kind, result);
    } catch (const std::exception&) {
        // Whatever the called operations did not report ends this directory only.
        return result;
    }
}

} // namespace

bool ScanDirectory(const std::string& Dir, const std::string& ReturnDir) {
    return WalkDirectory(Dir, ReturnDir, WalkKind::Index);
}

bool ScanCacheDirectory(const std::string& Dir, const std::string& ReturnDir) {
    return WalkDirectory(Dir, ReturnDir, WalkKind::Cache);
}
