/*
 * Appends JSON string literals to a caller's buffer. Malformed UTF-8 is replaced before escaping,
 * so the escaping loop can go byte by byte and still rely on whole characters.
 */
#include "console/JsonText.h"

#include "page/Utf8Text.h"

namespace sarnaby::console {

namespace {

constexpr std::string_view LineSeparator = "\xE2\x80\xA8";      // U+2028
constexpr std::string_view ParagraphSeparator = "\xE2\x80\xA9"; // U+2029

void AppendUnicodeEscape(std::string& Out, unsigned Code) {
    constexpr std::string_view Hex = "0123456789abcdef";
    Out += "\\u";
    // Takes four bits at a time, highest first: a line feed, 0x0A, gives the digits 0, 0, 0, a.
    for (int shift = 12; shift >= 0; shift -= 4) {
        Out += Hex[(Code >> shift) & 0xF];
    }
}

// Valid UTF-8 as the inside of a JSON string.
void AppendEscaped(std::string& Out, std::string_view Utf8) {
    for (std::size_t at = 0; at < Utf8.size(); ++at) {
        const auto c = static_cast<unsigned char>(Utf8[at]);
        if (c == '"' || c == '\\') {
            Out += '\\';
            Out += static_cast<char>(c);
        } else if (c < 0x20) {
            AppendUnicodeEscape(Out, c);
        } else if (c == 0xE2 && (Utf8.substr(at).starts_with(LineSeparator) ||
                                 Utf8.substr(at).starts_with(ParagraphSeparator))) {
            // The two separators differ only in their third byte, which is there because
            // starts_with matched all three. The index then moves by two, and the loop's own step
            // passes the third.
            AppendUnicodeEscape(Out, 0x2028 + (Utf8[at + 2] == ParagraphSeparator[2] ? 1 : 0));
            at += LineSeparator.size() - 1;
        } else {
            Out += static_cast<char>(c);
        }
    }
}

} // namespace

void AppendJsonString(std::string& Out, std::string_view Text) {
    Out += '"';
    if (page::IsValidUtf8(Text)) {
        AppendEscaped(Out, Text);
    } else {
        AppendEscaped(Out, page::ReplaceInvalidUtf8(Text));
    }
    Out += '"';
}

void AppendJsonStringOrNull(std::string& Out, std::string_view Text) {
    if (Text.empty()) {
        Out += "null";
    } else {
        AppendJsonString(Out, Text);
    }
}

} // namespace sarnaby::console
