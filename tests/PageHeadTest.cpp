/*
 * Checks two string functions used on a page's head: RefreshTarget, which takes the address out of
 * the content value of a refresh, and DecodeCharacterReferences, which turns references such as
 * &#65; into UTF-8. Every test runs a table of inputs through one of them and prints the input of
 * a row that fails.
 */
#include "page/PageHead.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace sarnaby::page;

// A number must come first, if only ".5": without one, or with a letter stuck to it as in "0x",
// there is no target. An empty address gives nullopt too, not an empty string.
TEST(PageHeadTest, ARefreshIsReadAsBrowsersReadIt) {
    const struct {
        const char* content;
        std::optional<std::string> target;
    } cases[] = {
        {"0; url=a.htm", "a.htm"},
        {"0;URL='a b.htm'", "a b.htm"},
        {"0;url=\"a.htm\" trailing", "a.htm"},
        {"  3.5 ; URL = a.htm", "a.htm"},
        {".5,a.htm", "a.htm"},
        {"0 a.htm", "a.htm"},
        {"0; urlx.htm", "urlx.htm"}, // no '=': the address begins at "url"
        {"0;url='unclosed", "unclosed"},
        {"5", std::nullopt},
        {"0;", std::nullopt},
        {"0; url=''", std::nullopt},
        {"x; url=a.htm", std::nullopt},
        {"0x; url=a.htm", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RefreshTarget(c.content), c.target) << c.content;
    }
}

// By default &eacute; stays as written. The ';' may be missing after digits but not after a name.
// Zero, a surrogate such as 0xD800 and numbers above 0x10FFFF become U+FFFD.
TEST(PageHeadTest, CharacterReferencesAreDecoded) {
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"a&amp;b&lt;&gt;&quot;&apos;&nbsp;", "a&b<>\"'\xC2\xA0"},
        {"&#65;&#x42;&#X43;&#68", "ABCD"},
        {"&#x20AC;&#128512;", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"&#0;&#xD800;&#x110000;&#99999999999999;",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&eacute; &amp &# &#x; &", "&eacute; &amp &# &#x; &"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeCharacterReferences(c.text), c.decoded) << c.text;
    }
}

// Titles: every named reference of HTML 4, each with its ';' and its letter case.
TEST(PageHeadTest, Html4NamedReferencesAreDecodedWhenAsked) {
    // The last row shows that decoding is a single pass: &amp;eacute; gives &eacute;, which is not
    // decoded again.
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"&eacute;&Eacute;&thetasym;&euro;&amp;", "\xC3\xA9\xC3\x89\xCF\x91\xE2\x82\xAC&"},
        {"&eacute &EACUTE; &bogus; &toolongname; &;", "&eacute &EACUTE; &bogus; &toolongname; &;"},
        {"&amp;eacute; &#38;eacute;", "&eacute; &eacute;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeCharacterReferences(c.text, NamedReferences::Html4), c.decoded) << c.text;
    }
}
