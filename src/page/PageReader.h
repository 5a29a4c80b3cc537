// Page inspection: reading a page as a stream, taking its title, kind, language and redirect
// target, and whether it is one of the program's own index pages (see GeneratedPage), and when
// asked what it says (see PageTextReader). Reading stops as soon as nothing further can change
// what is found (for its text, at its end), and its memory does not depend on the size of the
// page.
#pragma once

#include "page/PageReaderScratch.h"
#include "page/PageRecord.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace sarnaby::page {

// Lines after this one are not part of a page.
constexpr int MaxPageLines = 8000;

// Raised whenever a change of the reading rules changes what a page gives, so that what was
// stored with older rules is not used again.
constexpr int PageReaderVersion = 8;

// Whether reading a page also takes what it says, PageRecord::Text, which reads it whole.
enum class WithText { No, Yes };

enum class PageReadResult {
    Read,   // the page gave what PageRead holds
    Gone,   // the page no longer exists
    Failed, // the page exists but cannot be read
};

// What reading a page gives.
struct PageRead {
    PageReadResult Result = PageReadResult::Failed;
    PageRecord Record;      // its title, kind, language, redirect target and text, when Read
    bool Generated = false; // an index page the program wrote: Record then means nothing
    std::string Reason;     // why it was not read
};

// Reads the page Name in the directory open as DirFd (only a regular file is read, a FIFO is
// never waited on). Nothing is reported and no shared state is touched, so pages may be read on
// several threads, each with its own Scratch. Info, when given, receives the status of the page
// read. Its text is taken only when Text asks for it, and is empty for a redirect page and one
// of ours.
PageRead ReadPageAt(PageReaderScratch& Scratch, int DirFd, const std::string& Name,
                    struct stat* Info = nullptr, WithText Text = WithText::No);

} // namespace sarnaby::page
