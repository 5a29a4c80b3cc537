// Page inspection: reading a page as a stream, recognising the program's own index pages,
// and taking a page's title, kind, language and redirect target. Reading stops as soon as nothing
// further can change what is found, and its memory does not depend on the size of the page.
#pragma once

#include "page/PageReaderScratch.h"
#include "page/PageRecord.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

// Lines after this one are not part of a page.
constexpr int MaxPageLines = 8000;

// The marker that ends line 2 of every index page the program writes, whose line 1 is "<HTML>".
inline constexpr std::string_view GeneratedPageMarker = "Created by Sarnaby";
inline constexpr std::string_view GeneratedPageFirstLine = "<HTML>";
// Line 2, the marker line, begins so, and its date text has at most MaxDateTextLength bytes.
inline constexpr std::string_view MarkerLineStart = "<! Date: ";
inline constexpr std::size_t MaxDateTextLength = 256;
inline constexpr std::size_t MaxMarkerLineLength =
    MarkerLineStart.size() + MaxDateTextLength + GeneratedPageMarker.size() + 1;
// The exact first two lines of a modern index page: an HTML5 page with the marker in a comment.
inline constexpr std::string_view ModernPageFirstLine = "<!DOCTYPE html>";
inline constexpr std::string_view ModernPageMarkerLine = "<!-- Created by Sarnaby -->";

// Raised whenever a change of the reading rules changes what a page gives, so that what was
// stored with older rules is not used again.
constexpr int PageReaderVersion = 6;

enum class PageReadResult {
    Read, // Record (its title, kind, language and redirect target) and Generated hold what the page
          // gives
    Gone, // the page no longer exists
    Failed, // the page exists but cannot be read; Reason says why
};

// Reads the page at Path (only a regular file is read, a FIFO is never waited on) into the
// title, kind, language and redirect target of Record; Generated tells whether it is an index page
// the program wrote, whose title and kind mean nothing. Nothing is reported and no shared state is
// touched, so pages may be read on several threads, each with its own Scratch.
PageReadResult ReadPage(PageReaderScratch& Scratch, const std::string& Path, PageRecord& Record,
                        bool& Generated, std::string& Reason);
// The same for the page Name in the directory open as DirFd. Info, when given, receives the
// status of the page read.
PageReadResult ReadPageAt(PageReaderScratch& Scratch, int DirFd, const std::string& Name,
                          PageRecord& Record, bool& Generated, std::string& Reason,
                          struct stat* Info = nullptr);

// True when the file at Path exists, is a regular file (not a link to one) and is an index
// page the program wrote: line 1 is exactly "<HTML>" and line 2 exactly the marker line
// "<! Date: " + a date text without '>' + the marker + ">", or line 1 is exactly
// ModernPageFirstLine and line 2 exactly ModernPageMarkerLine. Nothing is reported.
bool IsGeneratedIndexPage(const std::string& Path);
bool IsGeneratedIndexPageAt(int DirFd, const std::string& Name);
// The same for the text of a file.
bool IsGeneratedIndexText(std::string_view Text);
