/*
 * Checks the text helpers with tables of small cases. Comparing, searching and changing case treat
 * only the ASCII letters as having two cases, and bytes above 7F pass through unchanged, so the
 * results depend on no locale or encoding. The texts hold such bytes as escapes, which keeps the
 * cases independent of this source's own encoding.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

using namespace sarnaby::base;

TEST(UpperAZTest, OnlyAsciiLettersChange) {
    EXPECT_EQ(UpperAZ("abc XYZ 09 \xe4\xc4"), "ABC XYZ 09 \xe4\xc4");
}

TEST(CompareUpperAZTest, IgnoresAsciiCaseAndOrdersByUnsignedCodes) {
    EXPECT_EQ(CompareUpperAZ("apple", "APPLE"), 0);
    EXPECT_LT(CompareUpperAZ("apple", "Banana"), 0);
    // As a signed char, C4 would be -60 and sort before "Z", which is 90; as an unsigned code it
    // is 196 and sorts after it.
    EXPECT_LT(CompareUpperAZ("Zebra", "\xc4pfel"), 0);
    EXPECT_LT(CompareUpperAZ("\xc4pfel", "\xe4pfel"), 0);
    // Where one text is the start of the other, the shorter comes first.
    EXPECT_LT(CompareUpperAZ("abc", "abcd"), 0);
    EXPECT_GT(CompareUpperAZ("b", "A"), 0);
}

// Only a to z match their other case: the bytes between 'Z' and 'a' and accented letters keep
// their codes, so "[" is no "{" and "\xc4" (Latin-1 A umlaut) no "\xe4".
TEST(IgnoringCaseTest, EqualsAndStartsWithFoldOnlyAsciiLetters) {
    const struct {
        const char* text;
        const char* other;
        bool equal;
        bool startsWith;
    } cases[] = {
        {"<META", "<meta", true, true},
        {"Charset=", "charset=", true, true},
        {"<meta", "<met", false, true},
        {"<me", "<meta", false, false},
        {"[x]", "{X}", false, false},
        {"\xc4pfel", "\xe4PFEL", false, false},
        {"", "", true, true},
        {"abc", "", false, true},
        {"IMG src", "img", false, true},
        {"im", "IMG", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsIgnoringCase(c.text, c.other), c.equal) << c.text << " = " << c.other;
        EXPECT_EQ(StartsWithIgnoringCase(c.text, c.other), c.startsWith)
            << c.text << " starts with " << c.other;
    }
}

TEST(IgnoringCaseTest, FindGivesTheFirstMatchAtOrAfterFromInEitherCase) {
    constexpr std::size_t None = std::string_view::npos;
    // In "J j jP JPG" the candidates at 0, 2 and 4 fail on their second or third character, and
    // the match is at 7. A start beyond the end, such as 4 in "gif", finds nothing, and an empty
    // needle is found at the start position itself.
    const struct {
        const char* text;
        const char* needle;
        std::size_t from;
        std::size_t at;
    } cases[] = {
        {"a.jpg and b.JPG", "JPG", 0, 2},
        {"a.JPG and b.jpg", "jpg", 0, 2},
        {"a.JPG and b.jpg", "jpg", 3, 12},
        {"J j jP JPG", "jpg", 0, 7}, // candidates of both cases that fail first
        {"jp", "JPG", 0, None},
        {"</SCRIPT ", "</script", 0, 0},
        {"<!-- -- --!> -->", "-->", 0, 13},
        {"gif", "GIF", 4, None},
        {"abc", "", 1, 1},
        {"a{b", "[B", 0, None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindIgnoringCase(c.text, c.needle, c.from), c.at)
            << c.needle << " in " << c.text << " from " << c.from;
    }
}

TEST(LowerAZTest, OnlyAsciiLettersChange) {
    EXPECT_EQ(LowerAZ('Q'), 'q');
    EXPECT_EQ(LowerAZ('q'), 'q');
    EXPECT_EQ(LowerAZ('['), '[');
    EXPECT_EQ(LowerAZ('\xc4'), '\xc4');
}

TEST(JoinTextsTest, TheSeparatorStandsBetweenEachTwo) {
    EXPECT_EQ(JoinTexts({}, ", "), "");
    EXPECT_EQ(JoinTexts({"a"}, ", "), "a");
    // Empty texts are joined like others, so three texts give two separators even where nothing
    // stands beside them.
    EXPECT_EQ(JoinTexts({"", "b", ""}, ";"), ";b;");
    EXPECT_EQ(JoinTexts({"a", "b", "c"}, ", "), "a, b, c");
}
