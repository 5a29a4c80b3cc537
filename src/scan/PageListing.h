// The listing of a run's pages (the console's --list): the walk of indexing, with its mask,
// exclusions, hidden names, mount rules and page cache, which hands each page's record to a
// sink and writes nothing into the trees: no index page, no search page, no temporary file,
// and the temporaries of killed runs stay where they are.
#pragma once

#include <ctime>

namespace sarnaby::page {
struct PageRecord;
} // namespace sarnaby::page

namespace sarnaby::scan {

class IndexingRun;

// Takes the pages of a listing, those of each directory in the order of the walk, and within a
// directory by the bytes of their names, whatever the sort setting and the locale, so that equal
// trees give equal listings.
class PageListSink {
  public:
    // Record holds the path, title, kind, size, language and redirect target; ModifiedAt is the
    // file's modification time, to the second.
    virtual void ListPage(const page::PageRecord& Record, std::time_t ModifiedAt) = 0;

  protected:
    PageListSink() = default;
    ~PageListSink() = default;
    PageListSink(const PageListSink&) = default;
    PageListSink& operator=(const PageListSink&) = default;
};

// Walks the tree of Run's current directory, which its cursor has entered as the top of a walk,
// handing every page to Sink. A page that cannot be read is reported and left out, and a
// directory that fails is reported, as in indexing; the walk goes on. True: the walk was ended
// before its end (a Stop).
bool ListTree(IndexingRun& Run, PageListSink& Sink);

} // namespace sarnaby::scan
