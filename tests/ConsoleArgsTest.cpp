/*
 * Checks the parser of the command line: what the options put into ConsoleArgs, and the exact
 * message for a line that is refused. Most tests are tables. A row holds the words and the
 * expected message, or the words, a function that turns one field into text, and that text. An
 * empty UsageError means that the line was accepted. The last tests check that the result depends
 * neither on POSIXLY_CORRECT nor on an earlier parse, and how the patterns become one mask.
 */
#include "console/ConsoleArgs.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace sarnaby::console;
using sarnaby::base::PageLinks, sarnaby::base::PageStyle, sarnaby::base::SearchPageChoice;
using sarnaby::test::ScopedEnv;

namespace {

using Words = std::vector<std::string>;

// What one field of the parsed arguments holds, as text, so one table covers every option.
using FieldText = std::string (*)(const ConsoleArgs&);

std::string Flag(bool Value) {
    return Value ? "on" : "off";
}

// The brackets keep the word borders visible: two words a and b give "[a][b]", an empty word gives
// "[]", and an empty list gives "".
std::string Joined(const std::vector<std::string>& Values) {
    std::string text;
    for (const std::string& value : Values) {
        text += "[" + value + "]";
    }
    return text;
}

// Keeps an option that was not given apart from one whose value is 0: "--sort=none" gives "0", no
// --sort at all gives "unset".
template <typename Enum> std::string OptionalNumber(const std::optional<Enum>& Value) {
    return Value ? std::to_string(static_cast<int>(*Value)) : "unset";
}

// Lets a case name the enumerator it expects, so that the table does not depend on the
// enumerator's number.
template <typename Enum> std::string Number(Enum Value) {
    return std::to_string(static_cast<int>(Value));
}

// One digit for each column in the order file name, size, date, whatever order the words had:
// "--columns=date,name" gives "101".
std::string ColumnsText(const ConsoleArgs& Parsed) {
    if (!Parsed.Columns) {
        return "unset";
    }
    return std::to_string(Parsed.Columns->FileName) + std::to_string(Parsed.Columns->Size) +
           std::to_string(Parsed.Columns->Date);
}

// The choice has a third state for a line that settles nothing, which must stay distinct from an
// explicit --no-search-page.
std::string SearchPageText(const ConsoleArgs& Parsed) {
    switch (Parsed.SearchPage) {
    case SearchPageChoice::On:
        return "on";
    case SearchPageChoice::Off:
        return "off";
    default:
        return "from tree";
    }
}

// The lambdas below capture nothing, which is what lets them convert to the plain function pointer
// FieldText. An option needs such a function before the table can check it.
const FieldText Jobs = [](const ConsoleArgs& a) { return std::to_string(a.Jobs); };
const FieldText Help = [](const ConsoleArgs& a) { return Flag(a.Help); };
const FieldText Version = [](const ConsoleArgs& a) { return Flag(a.Version); };
const FieldText NoCache = [](const ConsoleArgs& a) { return Flag(a.NoCache); };
const FieldText Remove = [](const ConsoleArgs& a) { return Flag(a.Remove); };
const FieldText List = [](const ConsoleArgs& a) { return Flag(a.List); };
const FieldText DryRun = [](const ConsoleArgs& a) { return Flag(a.DryRun); };
const FieldText ClearCache = [](const ConsoleArgs& a) { return Flag(a.ClearPageCache); };
const FieldText Watch = [](const ConsoleArgs& a) { return Flag(a.Watch); };
const FieldText Interval = [](const ConsoleArgs& a) { return std::to_string(a.IntervalSeconds); };
const FieldText Links = [](const ConsoleArgs& a) { return OptionalNumber(a.Links); };
const FieldText Sort = [](const ConsoleArgs& a) { return OptionalNumber(a.SortOrder); };
const FieldText Style = [](const ConsoleArgs& a) { return OptionalNumber(a.Style); };
const FieldText StyleSheet = [](const ConsoleArgs& a) { return a.StyleSheet.value_or("unset"); };
const FieldText PageLanguage = [](const ConsoleArgs& a) {
    return a.PageLanguage.value_or("unset");
};
const FieldText Columns = ColumnsText;
const FieldText SearchPage = SearchPageText;
// Three results are possible here: "off" means that --no-search-text was given, "unset" that the
// line says nothing about the text.
const FieldText SearchText = [](const ConsoleArgs& a) {
    return a.SearchText ? Flag(*a.SearchText) : "unset";
};
// The patterns are shown in the order of the command line, with the short and long forms of the
// option in one list.
const FieldText Masks = [](const ConsoleArgs& a) { return Joined(a.Masks); };
const FieldText Excludes = [](const ConsoleArgs& a) { return Joined(a.Excludes); };
const FieldText Params = [](const ConsoleArgs& a) { return Joined(a.Params); };

} // namespace

