// A run's configuration: what its pages look like and what it writes, built for each top
// directory from the stored settings, the tree's own choices and the run's options
// (settings/RunConfigBuilder), and then only read. The stored values keep their numbers in the
// settings file; here they are named. Values only, so every stage may hold them.
#pragma once

#include <optional>
#include <string>

namespace sarnaby::base {

// The key the rows of an index page are sorted by; None leaves them in listing order.
enum class SortKey { None, Title, FileName, Size, Date };

enum class PageStyle { Classic, Modern };

// "FILE:///" addresses, or addresses relative to the page with the pictures embedded.
enum class PageLinks { Absolute, Relative };

// The optional columns of the index pages, true where one is shown.
struct PageColumns {
    bool FileName = true;
    bool Size = true;
    bool Date = true;
    friend bool operator==(const PageColumns&, const PageColumns&) = default;
};

// Where a run takes its choice of the search page from.
enum class SearchPageChoice {
    FromSettings, // the stored setting
    FromTree,     // what the tree's top shows, else the stored setting
    On,
    Off,
};

// What a front end chooses for a run; each option given takes the place of the stored setting.
struct RunOptions {
    int Jobs = 0;         // pages read at once; 0: SARNABY_JOBS, else one per CPU, at most 4
    bool UseCache = true; // false reads every page, without the page cache (--no-cache)
    SearchPageChoice SearchPage = SearchPageChoice::FromSettings;
    std::optional<bool> SearchText = std::nullopt;
    // Each tree keeps the style and link form of its own index pages (the console's).
    bool TreesKeepTheirLook = false;
    std::optional<SortKey> Sort = std::nullopt;
    std::optional<PageColumns> Columns = std::nullopt;
    std::optional<PageStyle> Style = std::nullopt;
    std::optional<PageLinks> Links = std::nullopt;
    std::optional<std::string> StyleSheet = std::nullopt; // a file of CSS for modern pages
    // The language of the modern pages and the search page (--page-language), one that
    // base::IsPageLanguage takes.
    std::optional<std::string> PageLanguage = std::nullopt;
};

// What a tree's top tells of the run that wrote it; each none where it tells nothing.
struct TreeChoices {
    std::optional<PageStyle> Style = std::nullopt;
    std::optional<PageLinks> Links = std::nullopt;
    // True for a search page of ours, false for an index page of ours without one.
    std::optional<bool> SearchPage = std::nullopt;
    // Whether its search page of ours searches the pages' text too; none without one.
    std::optional<bool> SearchText = std::nullopt;
    // The language of its modern index page (a page language), none where it tells none.
    std::optional<std::string> Language = std::nullopt;
};

struct RunConfig {
    SortKey Sort = SortKey::Title;
    PageColumns Columns = {};
    PageStyle Style = PageStyle::Classic;
    PageLinks Links = PageLinks::Absolute;
    bool SearchPage = false;     // the top directory gets a search page over all its pages
    bool SearchText = false;     // the search page searches the pages' text too, not only titles
    bool PageCache = true;       // unchanged pages are taken from the page cache, not read again
    std::string StyleSheet = {}; // a file whose CSS follows the built-in CSS of modern pages
    std::string SelectedDrives = {}; // the drives the all-drives scope walks, "C,D," form
    // The language of the modern pages' and the search page's own texts (a page language).
    std::string Language = "en";
    friend bool operator==(const RunConfig&, const RunConfig&) = default;
};

} // namespace sarnaby::base
