#include "scan/Walk.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "index/EntryTable.h"
#include "index/IndexWriter.h"
#include "page/PageReader.h"
#include "platform/LocaleFormat.h"
#include "scan/WalkCursor.h"

#include <cerrno>
#include <exception>
#include <sys/stat.h>

namespace {

enum class WalkKind {
    Index, // ScanDirectory: an index page per directory; unexpected failures end the call only
    Cache, // ScanCacheDirectory: pages collected for one index; unexpected failures end the scope
};

// Size and date of a page file, from its look-up; a file that could not be looked up gets
// 0 and now.
void PageSizeAndDate(const struct stat* info, int64_t& size, double& date) {
    if (info != nullptr) {
        size = info->st_size;
        date = DayNumberFromTime(info->st_mtime);
    } else {
        size = 0;
        date = NowDayNumber();
    }
}

// Offers one page file to the entry table. False: the page cannot be read, the walk ends.
bool OfferPage(const std::string& name) {
    const std::string path = JoinPath(SearchDir(), name);
    // The listing was read on entering the directory; a page deleted since then is passed
    // over as if it had not been listed.
    struct stat info {};
    const bool found = ::stat(path.c_str(), &info) == 0;
    if (!found && (errno == ENOENT || errno == ENOTDIR)) {
        return true;
    }
    PageFacts facts;
    std::string reason;
    switch (ReadPage(path, facts, reason)) {
    case PageReadResult::Gone:
        return true;
    case PageReadResult::Failed:
        ShowError(ErrorCode::PageLoad, GetMsg(Msg::LoadError) + path + ": " + reason);
        StopSearch();
        return false;
    case PageReadResult::Read:
        break;
    }
    if (!facts.Generated) {
        int64_t size = 0;
        double date = 0;
        PageSizeAndDate(found ? &info : nullptr, size, date);
        if (!AddIndexEntry(facts.Title, path, size, date, facts.Kind)) {
            StopSearch();
        }
    }
    CountFoundPage();
    return true;
}

bool WalkDirectory(std::string Dir, std::string ReturnDir, WalkKind Kind);

// Steps after the pending messages: enter, walk the sub-directories from the last to the
// first, inspect the pages, write the index, go back up. Result as WalkDirectory's.
bool WalkSteps(const std::string& Dir, const std::string& ReturnDir, WalkKind Kind, bool& result) {
    if (!EnterDir(Dir)) {
        return result;
    }
    const std::vector<std::string>& subDirs = ListSubDirs();
    for (auto entry = subDirs.rbegin(); entry != subDirs.rend() && SearchActive(); ++entry) {
        DescendDir();
        if (!EnterDir(*entry)) {
            AscendDir();
            continue;
        }
        const bool ended = WalkDirectory(SearchDir(), Dir, Kind);
        AscendDir();
        if (ended) {
            return result = true;
        }
    }
    CurrentFrontEnd().ShowSearchPath(SearchDir());
    CurrentFrontEnd().ShowFoundCount(FoundCount());
    for (const std::string& name : ListPageFiles()) {
        if (!OfferPage(name)) {
            return result = true;
        }
    }
    if (Kind == WalkKind::Index && !WriteDirIndex(SearchDir(), DirDepth())) {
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