// Rows may repeat a line to look at another of its fields: "--search-text" is checked once for the
// text and once for the search page that it turns on as well.
TEST(ConsoleArgsTest, EveryOptionInEachOfItsForms) {
    // A long option may be cut to a beginning that fits no other option, so "--jo=256" means
    // --jobs. A full name wins over a longer one that starts with it: "--style" is not ambiguous
    // although "--stylesheet" exists, and "--styles" means the latter. Of two opposite options the
    // later one counts, so "--rel --abs" gives absolute links.
    const struct {
        // An option that needs a value takes the next word whatever it looks like: in "--mask
        // --remove" the mask is "--remove" and nothing is removed. After "--" words are parameters
        // even with a leading dash, and a single "-" is a parameter too.
        Words args;
        // Jobs is 0 when the option is missing. A 0 on the command line is refused, so the two
        // cannot be confused.
        FieldText field;
        std::string expected;
    } cases[] = {
        {{"--console", "--jobs=4", "d"}, Jobs, "4"},
        {{"--console", "--jobs", "4", "d"}, Jobs, "4"},
        {{"--console", "-j4", "d"}, Jobs, "4"},
        {{"--console", "-j", "4", "d"}, Jobs, "4"},
        {{"--console", "--jo=256", "d"}, Jobs, "256"},
        {{"--console", "d"}, Jobs, "0"},
        {{"--help"}, Help, "on"},
        {{"--he"}, Help, "on"},
        {{"--version"}, Version, "on"},
        {{"--console", "--no-cache", "d"}, NoCache, "on"},
        {{"--console", "--no-c", "d"}, NoCache, "on"},
        {{"--console", "--remove", "d"}, Remove, "on"},
        {{"--console", "--list", "d"}, List, "on"},
        {{"--console", "--dry-run", "d"}, DryRun, "on"},
        {{"--console", "-n", "d"}, DryRun, "on"},
        {{"--console", "--clear-page-cache"}, ClearCache, "on"},
        {{"--console", "--clear", "d"}, ClearCache, "on"},
        {{"--console", "--watch", "d"}, Watch, "on"},
        {{"--console", "--watch", "--interval=5", "d"}, Interval, "5"},
        {{"--console", "--watch", "--interval", "86400", "d"}, Interval, "86400"},
        {{"--console", "--watch", "--int=1", "d"}, Interval, "1"},
        {{"--console", "d"}, Links, "unset"},
        {{"--console", "--relative", "d"}, Links, Number(PageLinks::Relative)},
        {{"--console", "--absolute", "d"}, Links, Number(PageLinks::Absolute)},
        {{"--console", "--rel", "--abs", "d"}, Links, Number(PageLinks::Absolute)},
        {{"--console", "--sort=none", "d"}, Sort, "0"},
        {{"--console", "--sort=title", "d"}, Sort, "1"},
        {{"--console", "--sort", "name", "d"}, Sort, "2"},
        {{"--console", "--sort=size", "d"}, Sort, "3"},
        {{"--console", "--so=date", "d"}, Sort, "4"},
        {{"--console", "--style=modern", "d"}, Style, Number(PageStyle::Modern)},
        {{"--console", "--style", "classic", "d"}, Style, Number(PageStyle::Classic)},
        {{"--console", "--stylesheet=my.css", "d"}, StyleSheet, "my.css"},
        {{"--console", "--styles", "my.css", "d"}, StyleSheet, "my.css"},
        {{"--console", "d"}, PageLanguage, "unset"},
        {{"--console", "--page-language=de", "d"}, PageLanguage, "de"},
        {{"--console", "--page", "en", "d"}, PageLanguage, "en"},
        {{"--console", "d"}, Columns, "unset"},
        {{"--console", "--columns=none", "d"}, Columns, "000"},
        {{"--console", "--columns=date,name", "d"}, Columns, "101"},
        {{"--console", "--col", "size", "d"}, Columns, "010"},
        {{"--console", "d"}, SearchPage, "from tree"},
        {{"--console", "--search-page", "d"}, SearchPage, "on"},
        {{"--console", "--no-search-page", "d"}, SearchPage, "off"},
        {{"--console", "--no-search-p", "--search-p", "d"}, SearchPage, "on"},
        {{"--console", "d"}, SearchText, "unset"},
        {{"--console", "--search-text", "d"}, SearchText, "on"},
        {{"--console", "--no-search-text", "d"}, SearchText, "off"},
        {{"--console", "--no-search-t", "--search-t", "d"}, SearchText, "on"},
        {{"--console", "--search-text", "--no-search-text", "d"}, SearchText, "off"},
        // The text is searched on the search page: asking for it asks for the page.
        {{"--console", "--search-text", "d"}, SearchPage, "on"},
        {{"--console", "--search-text", "--search-page", "d"}, SearchPage, "on"},
        {{"--console", "--no-search-text", "d"}, SearchPage, "from tree"},
        {{"--console", "--no-search-text", "--no-search-page", "d"}, SearchPage, "off"},
        {{"--console", "d"}, Masks, ""},
        {{"--console", "--mask=*.htm", "-P", "*.txt", "-P*.x", "d"}, Masks, "[*.htm][*.txt][*.x]"},
        {{"--console", "--exclude=old", "-I", "tmp", "-Ibak", "d"}, Excludes, "[old][tmp][bak]"},
        // Options stand anywhere before "--"; a parameter keeps its place among the others.
        {{"d1", "--console", "d2", "--remove", "d3"}, Params, "[d1][d2][d3]"},
        {{"--console", "--", "-d", "--remove"}, Params, "[-d][--remove]"},
        {{"--console", "--", "--remove", "d"}, Remove, "off"},
        {{"--console", "./-d", "-", "ALL", "/S"}, Params, "[./-d][-][ALL][/S]"},
        {{"--console", "--mask", "--remove", "d"}, Masks, "[--remove]"},
    };
    for (const auto& c : cases) {
        const ConsoleArgs parsed = ParseArgs(c.args);
        EXPECT_EQ(c.field(parsed), c.expected) << Joined(c.args);
        // The line must be accepted as well: a field that is right on a refused line does not
        // count.
        EXPECT_EQ(parsed.UsageError, "") << Joined(c.args);
    }
}

