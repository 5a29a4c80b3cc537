// One page's record, the same from where its title and kind are found (the page reader or the
// page cache) through the entry table to its row in an index page: each stage fills in its part
// and passes it on.
#pragma once

#include "page/PageKind.h"
#include "page/PageText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
    std::string Title; // UTF-8, trimmed, each line break a blank, at most MaxTitleLength
                       // characters; "No title" when none
    PageKind Kind = PageKind::Text; // what the page shows (see PageTextReader::Kind)
    // What the walk adds.
    std::string FilePath; // full path of the page, never cut
    int64_t Size = 0;     // bytes, the true count also past 2 GiB
    double Date = 0;      // local time as a day number (days since 1899-12-30)
    // What the page's head gives, read or taken from the page cache with the title.
    std::string Language{};       // its <html lang> as written, trimmed; empty when none
    std::string RedirectTarget{}; // the address a refresh in its head sends on to, as written
                                  // (references decoded, trimmed); empty when none
    PageText Text{};              // what it says, when the run searches the text
    // What the page gives as classic index pages have always shown it, read or taken from the page
    // cache with the title.
    std::string TitleLines{};              // the title with its line breaks, each a '\n', when
                                           // it has any; else empty
    PageKind ClassicKind = PageKind::Text; // what the tags of its lines say

    friend bool operator==(const PageRecord&, const PageRecord&) = default;
};

// Sets Page's title from Title, its line breaks each a '\n' (trimmed, the first line's leading
// blanks dropped): cut to MaxTitleLength characters but for those breaks, and on one line with
// each break and the blanks around it as one blank, as a browser shows it.
void SetTitle(PageRecord& Page, std::string_view Title);

// The title as written (its line breaks kept, each a '\n'), as the page cache stores it.
const std::string& WrittenTitle(const PageRecord& Page);

// The title with its lines joined, as classic index pages have always shown it.
std::string ClassicTitle(const PageRecord& Page);

// A hash of what Page gives the search over the pages' text: its title, headings and body, none
// of them for a redirect page. Pages of equal hashes give the same words.
std::uint64_t WordsHashOf(const PageRecord& Page);

} // namespace sarnaby::page
