#include "scan/Walk.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "index/IndexWriter.h"
#include "page/OwnFileNames.h"
#include "page/PageReader.h"
#include "platform/LocaleFormat.h"
#include "scan/IndexingRun.h"
#include "scan/PageSource.h"
#include "scan/TreeWalk.h"

#include <ctime>

namespace sarnaby::scan {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::CurrentFrontEnd, base::GetMsg, base::JoinPath, base::ShowIfFailed, base::ShowPathError;
using index::UsersIndexPage;
using page::PageReadResult;

namespace {

// The walk's part of a page's record: its path, and the size and date of its file from its
// look-up; a file that could not be looked up gets 0 and now.
void AddPathSizeAndDate(const std::string& Dir, const std::string& name, ListedPage& page) {
    page::PageRecord& record = page.Record;
    record.FilePath = JoinPath(Dir, name);
    if (page.Found) {
        record.Size = page.Size;
        record.Date = platform::DayNumberFromTime(page.ModifiedAt);
    } else {
        record.Size = 0;
        record.Date = platform::NowDayNumber();
    }
}

// The program's own files are no pages of the tree, whatever the mask: a search page or its
// data below the top is left from a walk that had its directory as the top.
bool IsOwnFile(const IndexingRun& Run, const std::string& Name) {
    return page::IsOwnFileAt(Run.Cursor.CurrentDirFd(), Name);
}

// One page file of the current directory as the walk takes it. A page that cannot be read is
// reported and left out, as an unreadable sub-directory is: the walk goes on, and the report
// makes the run fail at its end.
void TakePage(IndexingRun& Run, const std::string& name, ListedPage page, const PageTaker& Take) {
    const std::string& dir = Run.Cursor.CurrentDir();
    switch (page.Result) {
    case PageReadResult::Gone:
        return; // deleted since the listing: passed over as if it had not been listed
    case PageReadResult::Failed:
        ShowPathError(ErrorCode::PageLoad, GetMsg(Msg::LoadError), JoinPath(dir, name),
                      page.Reason);
        return;
    case PageReadResult::Read:
        break;
    }
    if (!page.Generated && !IsOwnFile(Run, name)) {
        AddPathSizeAndDate(dir, name, page);
        Take(std::move(page.Record), page.Found ? page.ModifiedAt : std::time(nullptr));
    }
    Run.Cursor.CountFoundPage();
}

// Offers the pages of the current directory to Run's entry table, in listing order.
void OfferPages(IndexingRun& Run, DirectoryPages& pages) {
    TakePages(Run, pages, [&Run](page::PageRecord&& Record, std::time_t) {
        if (!ShowIfFailed(Run.Index.Entries.Add(std::move(Record)))) {
            Run.StopRun();
        }
    });
}

// Collects the pages of each folder of a browser cache into the entry table. Unexpected failures
// end the scope.
class BrowserCacheVisitor final : public PageTakingVisitor {
  public:
    using PageTakingVisitor::PageTakingVisitor;

    bool EndsDirectoryOnFailure() const override { return false; }
    StepEnd SubDirectoriesDone(const std::string&, DirectoryPages* Pages) override {
        OfferPages(run_, *Pages);
        return StepEnd::GoOn;
    }
};

// Writes the index page of each directory from its pages. Unexpected failures end the directory.
class IndexVisitor final : public PageTakingVisitor {
  public:
    using PageTakingVisitor::PageTakingVisitor;

    bool EndsDirectoryOnFailure() const override { return true; }
    StepEnd SubDirectoriesDone(const std::string&, DirectoryPages* Pages) override {
        OfferPagesAndText(*Pages);
        // A page that cannot be written ends the walk once it is back in the parent, as it always
        // has: a parent page must not link a child page that was never written.
        const WalkCursor& cursor = run_.Cursor;
        const int depth = cursor.DirDepth();
        run_.SearchPage.AddDirectory(cursor.CurrentDir(), run_.Index.Entries.Records());
        LetInputThrough(run_);
        // A directory given as a top of its own gets its page from this walk as from its own, and
        // one inside an outer top gets its page as from that top's walk.
        const bool written = ShowIfFailed(index::WriteDirIndex(
            run_.Index, run_.Reports(), cursor.CurrentDir(), cursor.CurrentDirFd(),
            cursor.TreeDepth(), depth == 0 ? UsersIndexPage::Fails : UsersIndexPage::IsKept,
            cursor.ExpectedListingDir(),
            cursor.CurrentDirIsBatchTop() ? index::EmptyIndexPage::Written
                                          : index::EmptyIndexPage::Deleted,
            cursor.ExpectedListingDirs()));
        LetInputThrough(run_);
        return written ? StepEnd::GoOn : StepEnd::EndedAbove;
    }

  private:
    // As OfferPages, and each page's text handed to the search page as it is taken, so that the
    // entry table holds the text of none.
    void OfferPagesAndText(DirectoryPages& Pages) {
        TakePages(run_, Pages, [this, &Pages](page::PageRecord&& Record, std::time_t) {
            index::EntryTable& entries = run_.Index.Entries;
            if (!ShowIfFailed(entries.Add(std::move(Record)))) {
                run_.StopRun();
                return;
            }
            run_.SearchPage.TakeText(
                entries.Last(), [&Pages](page::PageRecord& Page) { return Pages.LoadWords(Page); });
        });
    }
};

} // namespace

void PageTakingVisitor::Skipped(const std::string& SubDir, int Error) {
    CurrentFrontEnd().ShowSkippedDirectory(SubDir, Error);
}

void TakePages(IndexingRun& Run, DirectoryPages& Pages, const PageTaker& Take) {
    CurrentFrontEnd().ShowWalkedDirectory(Run.Cursor.CurrentDir());
    CurrentFrontEnd().ShowFoundCount(Run.Cursor.FoundCount());
    for (const std::string& name : Pages.Names()) {
        TakePage(Run, name, Pages.Next(), Take);
        LetInputThrough(Run);
    }
}

bool WalkCurrentTree(IndexingRun& Run) {
    IndexVisitor indexing(Run);
    return WalkTree(Run, indexing);
}

bool WalkCacheFolder(IndexingRun& Run) {
    BrowserCacheVisitor collecting(Run);
    return WalkTree(Run, collecting);
}

void WriteCacheIndex(IndexingRun& Run) {
    if (!ShowIfFailed(index::WriteDirIndex(Run.Index, Run.Reports(), Run.Cursor.CurrentDir(),
                                           Run.Cursor.CurrentDirFd(), 1, UsersIndexPage::Fails))) {
        Run.StopRun();
    }
}

} // namespace sarnaby::scan