// The messages name an option by its full long name, however it was typed: "--rem=yes" is reported
// as --remove, and "-j" without a number as --jobs. The exception is a name that fits no option or
// several, which is repeated as typed.
TEST(ConsoleArgsTest, UsageErrorsSayWhatIsWrong) {
    // Both ends of the number ranges are closed: 256 jobs and 86400 seconds are accepted in the
    // test above, 257 and 86401 refused here, and so is 0. The whole word must be a number, so
    // "5s" fails. In "-j -3" the -3 is taken as the value and fails the range; it is not read as
    // another option.
    const struct {
        // A list of columns is refused as a whole when one item is bad, and the empty item after
        // the comma in "name," is bad too. Conflicts between options do not depend on their order:
        // --search-text and --no-search-page clash either way round.
        Words args;
        // An ambiguous beginning is reported with the options it fits, and before its value is
        // looked at: "--no-sea=1" is told to be ambiguous, not to have an argument that it may not
        // have.
        std::string expected;
    } cases[] = {
        {{"d"}, "this program has no windows here: use --console"},
        {{"--console"}, "no directory to index"},
        {{"--console", "--remove"}, "no directory to remove index pages from"},
        {{"--console", "--list"}, "no directory to list"},
        {{"--console", "--bogus", "d"}, "unrecognized option '--bogus'"},
        {{"--console", "--search", "d"},
         "option '--search' is ambiguous; possibilities: '--search-page' '--search-text'"},
        {{"--console", "--no-sea=1", "d"},
         "option '--no-sea' is ambiguous; possibilities: '--no-search-page' '--no-search-text'"},
        {{"--console", "--s=title", "d"},
         "option '--s' is ambiguous; possibilities: '--search-page' '--search-text' '--sort' "
         "'--style' '--stylesheet'"},
        {{"--console", "--searches", "d"}, "unrecognized option '--searches'"},
        {{"--console", "--search-text", "--no-search-page", "d"},
         "--search-text cannot be used with --no-search-page"},
        {{"--console", "--no-search-page", "--search-t", "d"},
         "--search-text cannot be used with --no-search-page"},
        {{"--console", "-x", "d"}, "invalid option -- 'x'"},
        {{"--console", "-nx", "d"}, "invalid option -- 'x'"},
        {{"--console", "--remove=yes", "d"}, "option '--remove' doesn't allow an argument"},
        {{"--console", "--rem=yes", "d"}, "option '--remove' doesn't allow an argument"},
        {{"--console", "d", "--jobs"}, "option '--jobs' requires an argument"},
        {{"--console", "d", "-j"}, "option '--jobs' requires an argument"},
        {{"--console", "--jobs=0", "d"}, "--jobs needs a number from 1 to 256"},
        {{"--console", "--jobs=257", "d"}, "--jobs needs a number from 1 to 256"},
        {{"--console", "-jx", "d"}, "--jobs needs a number from 1 to 256"},
        {{"--console", "-j", "-3", "d"}, "--jobs needs a number from 1 to 256"},
        {{"--console", "--sort=random", "d"}, "invalid argument 'random' for '--sort'"},
        {{"--console", "d", "--sort"}, "option '--sort' requires an argument"},
        {{"--console", "--columns=name,type", "d"}, "invalid argument 'name,type' for '--columns'"},
        {{"--console", "--columns=name,", "d"}, "invalid argument 'name,' for '--columns'"},
        {{"--console", "--style=fancy", "d"}, "invalid argument 'fancy' for '--style'"},
        {{"--console", "d", "--mask"}, "option '--mask' requires an argument"},
        {{"--console", "--stylesheet=", "d"}, "--stylesheet needs a file"},
        {{"--console", "--page-language=fr", "d"}, "--page-language needs one of de, en"},
        {{"--console", "--page-language=de-DE", "d"}, "--page-language needs one of de, en"},
        {{"--console", "--page-language=", "d"}, "--page-language needs one of de, en"},
        {{"--console", "--mask=", "d"}, "--mask needs a pattern"},
        {{"--console", "-P", "", "d"}, "--mask needs a pattern"},
        {{"--console", "--exclude=", "d"}, "--exclude needs a pattern"},
        {{"--console", "--watch", "--interval=0", "d"},
         "--interval needs a number of seconds from 1 to 86400"},
        {{"--console", "--watch", "--interval=86401", "d"},
         "--interval needs a number of seconds from 1 to 86400"},
        {{"--console", "--watch", "--interval=5s", "d"},
         "--interval needs a number of seconds from 1 to 86400"},
        {{"--console", "--interval=5", "d"}, "--interval goes with --watch"},
        {{"--console", "--watch", "--dry-run", "d"},
         "--watch cannot be used with --dry-run or --remove"},
        {{"--console", "--watch", "--remove", "d"},
         "--watch cannot be used with --dry-run or --remove"},
        {{"--console", "--watch", "d", "all"}, "--watch takes directories, not ALL"},
        // The first fault is the one told.
        {{"--console", "--sort=x", "--style=y", "d"}, "invalid argument 'x' for '--sort'"},
        {{"--bogus", "--help"}, "unrecognized option '--bogus'"},
    };
    // The words are judged from left to right and the first fault stays: "--sort=x --style=y"
    // reports only the x, and an unknown option before --help is still an error.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseArgs(c.args).UsageError, c.expected) << Joined(c.args);
    }
}

