/*
 * Checks how BuildRunConfig merges the stored settings, the choices told by a tree's top and the
 * options of a run into one RunConfig. Each table row edits a copy of the stored defaults, passes
 * a tree and options, and describes the expected result as changes to a default RunConfig, so that
 * a field changed by mistake fails the comparison too. The language can also come from the message
 * locale of the process, which the tests share and which must be put back after a change.
 */
#include "settings/RunConfigBuilder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>

using namespace sarnaby::settings;
using sarnaby::base::PageColumns, sarnaby::base::PageLinks, sarnaby::base::PageStyle,
    sarnaby::base::RunConfig, sarnaby::base::RunOptions, sarnaby::base::SearchPageChoice,
    sarnaby::base::SortKey, sarnaby::base::TreeChoices;

namespace {

// The stored settings as the settings file gives them when it holds nothing but the key.
IndexSettings StoredDefaults() {
    IndexSettings stored;
    // Only the flag value 1 shows a column, so these make all three columns show, as the default
    // RunConfig that the rows compare against has them.
    stored.FieldFileName = stored.FieldSize = stored.FieldDate = 1;
    return stored;
}

// A tree whose top shows a modern page with relative links and a search page of ours.
const TreeChoices ModernTree{
    .Style = PageStyle::Modern, .Links = PageLinks::Relative, .SearchPage = true};

// Trees with a search page of ours that searches the pages' text, and one that does not.
const TreeChoices TextTree{.SearchPage = true, .SearchText = true};
// An explicit false differs from leaving SearchText unset: false overrides a stored 1, while an
// unset value lets the stored one through.
const TreeChoices TitlesTree{.SearchPage = true, .SearchText = false};

// The console's run: trees keep their look and their search page.
const RunOptions Console{.SearchPage = SearchPageChoice::FromTree, .TreesKeepTheirLook = true};

} // namespace

