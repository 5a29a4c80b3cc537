// Checking and cutting UTF-8 text, byte by byte, without a locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sarnaby::page {

// U+FFFD, which stands for each byte that cannot be decoded.
inline constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

// True when Text is well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short. The empty text is valid.
bool IsValidUtf8(std::string_view Text);

// Text with each byte that is not part of a well-formed character (see IsValidUtf8) as one
// U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view Text);

// The first MaxCodePoints characters of the UTF-8 text Utf8, or all of it when it is shorter.
// A cut never falls before a continuation byte, so it never splits a character.
std::string_view CutToCodePoints(std::string_view Utf8, std::size_t MaxCodePoints);

// How many bytes at Text's end begin a character that is cut short (0 to 3), such as the
// start of a text cut at a byte count: the character may go on in the bytes that follow.
std::size_t CutCharacterLength(std::string_view Text);

} // namespace sarnaby::page
