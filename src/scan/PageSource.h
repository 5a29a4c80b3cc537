// Where the walk gets what the page files of a directory give: from the page cache for a file
// that has not changed, else by reading it, ahead of the walk on worker threads. The walk
// takes the pages in listing order, so what it does never depends on the number of workers.
#pragma once

#include "base/Failure.h"
#include "page/PageReader.h"

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace sarnaby::scan {

struct PageReading;

// What the walk learns about one listed page file. Of its status only what the walk shows is
// kept: a directory of thousands of pages holds one of these for each.
struct ListedPage {
    bool Found = false; // looked up: Size and ModifiedAt hold its status
    off_t Size = 0;
    time_t ModifiedAt = 0;
    page::PageReadResult Result = page::PageReadResult::Gone;
    page::PageRecord
        Record; // its title and kind (and its text, when asked for), when Result is Read
    bool Generated = false; // an index page the program wrote: Record means nothing
    std::string Reason;     // of a failure
};

// The page files of one directory, read ahead of the walk (at most a few per worker) and
// given back in the order of Names. The walk makes it when it lists the directory, so workers
// read its pages while the walk is still in the sub-directories, or earlier still, when the
// directory is listed ahead of the walk. They are looked up and opened by name in the directory
// open as DirFd (Dir names it for the page cache and the walk), by the workers of Reading and
// with its cache, which outlive this. With Text, each page gives what it says too, and fewer are
// read ahead, since each may hold up to MaxPageTextBytes of it.
class DirectoryPages {
  public:
    // Borrowed: DirFd stays open while this lives. Copied: this keeps a descriptor of its own,
    // for pages made ahead of the walk, whose directory the walk may let go first.
    enum class Descriptor { Borrowed, Copied };

    DirectoryPages(PageReading& Reading, const std::string& Dir, int DirFd,
                   const std::vector<std::string>& Names, Descriptor Use = Descriptor::Borrowed,
                   page::WithText Text = page::WithText::No);
    ~DirectoryPages(); // waits for the reads still running
    DirectoryPages(const DirectoryPages&) = delete;
    DirectoryPages& operator=(const DirectoryPages&) = delete;

    const std::string& Dir() const;
    const std::vector<std::string>& Names() const;
    // The page of the next name, waiting for its read. With Text, a page that the page cache
    // answers leaves its headings and body there (PageText::CachedWordsHash).
    ListedPage Next();
    // Fills in the headings and body of Record, that of the page Next gave last, from the page
    // cache, or where it cannot give them (or gives other words than its hash names) by reading
    // the page again. Fails (code "1") with the page's path when it cannot be read.
    base::Expected<> LoadWords(page::PageRecord& Record);

  private:
    struct State;
    std::shared_ptr<State> state_; // shared with the workers' jobs
};

} // namespace sarnaby::scan