// The message names the option without its value and in its long form, so "--style=modern" is
// reported as --style and "-n" as --dry-run.
TEST(ConsoleArgsTest, AListingRefusesEveryOptionThatWouldGoUnused) {
    const struct {
        const char* option;
        const char* named;
    } cases[] = {
        {"--watch", "--watch"},
        {"--dry-run", "--dry-run"},
        {"-n", "--dry-run"},
        {"--remove", "--remove"},
        {"--style=modern", "--style"},
        {"--stylesheet=a.css", "--stylesheet"},
        {"--page-language=en", "--page-language"},
        {"--sort=size", "--sort"},
        {"--columns=none", "--columns"},
        {"--relative", "--relative"},
        {"--absolute", "--absolute"},
        {"--search-page", "--search-page"},
        {"--no-search-page", "--no-search-page"},
        {"--search-text", "--search-text"},
        {"--no-search-text", "--no-search-text"},
    };
    // Each option stands alone beside --list, so no other conflict on the line can be the one
    // reported.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseArgs({"--console", "--list", c.option, "d"}).UsageError,
                  std::string("--list cannot be used with ") + c.named)
            << c.option;
    }
    // The counterpart to the table: these options are still accepted beside --list, so the refusal
    // does not hit whatever is combined with it.
    for (const char* allowed : {"--no-cache", "--jobs=2", "--mask=*.x", "--exclude=x"}) {
        EXPECT_EQ(ParseArgs({"--console", "--list", allowed, "d"}).UsageError, "") << allowed;
    }
}

