// What a page says, for the search over the pages' text: filled only when the run searches
// the text, and empty for a redirect page. UTF-8 throughout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sarnaby::page {

// The words a page gives the search, each once with its weight, and how many words it gives.
struct PageWordCounts {
    std::vector<std::pair<std::string, std::uint32_t>> Weights{};
    std::uint32_t Length = 0;
    friend bool operator==(const PageWordCounts&, const PageWordCounts&) = default;
};

struct PageText {
    std::string Headings{};    // the text of its <h1> to <h3>, one heading a line ('\n' after each)
    std::string Body{};        // its other visible text, one block a line ('\n' after each)
    std::string Description{}; // <meta name="description">, else the first 200 characters of
                               // its main text after its first heading; blanks folded to one
    // Set when the headings and body were left in the page cache, which holds them: the hash of
    // the words the page gives (WordsHashOf), so that they are loaded only where it changed.
    std::optional<std::uint64_t> CachedWordsHash{};
    // Its words already counted (searchpage::CountPageWords), on the thread that read it, so
    // that the walk's thread only merges them into the run.
    std::optional<PageWordCounts> Counted{};
    friend bool operator==(const PageText&, const PageText&) = default;
};

} // namespace sarnaby::page