// Each option given wins; where the run lets trees keep their look, the tree's top comes next;
// then the stored value, read as the settings file numbers it. Nothing else changes.
TEST(RunConfigBuilderTest, OptionsThenTheTreeThenTheStoredSettings) {
    // Members left out of the braces keep their defaults, so {} stands for a tree that tells
    // nothing or a run without options.
    const struct {
        const char* name;
        // Runs on a fresh copy of StoredDefaults, so a row names only the stored values it is
        // about.
        std::function<void(IndexSettings&)> store;
        TreeChoices tree;
        RunOptions options;
        std::function<void(RunConfig&)> expect; // on the configuration of the defaults
    } cases[] = {
        {"the defaults", [](IndexSettings&) {}, {}, {}, [](RunConfig&) {}},
        {"stored sort 2",
         [](IndexSettings& s) { s.SortOrder = 2; },
         {},
         {},
         [](RunConfig& c) { c.Sort = SortKey::FileName; }},
        {"stored sort 3",
         [](IndexSettings& s) { s.SortOrder = 3; },
         {},
         {},
         [](RunConfig& c) { c.Sort = SortKey::Size; }},
        {"stored sort 4",
         [](IndexSettings& s) { s.SortOrder = 4; },
         {},
         {},
         [](RunConfig& c) { c.Sort = SortKey::Date; }},
        // A stored sort outside 1 to 4 leaves the pages in listing order.
        {"stored sort 0",
         [](IndexSettings& s) { s.SortOrder = 0; },
         {},
         {},
         [](RunConfig& c) { c.Sort = SortKey::None; }},
        {"stored sort 5",
         [](IndexSettings& s) { s.SortOrder = 5; },
         {},
         {},
         [](RunConfig& c) { c.Sort = SortKey::None; }},
        {"--sort over the stored one",
         [](IndexSettings& s) { s.SortOrder = 5; },
         {},
         {.Sort = SortKey::Date},
         [](RunConfig& c) { c.Sort = SortKey::Date; }},
        // A column shows exactly when its stored flag is 1.
        {"stored flags 0, 2, -1",
         [](IndexSettings& s) {
             // 2 and -1 would count as true in a plain test for nonzero, so this row fails if the
             // comparison with 1 is loosened.
             s.FieldFileName = 0;
             s.FieldSize = 2;
             s.FieldDate = -1;
         },
         {},
         {},
         [](RunConfig& c) { c.Columns = {.FileName = false, .Size = false, .Date = false}; }},
        {"--columns over the stored ones",
         [](IndexSettings& s) { s.FieldSize = 0; },
         {},
         {.Columns = PageColumns{.FileName = false, .Size = true, .Date = false}},
         [](RunConfig& c) { c.Columns = {.FileName = false, .Size = true, .Date = false}; }},
        {"stored modern, relative, search page",
         [](IndexSettings& s) {
             s.Style = ModernStyle;
             s.Links = RelativeLinks;
             s.SearchPage = 1;
         },
         {},
         {},
         [](RunConfig& c) {
             c.Style = PageStyle::Modern;
             c.Links = PageLinks::Relative;
             c.SearchPage = true;
         }},
        {"stored values other than the choices",
         [](IndexSettings& s) {
             // 7 is no valid choice in any of the three fields, so each falls back to the default:
             // classic style, absolute links and no search page.
             s.Style = 7;
             s.Links = 7;
             s.SearchPage = 7;
         },
         {},
         {},
         [](RunConfig&) {}},
        // The window's run takes nothing from its trees.
        {"a tree, not kept", [](IndexSettings&) {}, ModernTree, {}, [](RunConfig&) {}},
        {"a tree kept",
         [](IndexSettings&) {},
         ModernTree,
         {.TreesKeepTheirLook = true},
         [](RunConfig& c) {
             // ModernTree has a search page too, but TreesKeepTheirLook does not bring it along:
             // that needs SearchPageChoice::FromTree.
             c.Style = PageStyle::Modern;
             c.Links = PageLinks::Relative;
         }},
        {"a tree that tells nothing, kept",
         [](IndexSettings& s) { s.Style = ModernStyle; },
         {},
         {.TreesKeepTheirLook = true},
         [](RunConfig& c) { c.Style = PageStyle::Modern; }},
        {"--style and --absolute over a kept tree",
         [](IndexSettings&) {},
         ModernTree,
         {.TreesKeepTheirLook = true, .Style = PageStyle::Classic, .Links = PageLinks::Absolute},
         [](RunConfig&) {}},
        {"--relative over the stored links",
         [](IndexSettings&) {},
         {},
         {.Links = PageLinks::Relative},
         [](RunConfig& c) { c.Links = PageLinks::Relative; }},
        // The search page: from the tree only when the run says so, else the stored setting.
        {"search page from the settings, a tree with one",
         [](IndexSettings&) {},
         ModernTree,
         {.SearchPage = SearchPageChoice::FromSettings},
         [](RunConfig&) {}},
        {"search page from a tree with one",
         [](IndexSettings&) {},
         ModernTree,
         {.SearchPage = SearchPageChoice::FromTree},
         [](RunConfig& c) { c.SearchPage = true; }},
        {"search page from a tree without one",
         [](IndexSettings& s) { s.SearchPage = 1; },
         {.SearchPage = false},
         {.SearchPage = SearchPageChoice::FromTree},
         [](RunConfig&) {}},
        {"search page from a tree that tells nothing",
         [](IndexSettings& s) { s.SearchPage = 1; },
         {},
         {.SearchPage = SearchPageChoice::FromTree},
         [](RunConfig& c) { c.SearchPage = true; }},
        {"--search-page",
         [](IndexSettings&) {},
         {.SearchPage = false},
         {.SearchPage = SearchPageChoice::On},
         [](RunConfig& c) { c.SearchPage = true; }},
        {"--no-search-page",
         [](IndexSettings& s) { s.SearchPage = 1; },
         ModernTree,
         {.SearchPage = SearchPageChoice::Off},
         [](RunConfig&) {}},
        // The text: an option, else a kept tree, else the setting; never without a search page.
        {"stored text without the search page",
         [](IndexSettings& s) { s.SearchText = 1; },
         {},
         {},
         [](RunConfig&) {}},
        {"stored text and search page",
         [](IndexSettings& s) {
             // Both flags are needed: in the row before, the stored text flag alone gives nothing
             // because there is no search page.
             s.SearchPage = 1;
             s.SearchText = 1;
         },
         {},
         {},
         [](RunConfig& c) {
             c.SearchPage = true;
             c.SearchText = true;
         }},
        {"stored text other than the choices",
         [](IndexSettings& s) {
             // The search page is on here, so only the value 7, which is not 1, keeps the text
             // off.
             s.SearchPage = 1;
             s.SearchText = 7;
         },
         {},
         {},
         [](RunConfig& c) { c.SearchPage = true; }},
        {"text from a kept tree", [](IndexSettings&) {}, TextTree, Console,
         [](RunConfig& c) {
             // Console sets both switches this needs: FromTree brings the search page and
             // TreesKeepTheirLook brings the text.
             c.SearchPage = true;
             c.SearchText = true;
         }},
        {"titles only from a kept tree, over the setting",
         [](IndexSettings& s) { s.SearchText = 1; }, TitlesTree, Console,
         [](RunConfig& c) { c.SearchPage = true; }},
        {"a tree that tells nothing of its text, kept",
         [](IndexSettings& s) { s.SearchText = 1; },
         {.SearchPage = true},
         Console,
         [](RunConfig& c) {
             // The page comes from the tree and the text from the stored 1, so one result can mix
             // both sources.
             c.SearchPage = true;
             c.SearchText = true;
         }},
        {"text from a tree, not kept",
         [](IndexSettings& s) { s.SearchPage = 1; },
         TextTree,
         {},
         [](RunConfig& c) { c.SearchPage = true; }},
        {"--search-page keeps the tree's text",
         [](IndexSettings&) {},
         TextTree,
         {.SearchPage = SearchPageChoice::On, .TreesKeepTheirLook = true},
         [](RunConfig& c) {
             // On settles only whether there is a page; whether it searches the text is still
             // taken from the kept tree.
             c.SearchPage = true;
             c.SearchText = true;
         }},
        {"--search-text over a kept tree",
         [](IndexSettings&) {},
         TitlesTree,
         {.SearchPage = SearchPageChoice::On, .SearchText = true, .TreesKeepTheirLook = true},
         [](RunConfig& c) {
             // The tree says false and the option says true, so the option has to win over the
             // tree.
             c.SearchPage = true;
             c.SearchText = true;
         }},
        {"--no-search-text over a kept tree",
         [](IndexSettings& s) { s.SearchText = 1; },
         TextTree,
         {.SearchPage = SearchPageChoice::FromTree,
          .SearchText = false,
          .TreesKeepTheirLook = true},
         [](RunConfig& c) { c.SearchPage = true; }},
        {"text chosen, but no search page",
         [](IndexSettings&) {},
         TextTree,
         {.SearchPage = SearchPageChoice::Off, .SearchText = true, .TreesKeepTheirLook = true},
         [](RunConfig&) {}},
        // The page cache: off by the setting or by --no-cache.
        {"page cache set off",
         [](IndexSettings& s) { s.PageCache = 0; },
         {},
         {},
         [](RunConfig& c) { c.PageCache = false; }},
        {"--no-cache",
         [](IndexSettings&) {},
         {},
         {.UseCache = false},
         [](RunConfig& c) { c.PageCache = false; }},
        {"the style sheet stored",
         [](IndexSettings& s) { s.StyleSheet = "/s.css"; },
         {},
         {},
         [](RunConfig& c) { c.StyleSheet = "/s.css"; }},
        {"--stylesheet over the stored one",
         [](IndexSettings& s) { s.StyleSheet = "/s.css"; },
         {},
         {.StyleSheet = "/o.css"},
         [](RunConfig& c) { c.StyleSheet = "/o.css"; }},
        {"the drives selected",
         [](IndexSettings& s) { s.SelectedDrives = "D,C,"; },
         {},
         {},
         [](RunConfig& c) { c.SelectedDrives = "D,C,"; }},
    };
    for (const auto& c : cases) {
        // A new copy for each row keeps one row's stored values out of the next.
        IndexSettings stored = StoredDefaults();
        c.store(stored);
        RunConfig expected;
        c.expect(expected);
        const RunConfig built = BuildRunConfig(stored, c.tree, c.options);
        // The comparison is reported only as true or false, so the row's name is what tells which
        // case failed.
        EXPECT_TRUE(built == expected) << c.name;
    }
}

