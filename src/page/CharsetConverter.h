// Text in any charset that glibc's iconv knows, converted to UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Bytes in the charset named Label, as UTF-8. Each byte that cannot be converted (undefined
// in that charset, or part of a malformed or cut-short sequence) becomes one U+FFFD, and the
// conversion goes on after it. The result is always valid UTF-8: a code point above U+10FFFF
// that iconv lets through becomes one U+FFFD for each of its bytes. std::nullopt when iconv knows
// no charset by that name; an empty label and one holding '/' (iconv would read what follows as
// options) or a NUL count as unknown. Letter case does not matter. Each thread keeps the converters
// it opened for the labels it used last, so converting many texts opens few.
std::optional<std::string> ConvertToUtf8(std::string_view Bytes, std::string_view Label);
