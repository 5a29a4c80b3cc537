/*
 * Turns sample texts into JSON and compares the result with the exact expected bytes: quotes,
 * backslashes, control characters and two line separators come out escaped, and broken UTF-8 comes
 * out as replacement characters. A table of inputs runs through a helper that appends to an empty
 * string; a second test covers the variant that writes null for empty text.
 */
#include "console/JsonText.h"

#include <gtest/gtest.h>

using namespace sarnaby::console;

namespace {

using namespace std::string_view_literals;

std::string Json(std::string_view Text) {
    std::string out;
    AppendJsonString(out, Text);
    return out;
}

TEST(JsonTextTest, TextBecomesAQuotedJsonStringOfValidUtf8) {
    const struct {
        // A std::string instead of a char pointer, so that the row with a NUL inside keeps what
        // follows it; the sv literal there carries its full length.
        std::string text;
        const char* json;
    } cases[] = {
        {"", R"("")"},
        {"plain /path/a.htm", R"("plain /path/a.htm")"},
        {"say \"hi\" \\ back", R"("say \"hi\" \\ back")"},
        {std::string("nul\0tab\tnl\ncr\r\x1F"sv), R"("nul\u0000tab\u0009nl\u000acr\u000d\u001f")"},
        {"del\x7F stays", "\"del\x7F stays\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        // Line ends to JavaScript: escaped although JSON allows them.
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c\xE2\x80\xAA",
         "\"a\\u2028b\\u2029c\xE2\x80\xAA\""},
        // Each byte that is no character's is one U+FFFD: a Latin-1 name, a cut character,
        // an overlong form, a surrogate.
        {"caf\xE9", "\"caf\xEF\xBF\xBD\""},
        {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC0\xAF\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\\\"\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xFF\n", "\"\xEF\xBF\xBD\\u000a\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Json(c.text), c.json) << c.text;
    }
}

TEST(JsonTextTest, EmptyTextIsNullWhereTextMayBeMissing) {
    std::string out;
    AppendJsonStringOrNull(out, "");
    out += ',';
    AppendJsonStringOrNull(out, "en");
    EXPECT_EQ(out, R"(null,"en")");
}

} // namespace