// The pages' language: the option, then the tree's where trees keep their look, then the run's.
TEST(RunConfigBuilderTest, ThePagesLanguageIsTheOptionsThenTheTreesThenTheRuns) {
    // The run's own language is English here, so German in a result can only come from this tree
    // or from the option.
    const TreeChoices germanTree{.Style = PageStyle::Modern, .Language = "de"};
    // A program starts in the C locale, which gives English; the rows that expect en for a new
    // tree and for the window hold only while no earlier test leaves another message locale set.
    const struct {
        const char* name;
        TreeChoices tree;
        RunOptions options;
        const char* language;
    } cases[] = {
        {"a new tree under the C locale", {}, Console, "en"},
        {"a German tree in the console", germanTree, Console, "de"},
        {"a German tree in the window", germanTree, {}, "en"},
        {"the option over the tree",
         germanTree,
         {.TreesKeepTheirLook = true, .PageLanguage = "en"},
         "en"},
        {"the option on a new tree", {}, {.PageLanguage = "de"}, "de"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildRunConfig(StoredDefaults(), c.tree, c.options).Language, c.language)
            << c.name;
    }
}

TEST(RunConfigBuilderTest, ANewTreeTakesTheLanguageOfTheRunsMessages) {
    // A null locale only asks for the current name. The text is copied into a string because a
    // later setlocale call may overwrite the buffer it returned.
    const std::string before = std::setlocale(LC_MESSAGES, nullptr);
    // setlocale returns null and changes nothing when the system lacks the locale, so the skip has
    // nothing to put back.
    if (std::setlocale(LC_MESSAGES, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    }
    // Console lets trees keep their look, but this tree names no language, so German comes from
    // the locale just set.
    const std::string newTree = BuildRunConfig(StoredDefaults(), {}, Console).Language;
    // The tree's own en has to win over the German locale; both results are taken while that
    // locale is in force.
    const std::string englishTree =
        BuildRunConfig(StoredDefaults(), {.Style = PageStyle::Modern, .Language = "en"}, Console)
            .Language;
    // LC_MESSAGES belongs to the whole process, so it is put back for the tests that run after
    // this one; the two results are already held in strings.
    std::setlocale(LC_MESSAGES, before.c_str());
    EXPECT_EQ(newTree, "de");
    EXPECT_EQ(englishTree, "en");
}
