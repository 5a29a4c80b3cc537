// What a page says, for the search over the pages' text: filled only when the run searches
// the text, and empty for a redirect page. UTF-8 throughout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sarnaby::page {

struct PageText {
    std::string Headings{};    // the text of its <h1> to <h3>, one heading a line ('\n' after each)
    std::string Body{};        // its other visible text, one block a line ('\n' after each)
    std::string Description{}; // <meta name="description">, else the first 200 characters of
                               // its main text after its first heading; blanks folded to one
    // Set when the headings and body were left in the page cache, which holds them: the hash of
    // the words the page gives (WordsHashOf), so that they are loaded only where it changed.
    std::optional<std::uint64_t> CachedWordsHash{};
    friend bool operator==(const PageText&, const PageText&) = default;
};

} // namespace sarnaby::page
