#include "scan/Walk.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "index/EntryTable.h"
#include "index/IndexWriter.h"
#include "indexpage/IndexPageTexts.h"
#include "page/PageReader.h"
#include "platform/LocaleFormat.h"
#include "scan/PageSource.h"
#include "scan/TreeWalk.h"
#include "scan/WalkCursor.h"

namespace {

// The walk's part of a page's record: its path, and the size and date of its file from its
// look-up; a file that could not be looked up gets 0 and now.
void AddPathSizeAndDate(const std::string& name, ListedPage& page) {
    PageRecord& record = page.Record;
    record.FilePath = JoinPath(CurrentDir(), name);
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
        ShowPathError(ErrorCode::PageLoad, GetMsg(Msg::LoadError), JoinPath(CurrentDir(), name),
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

// Shows where the walk is, then offers the pages of the current directory to the entry table,
// in listing order. False: one cannot be read.
bool OfferPages(DirectoryPages& pages) {
    CurrentFrontEnd().ShowSearchPath(CurrentDir());
    CurrentFrontEnd().ShowFoundCount(FoundCount());
    for (const std::string& name : pages.Names()) {
        if (!OfferPage(name, pages.Next())) {
            return false;
        }
    }
    return true;
}

// Collects the pages of each directory into the entry table. Unexpected failures end the scope.
class CacheVisitor : public WalkVisitor {
  public:
    bool ReadsPages() const override { return true; }
    bool EndsDirectoryOnFailure() const override { return false; }
    void Entered(const std::string&) override {}
    void Skipped(const std::string& SubDir, int Error) override {
        CurrentFrontEnd().ShowSkippedDirectory(SubDir, Error);
    }
    StepEnd SubDirectoriesDone(const std::string&, DirectoryPages* Pages) override {
        return OfferPages(*Pages) ? StepEnd::GoOn : StepEnd::Ended;
    }
    void DirectoryFailed() override {}
};

// Writes the index page of each directory from its pages. Unexpected failures end the directory.
class IndexVisitor final : public CacheVisitor {
  public:
    bool EndsDirectoryOnFailure() const override { return true; }
    StepEnd SubDirectoriesDone(const std::string& Dir, DirectoryPages* Pages) override {
        const StepEnd offered = CacheVisitor::SubDirectoriesDone(Dir, Pages);
        if (offered != StepEnd::GoOn) {
            return offered;
        }
        // A page that cannot be written ends the walk once it is back in the parent, as it always
        // has: a parent page must not link a child page that was never written.
        return WriteDirIndex(Texts, CurrentDir(), CurrentDirFd(), DirDepth(), ExpectedListingDir())
                   ? StepEnd::GoOn
                   : StepEnd::EndedAbove;
    }

  private:
    IndexPageTexts Texts; // one per walk, so each walk sees the program's pictures as they are now
};

} // namespace

bool ScanDirectory(const std::string& Dir, const std::string& ReturnDir) {
    IndexVisitor indexing;
    return WalkTree(Dir, ReturnDir, indexing);
}

bool ScanCacheDirectory(const std::string& Dir, const std::string& ReturnDir) {
    CacheVisitor collecting;
    return WalkTree(Dir, ReturnDir, collecting);
}

void WriteCacheIndex() {
    IndexPageTexts texts;
    if (!WriteDirIndex(texts, CurrentDir(), CurrentDirFd(), 1)) {
        StopSearch();
    }
}
