#include "base/Text.h"

#include <gtest/gtest.h>

TEST(UpperAZTest, OnlyAsciiLettersChange) {
    EXPECT_EQ(UpperAZ("abc XYZ 09 \xe4\xc4"), "ABC XYZ 09 \xe4\xc4");
}

TEST(CompareUpperAZTest, IgnoresAsciiCaseAndOrdersByUnsignedCodes) {
    EXPECT_EQ(CompareUpperAZ("apple", "APPLE"), 0);
    EXPECT_LT(CompareUpperAZ("apple", "Banana"), 0);
    EXPECT_LT(CompareUpperAZ("Zebra", "\xc4pfel"), 0);
    EXPECT_LT(CompareUpperAZ("\xc4pfel", "\xe4pfel"), 0);
    EXPECT_LT(CompareUpperAZ("abc", "abcd"), 0);
    EXPECT_GT(CompareUpperAZ("b", "A"), 0);
}
