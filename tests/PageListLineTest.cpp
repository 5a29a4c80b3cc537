/*
 * Checks the one-line JSON form in which the console lists a page, and the kind names, local times
 * and plain titles that go into it. Times are shown in the local zone, so the tests that show one
 * hold a FixedTimeZone. The zones are POSIX rules, whose sign is reversed: CET-1 lies one hour
 * east of UTC.
 */
#include "console/PageListLine.h"

#include "support/FixedTimeZone.h"

#include <gtest/gtest.h>

using namespace sarnaby::console;
using sarnaby::page::PageKind, sarnaby::page::PageRecord;
using sarnaby::test::FixedTimeZone;

namespace {

constexpr std::time_t NewYearsEveLastSecond = 1798757999; // 2026-12-31T22:59:59Z
constexpr std::time_t MidsummerNoonInBerlin = 1782900000; // 2026-07-01T10:00:00Z

TEST(PageListLineTest, EveryFieldInItsPlace) {
    const FixedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    PageRecord record{.Title = "Caf&eacute; &amp; \"more\"\r\nhere",
                      .Kind = PageKind::Form,
                      .FilePath = "/web/a \"b\".htm",
                      .Size = 5'000'000'000,
                      .Date = 1, // not what the line shows: the file's time is
                      .Language = "de-CH",
                      .RedirectTarget = "../new/a.htm?x=1&y=2"};
    // The comparison is of the whole line, so it fixes the order of the keys as well as their
    // values.
    EXPECT_EQ(PageListLine(record, NewYearsEveLastSecond),
              R"({"path":"/web/a \"b\".htm","title":"Café & \"more\" here","kind":"form",)"
              R"("size":5000000000,"mtime":"2026-12-31T23:59:59+01:00","lang":"de-CH",)"
              R"("redirect":"../new/a.htm?x=1&y=2"})");

    // An empty language or redirect target is listed as null, not as an empty string.
    record.Language.clear();
    record.RedirectTarget.clear();
    // The byte 0xE9 alone is not valid UTF-8, which JSON text has to be. The path then shows
    // U+FFFD in its place, and path_bytes adds the exact bytes in Base64; the valid path above has
    // no such key.
    record.FilePath = "/web/caf\xE9.htm";
    record.Size = 0;
    EXPECT_EQ(PageListLine(record, MidsummerNoonInBerlin),
              "{\"path\":\"/web/caf\xEF\xBF\xBD.htm\",\"path_bytes\":\"L3dlYi9jYWbpLmh0bQ==\","
              R"("title":"Café & \"more\" here","kind":"form","size":0,)"
              R"("mtime":"2026-07-01T12:00:00+02:00","lang":null,"redirect":null})");
}

TEST(PageListLineTest, KindsHaveTheirListingNames) {
    const struct {
        PageKind kind;
        const char* name;
    } cases[] = {{PageKind::Text, "text"},
                 {PageKind::Form, "form"},
                 {PageKind::Jpeg, "jpeg"},
                 {PageKind::Gif, "gif"},
                 {PageKind::Picture, "picture"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ListedKindName(c.kind), c.name);
    }
}

TEST(PageListLineTest, TimesAreLocalWithTheOffsetOfTheirMoment) {
    const FixedTimeZone zone;
    const struct {
        const char* zone;
        std::time_t time;
        const char* text;
    } cases[] = {
        {"UTC", 0, "1970-01-01T00:00:00+00:00"},
        {"UTC", NewYearsEveLastSecond, "2026-12-31T22:59:59+00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", NewYearsEveLastSecond, "2026-12-31T23:59:59+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", MidsummerNoonInBerlin, "2026-07-01T12:00:00+02:00"},
        {"IST-5:30", NewYearsEveLastSecond, "2027-01-01T04:29:59+05:30"},
        {"NST3:30", NewYearsEveLastSecond, "2026-12-31T19:29:59-03:30"},
        {"UTC", -1, "1969-12-31T23:59:59+00:00"},
    };
    // The zone must be set before the call, which takes only the moment. NST3:30 lies west of UTC,
    // so 22:59:59 becomes 19:29:59-03:30.
    for (const auto& c : cases) {
        FixedTimeZone::Use(c.zone);
        EXPECT_EQ(Rfc3339LocalTime(c.time), c.text) << c.zone << " " << c.time;
    }
}

// As a browser shows the title: every reference decoded once, line breaks as blanks.
TEST(PageListLineTest, TitlesBecomePlainText) {
    // Breaks written as &#13;&#10; exist only once the references are decoded, and they too give a
    // single blank, so decoding has to come before the breaks are replaced.
    const struct {
        const char* title;
        const char* plain;
    } cases[] = {
        {"No title", "No title"},
        {"Fish &amp; chips &lt;3", "Fish & chips <3"},
        {"&Auml;rger &mdash; &hellip; &copy;2026 &#x20AC;&#8364;",
         "\xC3\x84rger \xE2\x80\x94 \xE2\x80\xA6 \xC2\xA9"
         "2026 \xE2\x82\xAC\xE2\x82\xAC"},
        {"&amp;eacute; &unknown; &eacute &", "&eacute; &unknown; &eacute &"},
        {"one\r\ntwo\nthree\rfour\tfive", "one two three four five"},
        {"a&#10;b&#13;&#10;c", "a b c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlainTitle(c.title), c.plain) << c.title;
    }
}

} // namespace
