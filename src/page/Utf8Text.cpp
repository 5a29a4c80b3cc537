#include "page/Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace sarnaby::page {

namespace {

bool IsContinuationByte(unsigned char Byte) {
    return (Byte & 0xC0) == 0x80;
}

// What a lead byte allows: how long its sequence is and the range of the byte after it.
// The narrowed ranges after E0, ED, F0 and F4 rule out overlong forms, surrogates and code
// points above U+10FFFF. A length of 0 marks a byte that cannot start a character.
struct LeadByteRule {
    std::size_t Length;
    unsigned char SecondMin;
    unsigned char SecondMax;
};

LeadByteRule RuleOf(unsigned char Lead) {
    if (Lead < 0x80) {
        return {1, 0, 0};
    }
    if (Lead < 0xC2) {
        return {0, 0, 0};
    }
    if (Lead < 0xE0) {
        return {2, 0x80, 0xBF};
    }
    if (Lead < 0xF0) {
        return {3, static_cast<unsigned char>(Lead == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(Lead == 0xED ? 0x9F : 0xBF)};
    }
    if (Lead < 0xF5) {
        return {4, static_cast<unsigned char>(Lead == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(Lead == 0xF4 ? 0x8F : 0xBF)};
    }
    return {0, 0, 0};
}

// The length of the well-formed character at Text's start, or 0 when there is none.
std::size_t CharacterLength(std::string_view Text) {
    const LeadByteRule rule = RuleOf(static_cast<unsigned char>(Text.front()));
    if (rule.Length == 0 || Text.size() < rule.Length) {
        return 0;
    }
    if (rule.Length == 1) {
        return 1;
    }
    const auto second = static_cast<unsigned char>(Text[1]);
    if (second < rule.SecondMin || second > rule.SecondMax) {
        return 0;
    }
    const auto rest = Text.substr(2, rule.Length - 2);
    return std::all_of(rest.begin(), rest.end(),
                       [](char c) { return IsContinuationByte(static_cast<unsigned char>(c)); })
               ? rule.Length
               : 0;
}

// The ASCII bytes at Text's start, taken eight at a time: most text is ASCII, and a page's text
// may be a megabyte.
std::size_t AsciiPrefixLength(std::string_view Text) {
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    std::size_t at = 0;
    for (std::uint64_t block = 0; at + sizeof block <= Text.size(); at += sizeof block) {
        std::memcpy(&block, Text.data() + at, sizeof block);
        if ((block & HighBits) != 0) {
            break;
        }
    }
    return at;
}

// How many bytes at Text's start are well-formed characters.
std::size_t ValidPrefixLength(std::string_view Text) {
    std::size_t at = AsciiPrefixLength(Text);
    while (at < Text.size()) {
        if (static_cast<unsigned char>(Text[at]) < 0x80) {
            at += 1 + AsciiPrefixLength(Text.substr(at + 1));
            continue;
        }
        const std::size_t length = CharacterLength(Text.substr(at));
        if (length == 0) {
            break;
        }
        at += length;
    }
    return at;
}

} // namespace

bool IsValidUtf8(std::string_view Text) {
    return ValidPrefixLength(Text) == Text.size();
}

std::string ReplaceInvalidUtf8(std::string_view Text) {
    std::string valid;
    valid.reserve(Text.size());
    while (true) {
        const std::size_t length = ValidPrefixLength(Text);
        valid.append(Text.substr(0, length));
        if (length == Text.size()) {
            return valid;
        }
        valid += ReplacementCharacter;
        Text.remove_prefix(length + 1);
    }
}

std::string_view CutToCodePoints(std::string_view Utf8, std::size_t MaxCodePoints) {
    std::size_t starts = 0;
    for (std::size_t at = 0; at < Utf8.size(); ++at) {
        if (!IsContinuationByte(static_cast<unsigned char>(Utf8[at])) && ++starts > MaxCodePoints) {
            return Utf8.substr(0, at);
        }
    }
    return Utf8;
}

std::size_t CutCharacterLength(std::string_view Text) {
    for (std::size_t length = 1; length <= 3 && length <= Text.size(); ++length) {
        const std::string_view tail = Text.substr(Text.size() - length);
        const LeadByteRule rule = RuleOf(static_cast<unsigned char>(tail.front()));
        if (rule.Length == 0 && IsContinuationByte(static_cast<unsigned char>(tail.front()))) {
            continue;
        }
        const bool secondFits =
            length < 2 || (static_cast<unsigned char>(tail[1]) >= rule.SecondMin &&
                           static_cast<unsigned char>(tail[1]) <= rule.SecondMax);
        return rule.Length > length && secondFits ? length : 0;
    }
    return 0;
}

} // namespace sarnaby::page
