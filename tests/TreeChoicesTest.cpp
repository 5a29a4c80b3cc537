#include "scan/TreeChoices.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace sarnaby::scan;
using sarnaby::base::PageLinks, sarnaby::base::PageStyle, sarnaby::base::RunOptions,
    sarnaby::base::SearchPageChoice, sarnaby::base::TreeChoices;
using sarnaby::test::TempTree;

namespace {

const std::string ClassicHead = "<HTML>\r\n<! Date: 1/1/01Created by Sarnaby>\r\n";
const std::string ModernHead = "<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n";

// The index page a tree's top holds, if any.
struct TopPage {
    const char* name;
    std::optional<std::string> text;
};

const TopPage NoPage{"no index page", std::nullopt};
const TopPage ModernRelative{"a modern page with relative links",
                             ModernHead + "<body data-links=\"relative\">\r\n"};
const TopPage ModernGerman{
    "a modern German page",
    ModernHead + "<html lang=\"de\" data-changed=\"1\">\r\n<body data-links=\"absolute\">\r\n"};
const TopPage ClassicWithoutRows{"a classic page without rows", ClassicHead + "</TABLE>\r\n"};
const TopPage UsersOwnPage{"a page of the user's own", "<HTML>\r\n<TITLE>Mine</TITLE>\r\n"};

} // namespace

// Only what the options leave to the tree is read from its top: the style, the links and the
// language of its index page where the run lets trees keep their look and no option chose them, and
// its search page where the run takes that choice from the tree.
TEST(TreeChoicesTest, WhatTheOptionsLeaveToTheTreeComesFromItsTop) {
    const RunOptions keepLook{.TreesKeepTheirLook = true};
    const RunOptions styleGiven{.TreesKeepTheirLook = true, .Style = PageStyle::Classic};
    const RunOptions bothGiven{
        .TreesKeepTheirLook = true, .Style = PageStyle::Classic, .Links = PageLinks::Absolute};
    const RunOptions languageGiven{.TreesKeepTheirLook = true, .PageLanguage = "en"};
    const RunOptions allGiven{.TreesKeepTheirLook = true,
                              .Style = PageStyle::Classic,
                              .Links = PageLinks::Absolute,
                              .PageLanguage = "en"};
    const RunOptions searchPageFromTree{.SearchPage = SearchPageChoice::FromTree};
    using Style = std::optional<PageStyle>;
    using Links = std::optional<PageLinks>;
    const struct {
        const TopPage& page;
        const char* options;
        const RunOptions& given;
        Style style;
        Links links;
        std::optional<bool> searchPage;
        std::optional<std::string> language = std::nullopt;
    } cases[] = {
        {ModernRelative, "nothing left", RunOptions{}, {}, {}, {}},
        {ModernRelative, "look kept", keepLook, PageStyle::Modern, PageLinks::Relative, {}},
        {ModernRelative, "style given", styleGiven, PageStyle::Modern, PageLinks::Relative, {}},
        {ModernRelative, "both given", bothGiven, {}, {}, {}},
        {ModernGerman, "look kept", keepLook, PageStyle::Modern, PageLinks::Absolute, {}, "de"},
        {ModernGerman, "both given", bothGiven, {}, {}, {}, "de"},
        {ModernGerman, "language given", languageGiven, PageStyle::Modern, PageLinks::Absolute, {}},
        {ModernGerman, "all given", allGiven, {}, {}, {}},
        {ModernGerman, "nothing left", RunOptions{}, {}, {}, {}},
        // The classic page tells its style, not its links.
        {ClassicWithoutRows, "look kept", keepLook, PageStyle::Classic, {}, {}},
        {NoPage, "look kept", keepLook, {}, {}, {}},
        {UsersOwnPage, "look kept", keepLook, {}, {}, {}},
        // An index page of ours without a search page beside it says none.
        {ModernRelative, "search page", searchPageFromTree, {}, {}, false},
        {NoPage, "search page", searchPageFromTree, {}, {}, {}},
        {UsersOwnPage, "search page", searchPageFromTree, {}, {}, {}},
    };
    for (const auto& c : cases) {
        const TempTree tree;
        if (c.page.text) {
            tree.WriteFile("_dir.htm", *c.page.text);
        }
        const TreeChoices read = ChoicesOfTree(tree.Root(), c.given);
        EXPECT_EQ(read.Style, c.style) << c.page.name << ", " << c.options;
        EXPECT_EQ(read.Links, c.links) << c.page.name << ", " << c.options;
        EXPECT_EQ(read.SearchPage, c.searchPage) << c.page.name << ", " << c.options;
        EXPECT_EQ(read.Language, c.language) << c.page.name << ", " << c.options;
    }
}

