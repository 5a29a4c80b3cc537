/*
 * Checks the modern page's text helpers one call at a time: size text, style sheet text, the
 * ending that page titles share, and title attributes. No state passes between the tests.
 */
#include "indexpage/ModernPageTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sarnaby::indexpage;

TEST(ReadableSizeTest, BinaryUnitsWithOneDecimal) {
    // One byte short of 1 MiB is 1023.999 KiB, which would round to 1024.0, so the text moves up
    // to 1.0 MiB.
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1300018, "1.2 MiB"},
        {1023 * 1024, "1023.0 KiB"},
        {1024 * 1024 - 1, "1.0 MiB"},
        {3221225472, "3.0 GiB"},
        {INT64_MAX, "8.0 EiB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadableSize(c.bytes), c.text) << c.bytes;
    }
}

TEST(StyleSheetTextTest, NoTextCanEndTheStyleElementAndLinesEndInCrLf) {
    // The space after \3C ends the CSS escape; without it the b that follows would be read as
    // another hex digit.
    EXPECT_EQ(StyleSheetText("a{}\n</STYLE><b>\r\nc{}"), "a{}\r\n\\3C /STYLE>\\3C b>\r\nc{}\r\n");
    // A lone CR counts as a line end, and 0xFF, which is never valid in UTF-8, becomes U+FFFD.
    EXPECT_EQ(StyleSheetText("x\ry\x01z\xff"), "x\r\ny z\xEF\xBF\xBD\r\n");
    EXPECT_EQ(StyleSheetText(""), "");
}

TEST(SharedTitleEndTest, TheLongestEndThatFourInFiveTitlesShare) {
    const std::string python = " \u2014 Python 3.11.2 documentation";
    // Four of five titles (80%) are enough for a shared end; three of five (60%) give an empty
    // one.
    const struct {
        const char* name;
        std::vector<std::string> titles;
        std::string end;
    } cases[] = {
        {"four in five",
         {"os" + python, "re" + python, "io" + python, "sys" + python, "Index"},
         python},
        {"three in five", {"os" + python, "re" + python, "io" + python, "Search", "Index"}, ""},
        {"the longest of the shared ends",
         {"a - b - Rust", "c - b - Rust", "d - b - Rust", "e - b - Rust"},
         " - b - Rust"},
        {"an entity dash and a bar",
         {"a &#8212; Site | x", "b &#8212; Site | x"},
         " &#8212; Site | x"},
        {"no end without text before it", {" - Rust", " - Rust"}, ""},
        {"one title shares nothing", {"a - Rust"}, ""},
        {"no separator", {"Rust docs", "Rust docs"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<sarnaby::page::PageRecord> pages;
        for (const std::string& title : c.titles) {
            sarnaby::page::PageRecord page;
            page.Title = title;
            pages.push_back(page);
        }
        EXPECT_EQ(SharedTitleEnd(pages), c.end) << c.name;
    }
}

TEST(TitleAttributeHtmlTest, AQuoteCannotEndTheAttribute) {
    // The title is HTML already, so its &amp; must not be escaped a second time.
    EXPECT_EQ(TitleAttributeHtml("Say \"hi\" <b> &amp;"), "Say &quot;hi&quot; &lt;b&gt; &amp;");
}
