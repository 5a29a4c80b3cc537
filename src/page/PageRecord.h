// One page's record, the same from where its title and kind are found (the page reader or the
// page cache) through the entry table to its row in an index page: each stage fills in its part
// and passes it on.
#pragma once

#include "page/PageKind.h"
#include "page/PageText.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace sarnaby::page {

// Titles are kept to this many characters (code points): no index shows more, and pages read
// ahead of the walk stay small whatever their titles.
constexpr std::size_t MaxTitleLength = 200;
// The language and the redirect target are kept to these many characters: a language tag is
// far shorter, and few addresses are longer.
constexpr std::size_t MaxLanguageLength = 64;
constexpr std::size_t MaxRedirectLength = 2048;

struct PageRecord {
    // What the page gives, read or taken from the page cache.
    std::string Title; // UTF-8, trimmed, at most MaxTitleLength characters; "No title" when none
    PageKind Kind = PageKind::Text;
    // What the walk adds.
    std::string FilePath; // full path of the page, never cut
    int64_t Size = 0;     // bytes, the true count also past 2 GiB
    double Date = 0;      // local time as a day number (days since 1899-12-30)
    // What the page's head gives, read or taken from the page cache with the title.
    std::string Language{};       // its <html lang> as written, trimmed; empty when none
    std::string RedirectTarget{}; // the address a refresh in its head sends on to, as written
                                  // (references decoded, trimmed); empty when none
    PageText Text{};              // what it says, when the run searches the text

    friend bool operator==(const PageRecord&, const PageRecord&) = default;
};

// A hash of what Page gives the search over the pages' text: its title, headings and body, none
// of them for a redirect page. Pages of equal hashes give the same words.
std::uint64_t WordsHashOf(const PageRecord& Page);

} // namespace sarnaby::page
