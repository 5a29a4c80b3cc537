#include "page/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace sarnaby::page;

TEST(IsValidUtf8Test, Cases) {
    const struct {
        std::string_view text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII\r\n\x7f", true},
        {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true}, // 2, 3 and 4 bytes
        {"\xC2\x80\xDF\xBF", true},                          // U+0080 and U+07FF
        {"\xED\x9F\xBF\xEE\x80\x80", true},                  // either side of the surrogates
        {"\xF4\x8F\xBF\xBF", true},                          // U+10FFFF
        {"\xC0\xAF", false},                                 // overlong '/'
        {"\xC1\xBF", false},
        {"\xE0\x9F\xBF", false},     // overlong three bytes
        {"\xF0\x8F\xBF\xBF", false}, // overlong four bytes
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xFE\xFF", false},
        {"a\x80", false},                // a lone continuation byte
        {"Caf\xE9", false},              // Windows-1252
        {"ab\xE2\x82", false},           // cut short at the end
        {"\xE2\x82z", false},            // cut short inside
        {"\xC3\xA9\xC3", false},         // cut short after a good character
        {"\xF0\x9F\x98\x80\x80", false}, // one continuation byte too many
        {std::string_view("a\0b", 3), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(std::string(c.text));
    }
}

TEST(ReplaceInvalidUtf8Test, EachBadByteIsOneReplacement) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string text;
        std::string valid;
    } cases[] = {
        {"", ""},
        {"Caf\xC3\xA9 \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"Caf\xE9!", "Caf" + r + "!"},
        {"\xF4\x90\x80\x80", r + r + r + r},
        {"a\xE2\x82\xC3\xA9", "a" + r + r + "\xC3\xA9"},
        {"\xED\xA0\x80\xED\x9F\xBF", r + r + r + "\xED\x9F\xBF"},
        {"ab\xF0\x9F\x98", "ab" + r + r + r},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceInvalidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
    }
}

namespace {

std::string Repeat(std::string_view Text, int Count) {
    std::string repeated;
    for (int i = 0; i < Count; ++i) {
        repeated += Text;
    }
    return repeated;
}

} // namespace

// Long runs of ASCII are checked in blocks: a bad byte, or a character, anywhere among them or
// around a block's border is found as alone.
TEST(ReplaceInvalidUtf8Test, ABadByteIsFoundWhereverItFallsInALongText) {
    const std::string replaced(ReplacementCharacter);
    const struct {
        std::string inner;
        std::string replaced;
    } cases[] = {
        {"\xc3\xa9", "\xc3\xa9"},
        {"\xff", replaced},
        {"\xe2\x82", replaced + replaced}, // cut short
    };
    for (std::size_t before = 0; before < 20; ++before) {
        for (const auto& c : cases) {
            const std::string text = std::string(before, 'a') + c.inner + "bcdefghijk";
            EXPECT_EQ(IsValidUtf8(text), c.inner == c.replaced) << before << " before";
            EXPECT_EQ(ReplaceInvalidUtf8(text),
                      std::string(before, 'a') + c.replaced + "bcdefghijk")
                << before << " before";
        }
    }
}

TEST(CutToCodePointsTest, Cases) {
    const std::string as(199, 'a');
    const struct {
        std::string text;
        std::size_t max;
        std::string cut;
    } cases[] = {
        {"", 200, ""},
        {"short", 200, "short"},
        {"abc", 0, ""},
        {std::string(200, 'a'), 200, std::string(200, 'a')},
        {std::string(201, 'a'), 200, std::string(200, 'a')},
        // A two-byte character is the 200th: it stays whole; the euro after it goes whole.
        {as + "\xC3\xA9\xE2\x82\xAC", 200, as + "\xC3\xA9"},
        // The 200th character is four bytes long and the last of the text.
        {as + "\xF0\x9F\x98\x80", 200, as + "\xF0\x9F\x98\x80"},
        // The 201st character starts on byte 200: none of its bytes stay.
        {as + "a\xE2\x82\xAC", 200, as + "a"},
        // 200 two-byte characters are 400 bytes.
        {Repeat("\xC3\xA9", 201), 200, Repeat("\xC3\xA9", 200)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutToCodePoints(c.text, c.max), c.cut) << c.text.size() << " bytes, " << c.max;
    }
}
