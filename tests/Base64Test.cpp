/*
 * Checks Base64 against fixed pairs: input lengths that leave no, one or two bytes over, and bytes
 * above 0x7F.
 */
#include "base/Base64.h"

#include <gtest/gtest.h>

using namespace sarnaby::base;

namespace {

TEST(Base64Test, StandardAlphabetWithPadding) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"/tmp/caf\xE9.htm", "L3RtcC9jYWbpLmh0bQ=="},
        {std::string("\0\xFB\xFF", 3), "APv/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64(c.bytes), c.text) << c.bytes;
    }
}

} // namespace
