/*
 * Checks what can be read back from the text of an existing index page: its style, its kind of
 * links and its language. Each answer is optional and stays empty where the page does not tell.
 */
#include "indexpage/IndexPageLook.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace sarnaby::indexpage;
using sarnaby::base::PageLinks, sarnaby::base::PageStyle;

TEST(IndexPageLookTest, StyleByTheFirstLineAndLinksByWhatThePageSays) {
    // The two heads differ from their first line on, and the style follows from that. A classic
    // page has no mark for its links, so they are inferred from a row's picture: an embedded
    // "data:" picture means relative links, a "FILE:" address absolute ones. A modern page states
    // them in data-links.
    const std::string classicHead = "<HTML>\r\n<! Date: 1/1/01Created by Sarnaby>\r\n";
    const std::string modernHead = "<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n";
    const struct {
        std::string text;
        std::optional<PageStyle> style;
        std::optional<PageLinks> links;
    } cases[] = {
        {classicHead + "<TR><TD> <IMG SRC=\"data:image/gif;base64,R0\" alt=\"Up\"><TD>",
         PageStyle::Classic, PageLinks::Relative},
        {classicHead + "<TR><TD> <IMG SRC=\"FILE:///p/Text.GIF\" alt=\"Text\"></TD>",
         PageStyle::Classic, PageLinks::Absolute},
        {classicHead + "</TABLE>\r\n", PageStyle::Classic, std::nullopt}, // no rows tell nothing
        {modernHead + "<body data-links=\"relative\">\r\n", PageStyle::Modern, PageLinks::Relative},
        {modernHead + "<body data-links=\"absolute\">\r\n", PageStyle::Modern, PageLinks::Absolute},
    };
    for (const auto& c : cases) {
        const IndexPageLook look = LookOfIndexText(c.text);
        EXPECT_EQ(look.Style, c.style) << c.text;
        EXPECT_EQ(look.Links, c.links) << c.text;
    }
}

// Only the part before the hyphen counts, so "de-AT" gives "de". A language other than the
// expected ones, a missing attribute or a value cut off before its closing quote gives none, and
// so does a classic page even if it carries a lang attribute.
TEST(IndexPageLookTest, AModernPageTellsItsLanguageWhereThereAreTextsInIt) {
    const std::string modernHead = "<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n";
    const struct {
        std::string text;
        std::optional<std::string> language;
    } cases[] = {
        {modernHead + "<html lang=\"de\" data-dir-changed=\"1\">\r\n", "de"},
        {modernHead + "<html lang=\"en\" data-dir-changed=\"1\">\r\n", "en"},
        // An earlier version wrote the locale's region too.
        {modernHead + "<html lang=\"de-AT\" data-dir-changed=\"1\">\r\n", "de"},
        {modernHead + "<html lang=\"fr-FR\" data-dir-changed=\"1\">\r\n", std::nullopt},
        {modernHead + "<html data-dir-changed=\"1\">\r\n", std::nullopt},
        {modernHead + "<html lang=\"de", std::nullopt},
        {"<HTML>\r\n<! Date: 1/1/01Created by Sarnaby>\r\n<html lang=\"de\">", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LookOfIndexText(c.text).Language, c.language) << c.text;
    }
}
