// The walks that index: one index page per directory, or (for a folder-by-folder browser cache)
// all pages collected into the entry table for one index page at the top. Both are the one walk
// of scan/TreeWalk.h with a visitor of their own, each a PageTakingVisitor, as the listing's is.
#pragma once

#include "scan/TreeWalk.h"

#include <ctime>
#include <functional>
#include <string>

namespace sarnaby::page {
struct PageRecord;
} // namespace sarnaby::page

namespace sarnaby::scan {

class DirectoryPages;
class IndexingRun;

// A visitor of Run's walk that takes each directory's pages once its sub-directories are done,
// and asks nothing else of the walk: it enters every directory as it comes and reports a
// sub-directory that cannot be entered. What it does with the pages, and whether a failure ends
// only the directory, is its own.
class PageTakingVisitor : public WalkVisitor {
  public:
    explicit PageTakingVisitor(IndexingRun& Run) : run_(Run) {}

    bool ReadsPages() const final { return true; }
    void Entered(const std::string&) final {}
    void Skipped(const std::string& SubDir, int Error) final;
    void DirectoryFailed() final {}

    PageTakingVisitor(const PageTakingVisitor&) = delete;
    PageTakingVisitor& operator=(const PageTakingVisitor&) = delete;

  protected:
    ~PageTakingVisitor() = default;

    IndexingRun& run_;
};

// Takes one page of the tree: its record with the walk's part (path, size, date) and the
// file's modification time.
using PageTaker = std::function<void(page::PageRecord&& Record, std::time_t ModifiedAt)>;

// Shows where the walk is, then hands each page of the current directory, whose page files
// Pages holds, to Take in listing order: all but the program's own pages and those gone since
// the listing. A page that cannot be read is reported and left out. Each page read counts as
// found.
void TakePages(IndexingRun& Run, DirectoryPages& Pages, const PageTaker& Take);

// Walk the tree of Run's current directory, which its cursor has entered as the top of a walk:
// WalkCurrentTree writes the index page of each directory, WalkCacheFolder (one folder of a
// folder-by-folder browser cache) collects its pages into the entry table.
// True: the walk was ended before its end (a Stop, an index page that could not be written).
bool WalkCurrentTree(IndexingRun& Run);
bool WalkCacheFolder(IndexingRun& Run);

// The folder-by-folder cache's last step, once its folders are walked: the pages collected from
// all of them written into the index page of the current directory, the cache's top. A page that
// cannot be written (reported) stops the search.
void WriteCacheIndex(IndexingRun& Run);

} // namespace sarnaby::scan
