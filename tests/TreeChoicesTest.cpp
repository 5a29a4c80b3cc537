#include "scan/TreeChoices.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
const TopPage ClassicWithoutRows{"a classic page without rows", ClassicHead + "</TABLE>\r\n"};
const TopPage UsersOwnPage{"a page of the user's own", "<HTML>\r\n<TITLE>Mine</TITLE>\r\n"};

} // namespace

// Each choice the run leaves to the tree comes from the top's index page where that page tells
// it, else from the stored value; a choice the command line made stays as the run has it.
TEST(TreeChoicesTest, WhatTheRunLeavesToTheTreeComesFromItsPageOrTheStoredValue) {
    const struct {
        const TopPage& page;
        bool styleFromTree;
        bool linksFromTree;
        bool applied;
        int32_t style;
        int32_t links;
    } cases[] = {
        {ModernRelative, false, false, false, ClassicStyle, AbsoluteLinks},
        {ModernRelative, true, false, true, ModernStyle, AbsoluteLinks},
        {ModernRelative, false, true, true, ClassicStyle, RelativeLinks},
        {ModernRelative, true, true, true, ModernStyle, RelativeLinks},
        // The classic page tells its style, not its links: those are the stored ones.
        {ClassicWithoutRows, true, true, true, ClassicStyle, RelativeLinks},
        {NoPage, true, true, true, ModernStyle, RelativeLinks},
        {UsersOwnPage, true, true, true, ModernStyle, RelativeLinks},
    };
    for (const auto& c : cases) {
        const TempTree tree;
        if (c.page.text) {
            tree.WriteFile("_dir.htm", *c.page.text);
        }
        const TreeChoices choices{.StyleFromTree = c.styleFromTree,
                                  .LinksFromTree = c.linksFromTree,
                                  .StoredStyle = ModernStyle,
                                  .StoredLinks = RelativeLinks};
        IndexSettings settings; // as the run has them: classic, absolute links
        settings.SortOrder = 3;
        EXPECT_EQ(ApplyTreeChoices(choices, tree.Root(), settings), c.applied) << c.page.name;
        EXPECT_EQ(settings.Style, c.style)
            << c.page.name << ", style from the tree " << c.styleFromTree;
        EXPECT_EQ(settings.Links, c.links)
            << c.page.name << ", links from the tree " << c.linksFromTree;
        EXPECT_EQ(settings.SortOrder, 3) << "nothing else changes";
    }
}
