// The console's command line: its options, read with glibc's getopt_long in the GNU manner
// (--jobs=4 or --jobs 4, -j 4 or -j4, long names shortened while they stay unique, options
// anywhere before "--"), and the batch parameters.
#pragma once

#include "base/RunConfig.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::console {

struct ConsoleArgs {
    bool Console = false;
    bool Help = false;
    bool Version = false;
    bool NoCache = false;
    int Jobs = 0; // 0: not given
    bool Remove = false;
    bool List = false; // print every page's record as JSON Lines, and write nothing
    bool DryRun = false;
    bool ClearPageCache = false; // before any directory is indexed; then none is needed
    bool Watch = false;          // after the run, keep the trees' index pages current
    int IntervalSeconds = 0;     // 0: not given; the rescans' interval where changes go unseen
    // For this run only, in place of the stored settings: the links, the sort order, the style,
    // the style sheet, the pages' language and the columns.
    std::optional<base::PageLinks> Links;
    std::optional<base::SortKey> SortOrder;
    std::optional<base::PageStyle> Style;
    std::optional<std::string> StyleSheet;   // a file of CSS for modern pages
    std::optional<std::string> PageLanguage; // of the modern pages and the search page
    std::optional<base::PageColumns> Columns;
    base::SearchPageChoice SearchPage = base::SearchPageChoice::FromTree;
    std::optional<bool> SearchText;    // none: as the tree's search page, else the setting
    std::vector<std::string> Masks;    // the page files' patterns; none: the window's "*.HTM"
    std::vector<std::string> Excludes; // the names of directories and pages that are left out
    std::string OutputDir; // the output folder of the index pages; empty: into the trees
    std::vector<std::string> Params;
    std::string UsageError; // the first fault found, empty when there is none
};

// Ends the options: every argument after it is a parameter, even one that begins with '-'.
inline constexpr std::string_view EndOfOptions = "--";

// Reads the arguments after the program's name. A fault (an unknown option, a missing or bad
// value, an ambiguous abbreviation, no --console, no directory) is kept in UsageError, not
// thrown. --search-text turns the search page on.
ConsoleArgs ParseArgs(const std::vector<std::string>& Args);

// The patterns of --mask joined as the file mask joins them, or the window's mask.
std::string PageMask(const ConsoleArgs& Args);

} // namespace sarnaby::console
