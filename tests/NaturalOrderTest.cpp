/*
 * Runs pairs of names through CompareNatural and checks which sorts first, with digit runs weighed
 * as numbers and letters without case.
 */
#include "base/NaturalOrder.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace sarnaby::base;

TEST(CompareNaturalTest, NumbersCompareByValueAndTextIgnoresAsciiCase) {
    // The 23-digit run is past 64 bits, so values must be ordered without overflow.
    const struct {
        std::string_view a;
        std::string_view b;
        int sign;
    } cases[] = {
        {"p2.htm", "p10.htm", -1},
        {"p10.htm", "p2.htm", 1},
        {"p2.htm", "p2.htm", 0},
        {"P2.htm", "p2.htm", 0},
        {"a.htm", "B.htm", -1},
        {"p007.htm", "p7.htm", 1}, // equal values: more leading zeros come after
        {"p7.htm", "p007.htm", -1},
        {"p99999999999999999999999.htm", "p100000000000000000000000.htm", -1},
        {"ch9", "ch9a", -1},
        {"", "a", -1},
        {"10", "9a", 1},
        {"x1y2", "x1y10", -1},
    };
    for (const auto& c : cases) {
        const int result = CompareNatural(c.a, c.b);
        // Only the sign counts: 5 and 1 both become 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}