// Whether the search page searches the text is read from its marker where the run lets trees
// keep their choices and no option chose, unless the search page is off.
TEST(TreeChoicesTest, TheSearchPagesMarkerTellsTheTreesChoiceOfTheText) {
    const std::string textPage = "<!DOCTYPE html>\r\n<!-- Created by Sarnaby: searches the pages' "
                                 "text -->\r\n<html>\r\n";
    const std::string titlesPage = ModernHead + "<html>\r\n";
    const RunOptions console{.SearchPage = SearchPageChoice::FromTree, .TreesKeepTheirLook = true};
    const RunOptions pageGiven{.SearchPage = SearchPageChoice::On, .TreesKeepTheirLook = true};
    const RunOptions pageOff{.SearchPage = SearchPageChoice::Off, .TreesKeepTheirLook = true};
    const RunOptions textGiven{
        .SearchPage = SearchPageChoice::On, .SearchText = false, .TreesKeepTheirLook = true};
    const RunOptions window{};
    const struct {
        const char* name;
        std::optional<std::string> page;
        const RunOptions& given;
        std::optional<bool> searchText;
    } cases[] = {
        {"text, console", textPage, console, true},
        {"titles, console", titlesPage, console, false},
        {"no search page, console", std::nullopt, console, {}},
        {"the user's page, console", "<!DOCTYPE html>\r\n<p>mine\r\n", console, {}},
        {"text, --search-page", textPage, pageGiven, true},
        {"text, --no-search-page", textPage, pageOff, {}},
        {"text, --no-search-text", textPage, textGiven, {}},
        {"text, window", textPage, window, {}},
    };
    for (const auto& c : cases) {
        const TempTree tree;
        tree.WriteFile("_dir.htm", ModernHead);
        if (c.page) {
            tree.WriteFile("_search.htm", *c.page);
        }
        EXPECT_EQ(ChoicesOfTree(tree.Root(), c.given).SearchText, c.searchText) << c.name;
    }
}

// A classic tree's index pages tell no language: its search page keeps the tree's.
TEST(TreeChoicesTest, AClassicTreeKeepsTheLanguageOfItsSearchPage) {
    const TempTree tree;
    tree.WriteFile("_dir.htm", ClassicWithoutRows.text.value());
    const RunOptions keepLook{.TreesKeepTheirLook = true};
    EXPECT_EQ(ChoicesOfTree(tree.Root(), keepLook).Language, std::nullopt);
    tree.WriteFile("_search.htm", "<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n"
                                  "<html lang=\"de\">\r\n<head>\r\n");
    EXPECT_EQ(ChoicesOfTree(tree.Root(), keepLook).Language, "de");
    EXPECT_EQ(
        ChoicesOfTree(tree.Root(), {.TreesKeepTheirLook = true, .PageLanguage = "en"}).Language,
        std::nullopt);
    // A page of the user's own in its place tells nothing.
    tree.WriteFile("_search.htm", "<html lang=\"de\">\r\n");
    EXPECT_EQ(ChoicesOfTree(tree.Root(), keepLook).Language, std::nullopt);
}
