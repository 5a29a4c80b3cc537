/*
 * Turns the command line into one ConsoleArgs, using getopt_long driven by a single table of
 * options. ParseArgs derives the short and long option lists from that table, lets each entry's
 * Apply write its choice, and gathers the parameters in their order. An error does not stop the
 * parsing: the first one found is kept in UsageError for the caller to report. Once the words are
 * read, CheckWhatIsNeeded tests the combinations, which cannot be judged earlier since options may
 * come in any order. getopt_long keeps its state in globals, so two threads must not parse at
 * once.
 */
#include "console/ConsoleArgs.h"

#include "base/Messages.h"
#include "base/PageCatalogue.h"
#include "base/Text.h"
#include "scan/ReadJobs.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <getopt.h>
#include <iterator>
#include <utility>

namespace sarnaby::console {

namespace Msg = base::Msg;
using base::CompareUpperAZ, base::GetMsg, base::JoinTexts, base::PageColumns, base::PageLinks,
    base::PageStyle, base::SearchPageChoice, base::SortKey;

namespace {

// The window's fixed mask, which takes ".html" pages too.
constexpr const char* DefaultMask = "*.HTM";

// Later errors are dropped, so the user is told of the first wrong word; parsing goes on after it
// and the parameters are still gathered.
void SetUsageError(ConsoleArgs& Parsed, const std::string& Error) {
    if (Parsed.UsageError.empty()) {
        Parsed.UsageError = Error;
    }
}

// "--sort title|name|size|date|none".
void ReadSortOrder(ConsoleArgs& Parsed, const std::string& Value) {
    constexpr std::pair<std::string_view, SortKey> Orders[] = {{"none", SortKey::None},
                                                               {"title", SortKey::Title},
                                                               {"name", SortKey::FileName},
                                                               {"size", SortKey::Size},
                                                               {"date", SortKey::Date}};
    const auto* found = std::find_if(std::begin(Orders), std::end(Orders),
                                     [&Value](const auto& Order) { return Order.first == Value; });
    if (found == std::end(Orders)) {
        SetUsageError(Parsed, GetMsg(Msg::InvalidArgument, Value, "sort"));
        return;
    }
    Parsed.SortOrder = found->second;
}

// "--columns name,size,date" in any order and choice, or "none".
void ReadColumns(ConsoleArgs& Parsed, const std::string& Value) {
    // Starts with every column off, so that only the named ones are shown. Parsed is written at
    // the end alone, so a bad list leaves its columns as they were.
    PageColumns columns{.FileName = false, .Size = false, .Date = false};
    if (Value != "none") {
        std::string_view rest = Value;
        for (;;) {
            // For "size,date" the first pass takes "size" and removes 5 characters, the second
            // takes "date", which is all of rest, and stops. An empty name, as after the comma of
            // "name,", matches no column and is refused, and so is "none" among others.
            const std::string_view column = rest.substr(0, rest.find(','));
            bool* flag = column == "name"   ? &columns.FileName
                         : column == "size" ? &columns.Size
                         : column == "date" ? &columns.Date
                                            : nullptr;
            if (flag == nullptr) {
                SetUsageError(Parsed, GetMsg(Msg::InvalidArgument, Value, "columns"));
                return;
            }
            *flag = true;
            if (column.size() == rest.size()) {
                break;
            }
            rest.remove_prefix(column.size() + 1);
        }
    }
    Parsed.Columns = columns;
}

// "--interval SECONDS": whole seconds from 1 to a day.
void ReadInterval(ConsoleArgs& Parsed, const std::string& Value) {
    constexpr int MaxSeconds = 24 * 60 * 60;
    int seconds = 0;
    const char* end = Value.data() + Value.size();
    // from_chars reports overflow as an error and leaves stop at the first character it cannot
    // use, so "5s" is refused by stop != end. The largest value taken is 86400; CheckWatch relies
    // on 0 never being accepted.
    const auto [stop, error] = std::from_chars(Value.data(), end, seconds);
    if (Value.empty() || error != std::errc() || stop != end || seconds < 1 ||
        seconds > MaxSeconds) {
        SetUsageError(Parsed, GetMsg(Msg::IntervalValue));
        return;
    }
    Parsed.IntervalSeconds = seconds;
}

// Every option: a new one is one more line here, and one more word in the bash completion.
struct OptionSpec {
    const char* Name; // the long name, without "--"
    char Short;       // its short form, or 0 for none
    bool TakesValue;
    // Given the option's value, or the empty text when it takes none (a missing value is refused
    // before).
    void (*Apply)(ConsoleArgs& Parsed, const std::string& Value);
};
// The order matters in two places: an entry's index gives its getopt value (OptionValue), and
// ambiguous abbreviations are listed in this order. Options that set the same field overwrite each
// other, so of --relative and --absolute the last one given holds, while each --mask and --exclude
// adds to its list. Where a refused value is stored all the same, UsageError already holds the
// refusal.
constexpr OptionSpec Options[] = {
    {"console", 0, false, [](ConsoleArgs& parsed, const std::string&) { parsed.Console = true; }},
    {"help", 0, false, [](ConsoleArgs& parsed, const std::string&) { parsed.Help = true; }},
    {"version", 0, false, [](ConsoleArgs& parsed, const std::string&) { parsed.Version = true; }},
    {"no-cache", 0, false, [](ConsoleArgs& parsed, const std::string&) { parsed.NoCache = true; }},
    {"relative", 0, false,
     [](ConsoleArgs& parsed, const std::string&) { parsed.Links = PageLinks::Relative; }},
    {"absolute", 0, false,
     [](ConsoleArgs& parsed, const std::string&) { parsed.Links = PageLinks::Absolute; }},
    {"remove", 0, false, [](ConsoleArgs& parsed, const std::string&) { parsed.Remove = true; }},
    {"list", 0, false, [](ConsoleArgs& parsed, const std::string&) { parsed.List = true; }},
    {"search-page", 0, false,
     [](ConsoleArgs& parsed, const std::string&) { parsed.SearchPage = SearchPageChoice::On; }},
    {"no-search-page", 0, false,
     [](ConsoleArgs& parsed, const std::string&) { parsed.SearchPage = SearchPageChoice::Off; }},
    {"search-text", 0, false,
     [](ConsoleArgs& parsed, const std::string&) { parsed.SearchText = true; }},
    {"no-search-text", 0, false,
     [](ConsoleArgs& parsed, const std::string&) { parsed.SearchText = false; }},
    {"sort", 0, true, ReadSortOrder},
    {"style", 0, true,
     [](ConsoleArgs& parsed, const std::string& value) {
         if (value == "classic" || value == "modern") {
             parsed.Style = value == "modern" ? PageStyle::Modern : PageStyle::Classic;
         } else {
             SetUsageError(parsed, GetMsg(Msg::InvalidArgument, value, "style"));
         }
     }},
    {"stylesheet", 0, true,
     [](ConsoleArgs& parsed, const std::string& value) {
         if (value.empty()) {
             SetUsageError(parsed, GetMsg(Msg::StyleSheetValue));
         }
         parsed.StyleSheet = value;
     }},
    {"page-language", 0, true,
     [](ConsoleArgs& parsed, const std::string& value) {
         if (base::IsPageLanguage(value)) {
             parsed.PageLanguage = value;
         } else {
             SetUsageError(parsed, GetMsg(Msg::PageLanguageValue, base::PageLanguageList()));
         }
     }},
    {"columns", 0, true, ReadColumns},
    {"mask", 'P', true,
     [](ConsoleArgs& parsed, const std::string& value) {
         if (value.empty()) {
             SetUsageError(parsed, GetMsg(Msg::MaskValue));
         }
         parsed.Masks.push_back(value);
     }},
    {"exclude", 'I', true,
     [](ConsoleArgs& parsed, const std::string& value) {
         if (value.empty()) {
             SetUsageError(parsed, GetMsg(Msg::ExcludeValue));
         }
         parsed.Excludes.push_back(value);
     }},
    {"output", 'o', true,
     [](ConsoleArgs& parsed, const std::string& value) {
         if (value.empty()) {
             SetUsageError(parsed, GetMsg(Msg::OutputValue));
         }
         parsed.OutputDir = value;
     }},
    {"clear-page-cache", 0, false,
     [](ConsoleArgs& parsed, const std::string&) { parsed.ClearPageCache = true; }},
    {"dry-run", 'n', false, [](ConsoleArgs& parsed, const std::string&) { parsed.DryRun = true; }},
    {"watch", 0, false, [](ConsoleArgs& parsed, const std::string&) { parsed.Watch = true; }},
    {"interval", 0, true, ReadInterval},
    {"jobs", 'j', true,
     [](ConsoleArgs& parsed, const std::string& value) {
         parsed.Jobs = scan::ReadJobsFromText(value);
         if (parsed.Jobs == 0) {
             SetUsageError(parsed, GetMsg(Msg::JobsValue));
         }
     }},
};

// What getopt_long returns for Options[Index]: its short letter, else a number above every
// character.
constexpr int LongOnlyValue = 256;
// "console", at index 0, gives 256 and "sort", at 12, gives 268, while "mask" gives 'P'. Numbers
// from 256 up cannot be mistaken for a letter, or for the 1, '?' and ':' that ParseArgs tests
// first.
int OptionValue(std::size_t Index) {
    return Options[Index].Short != 0 ? Options[Index].Short
                                     : LongOnlyValue + static_cast<int>(Index);
}

// The reverse of OptionValue, used on optopt as well; null when no entry has the value, as with 0
// or an unknown letter.
const OptionSpec* OptionOfValue(int Value) {
    for (std::size_t i = 0; i < std::size(Options); ++i) {
        if (OptionValue(i) == Value) {
            return &Options[i];
        }
    }
    return nullptr;
}

// "-" first: parameters come back in their place among the options, whatever POSIXLY_CORRECT
// says; ":" next: a missing value is told from an unknown option, and getopt prints nothing.
std::string ShortOptions() {
    // With the table as it stands the text becomes "-:P:I:o:nj:".
    std::string text = "-:";
    for (const OptionSpec& spec : Options) {
        if (spec.Short != 0) {
            text += spec.Short;
            text += spec.TakesValue ? ":" : "";
        }
    }
    return text;
}

std::vector<option> LongOptions() {
    std::vector<option> options;
    for (std::size_t i = 0; i < std::size(Options); ++i) {
        // The null flag makes getopt_long return the value in the last field instead of storing
        // it. The entries borrow their names from Options.
        options.push_back({Options[i].Name, Options[i].TakesValue ? required_argument : no_argument,
                           nullptr, OptionValue(i)});
    }
    options.push_back({});
    return options;
}

// The long options that "--" + Abbreviation could stand for, each quoted, joined by blanks in
// their order; empty unless it could stand for more than one.
std::string OptionsAbbreviated(std::string_view Abbreviation) {
    std::vector<std::string> names;
    for (const OptionSpec& spec : Options) {
        if (!Abbreviation.empty() && std::string_view(spec.Name).starts_with(Abbreviation)) {
            names.push_back("'--" + std::string(spec.Name) + "'");
        }
    }
    // A single match is no ambiguity, since getopt_long takes a unique abbreviation by itself.
    // "se" gives "'--search-page' '--search-text'".
    return names.size() > 1 ? JoinTexts(names, " ") : std::string();
}

// getopt_long's '?': an unknown option, an abbreviation of several, or a value given to one
// that takes none.
void RefuseOption(ConsoleArgs& Parsed, const char* Word) {
    // glibc leaves in optopt the value of a known option that was given an unwanted value, the
    // letter of an unknown short option, and 0 for a long option it cannot settle; the three cases
    // are told apart in that order.
    const OptionSpec* known = OptionOfValue(optopt);
    if (known != nullptr) {
        SetUsageError(Parsed, GetMsg(Msg::OptionTakesNoValue, known->Name));
        return;
    }
    if (optopt != 0) {
        SetUsageError(Parsed,
                      GetMsg(Msg::InvalidShortOption, std::string{static_cast<char>(optopt)}));
        return;
    }
    const std::string_view given =
        std::string_view(Word).substr(0, std::string_view(Word).find('='));
    const std::string meant = given.starts_with("--") ? OptionsAbbreviated(given.substr(2)) : "";
    SetUsageError(Parsed, meant.empty() ? GetMsg(Msg::UnknownOption, Word)
                                        : GetMsg(Msg::AmbiguousOption, given, meant));
}

// The text is searched on the search page, so asking for the one asks for the other.
void CheckSearchText(ConsoleArgs& Parsed) {
    if (Parsed.SearchText != true) {
        return;
    }
    if (Parsed.SearchPage == SearchPageChoice::Off) {
        Parsed.UsageError = GetMsg(Msg::SearchTextWithoutPage);
    } else {
        Parsed.SearchPage = SearchPageChoice::On;
    }
}

// Watching keeps writing index pages into named directories, which the other modes do not.
void CheckWatch(ConsoleArgs& Parsed) {
    if (!Parsed.Watch) {
        // ReadInterval accepts no 0, so any other number means that --interval was given.
        if (Parsed.IntervalSeconds != 0) {
            Parsed.UsageError = GetMsg(Msg::IntervalWithoutWatch);
        }
    } else if (Parsed.DryRun || Parsed.Remove) {
        Parsed.UsageError = GetMsg(Msg::WatchConflict);
    } else if (std::any_of(Parsed.Params.begin(), Parsed.Params.end(),
                           [](const std::string& p) { return CompareUpperAZ(p, "ALL") == 0; })) {
        Parsed.UsageError = GetMsg(Msg::WatchNotAll);
    }
}

// A listing writes no page, so the options that choose what a run writes, or how its pages
// look, would be silently without effect; watching and removing are modes of their own.
void CheckList(ConsoleArgs& Parsed) {
    if (!Parsed.List) {
        return;
    }
    // The first entry that applies is named, in the order of this table, not in the order typed.
    // SearchText is compared with both true and false, which needs a third, unset state: with a
    // plain bool every listing would be refused.
    const std::pair<bool, const char*> others[] = {
        {Parsed.Watch, "--watch"},
        {Parsed.DryRun, "--dry-run"},
        {Parsed.Remove, "--remove"},
        {Parsed.Style.has_value(), "--style"},
        {Parsed.StyleSheet.has_value(), "--stylesheet"},
        {Parsed.PageLanguage.has_value(), "--page-language"},
        {Parsed.SortOrder.has_value(), "--sort"},
        {Parsed.Columns.has_value(), "--columns"},
        {Parsed.Links == PageLinks::Relative, "--relative"},
        {Parsed.Links == PageLinks::Absolute, "--absolute"},
        {Parsed.SearchText == true, "--search-text"},
        {Parsed.SearchText == false, "--no-search-text"},
        {Parsed.SearchPage == SearchPageChoice::On, "--search-page"},
        {Parsed.SearchPage == SearchPageChoice::Off, "--no-search-page"},
        {!Parsed.OutputDir.empty(), "--output"},
    };
    for (const auto& [given, name] : others) {
        if (given) {
            Parsed.UsageError = GetMsg(Msg::ListConflict, name);
            return;
        }
    }
}

std::string NoDirectoryError(const ConsoleArgs& Parsed) {
    return GetMsg(Parsed.Remove ? Msg::NoDirectoryToRemove
                  : Parsed.List ? Msg::NoDirectoryToList
                                : Msg::NoDirectoryToIndex);
}

// Help and version need nothing else, and an error from parsing outranks those found here. The
// checks write UsageError directly, so each may run only while it is empty. CheckList comes before
// CheckSearchText, which can switch SearchPage on, and so sees the choices as they were given.
void CheckWhatIsNeeded(ConsoleArgs& Parsed) {
    if (!Parsed.UsageError.empty() || Parsed.Help || Parsed.Version) {
        return;
    }
    CheckList(Parsed);
    if (Parsed.UsageError.empty()) {
        CheckSearchText(Parsed);
    }
    if (Parsed.UsageError.empty()) {
        CheckWatch(Parsed);
    }
    if (!Parsed.UsageError.empty()) {
        return;
    }
    // A console command without parameters passes only if it clears the page cache or combines
    // --remove with --output, both of which are work by themselves.
    if (!Parsed.Console) {
        Parsed.UsageError = GetMsg(Msg::NoWindowsHere);
    } else if (Parsed.Params.empty() && !Parsed.ClearPageCache &&
               !(Parsed.Remove && !Parsed.OutputDir.empty())) {
        Parsed.UsageError = NoDirectoryError(Parsed);
    }
}

} // namespace

// Gives a result even for wrong arguments, with the reason in UsageError. WindowParams takes only
// Params from it and ignores the error, which is set at the latest for lack of --console.
ConsoleArgs ParseArgs(const std::vector<std::string>& Args) {
    std::vector<std::string> words{"sarnaby"};
    words.insert(words.end(), Args.begin(), Args.end());
    // getopt_long wants an array of pointers to writable text, with the program's name first,
    // which it skips. words must be complete before the pointers are taken: growing it later could
    // move the strings and leave argv dangling.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    const std::string shortOptions = ShortOptions();
    const std::vector<option> longOptions = LongOptions();

    ConsoleArgs parsed;
    optind = 0; // glibc starts a fresh scan, whatever an earlier one left
    opterr = 0;
    for (;;) {
        const int value =
            getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
        if (value == -1) {
            break;
        }
        // 1 marks a parameter, because ShortOptions begins with "-"; without that, getopt_long
        // would by default move parameters behind the options.
        if (value == 1) {
            parsed.Params.emplace_back(optarg);
        } else if (value == '?') {
            // For a long option, getopt_long has already stepped over the refused word, so it
            // stands at optind - 1; RefuseOption reads it in no other case.
            RefuseOption(parsed, argv[optind - 1]);
        } else if (value == ':') {
            if (const OptionSpec* spec = OptionOfValue(optopt)) {
                SetUsageError(parsed, GetMsg(Msg::OptionNeedsArgument, spec->Name));
            }
        } else if (const OptionSpec* spec = OptionOfValue(value)) {
            // optarg is null for an option without a value, and a std::string must not be made
            // from null.
            spec->Apply(parsed, optarg != nullptr ? optarg : "");
        }
    }
    for (int i = optind; i < argc; ++i) { // the parameters after "--"
        parsed.Params.emplace_back(argv[i]);
    }
    CheckWhatIsNeeded(parsed);
    return parsed;
}

std::string PageMask(const ConsoleArgs& Args) {
    // The masks "*.HTM" and "*.PHP" become "*.HTM;*.PHP", in the order given; the default counts
    // only when there is none.
    return Args.Masks.empty() ? DefaultMask : JoinTexts(Args.Masks, ";");
}

} // namespace sarnaby::console