// Asking for help or the version lifts the demands on the rest of the line: --console and a
// directory may be missing, and --watch may stand beside --dry-run, which is refused otherwise.
TEST(ConsoleArgsTest, HelpAndVersionNeedNothingElse) {
    // Words has to be spelled out for each line, as a loop over nested braces alone would have no
    // type to deduce.
    for (const Words& args : {Words{"--help"}, Words{"--version"}, Words{"--list", "--help"},
                              Words{"--console", "--watch", "--dry-run", "--version"}}) {
        EXPECT_EQ(ParseArgs(args).UsageError, "") << Joined(args);
    }
}

// Parameters keep their place among the options, whatever POSIXLY_CORRECT says.
TEST(ConsoleArgsTest, OptionsAfterParametersCountUnderPosixlyCorrect) {
    // With this variable set, getopt stops at the first word that is no option, so d1 would end
    // the options and --console would become a parameter. The object needs a name: an unnamed one
    // would be destroyed before the parse.
    const ScopedEnv posix("POSIXLY_CORRECT", "1");
    const ConsoleArgs parsed = ParseArgs({"d1", "--console", "d2", "--remove"});
    EXPECT_TRUE(parsed.Console);
    EXPECT_TRUE(parsed.Remove);
    // Params is the function from the top that shows the parameters; the options between d1 and d2
    // must not appear among them.
    EXPECT_EQ(Params(parsed), "[d1][d2]");
    EXPECT_EQ(parsed.UsageError, "");
}

// A run parses anew: nothing of an earlier parse (getopt's place among the words) is kept.
TEST(ConsoleArgsTest, EachParseStartsAfresh) {
    // This parse ends in an error after -n has been read, which leaves the most behind: a place
    // far along in the words and a dry run already asked for.
    EXPECT_EQ(ParseArgs({"--console", "-n", "--bogus"}).UsageError,
              "unrecognized option '--bogus'");
    // A place kept from the line before would skip words here, and --console, the job count or the
    // directory would be lost.
    const ConsoleArgs second = ParseArgs({"--console", "-j2", "d"});
    EXPECT_EQ(second.UsageError, "");
    EXPECT_EQ(second.Jobs, 2);
    // Would be on if the -n of the first line were remembered.
    EXPECT_FALSE(second.DryRun);
}

// Patterns replace the default mask and do not add to it. They are joined with semicolons in the
// order given, so "*.a" and "b?.c" become "*.a;b?.c" without "*.HTM".
TEST(ConsoleArgsTest, PageMaskJoinsThePatternsOrIsTheWindows) {
    EXPECT_EQ(PageMask(ParseArgs({"--console", "d"})), "*.HTM");
    EXPECT_EQ(PageMask(ParseArgs({"--console", "-P", "*.a", "-P", "b?.c", "d"})), "*.a;b?.c");
}
