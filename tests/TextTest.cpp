/*
 * Checks the text helpers at their edges: empty text, counts longer than the text or negative, and
 * bytes above 0x7F.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

TEST(RightCharsTest, Cases) {
    EXPECT_EQ(RightChars("/home/web", 1), "b");
    EXPECT_EQ(RightChars("/", 1), "/");
    EXPECT_EQ(RightChars("", 1), "");
    EXPECT_EQ(RightChars("abc", 5), "abc");
    EXPECT_EQ(RightChars("abc", 0), "");
    EXPECT_EQ(RightChars("abc", -2), "");
    EXPECT_EQ(RightChars("abcdef", 2), "ef");
}

TEST(UpperAZTest, OnlyAsciiLettersChange) {
    EXPECT_EQ(UpperAZ("abc XYZ 09 \xe4\xc4"), "ABC XYZ 09 \xe4\xc4");
}

TEST(CompareUpperAZTest, IgnoresAsciiCaseAndOrdersByUnsignedCodes) {
    EXPECT_EQ(CompareUpperAZ("apple", "APPLE"), 0);
    EXPECT_LT(CompareUpperAZ("apple", "Banana"), 0);
    // 'Z' is 0x5A and comes before 0xC4 only when bytes are compared as unsigned; as a signed char
    // 0xC4 would be negative.
    EXPECT_LT(CompareUpperAZ("Zebra", "\xc4pfel"), 0);
    EXPECT_LT(CompareUpperAZ("\xc4pfel", "\xe4pfel"), 0);
    EXPECT_LT(CompareUpperAZ("abc", "abcd"), 0);
    EXPECT_GT(CompareUpperAZ("b", "A"), 0);
}
