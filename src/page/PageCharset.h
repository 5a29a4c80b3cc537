// Which charset a page is written in, and its title and the names of files as UTF-8. Only the
// encodings of the Encoding Standard, the set that browsers read pages in, are decoded: a page
// that names any other charset (UTF-7, EBCDIC and the like, which turn harmless bytes into
// markup) is read as one that names none.
#pragma once

#include "page/CharsetConverter.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sarnaby::page {

// How many leading bytes of a page may declare its charset, as in browsers.
inline constexpr std::size_t CharsetDeclarationReach = 1024;

// The names of the encodings that the program treats apart from the others.
namespace EncodingName {
inline constexpr std::string_view Utf8 = "UTF-8";
inline constexpr std::string_view Windows1252 = "windows-1252";
inline constexpr std::string_view Utf16Le = "UTF-16LE";
inline constexpr std::string_view Utf16Be = "UTF-16BE";
inline constexpr std::string_view Iso2022Jp = "ISO-2022-JP";
inline constexpr std::string_view Replacement = "replacement";
inline constexpr std::string_view UserDefined = "x-user-defined";
} // namespace EncodingName

// An encoding of the Encoding Standard by its name there, and the name of glibc's iconv
// converter that decodes it; none for "replacement" (a whole text is one U+FFFD) and
// "x-user-defined" (a page that declares it is read as Windows-1252).
struct TextEncoding {
    std::string_view Name;
    std::string_view IconvName;
};

// A label of the Encoding Standard and the name of the encoding it stands for.
struct EncodingLabel {
    std::string_view Label; // lower case
    std::string_view Encoding;
};

// Every encoding of the standard, and every label.
std::span<const TextEncoding> TextEncodings();
std::span<const EncodingLabel> EncodingLabels();

// The encoding that Label stands for, as the standard gets one: ASCII blanks around it are
// trimmed and the letter case of A to Z is ignored. std::nullopt when the standard has no such
// label.
std::optional<TextEncoding> EncodingOfLabel(std::string_view Label);

// The encoding of the page that begins with PageHead (a longer text may be given: only its
// first CharsetDeclarationReach bytes count), by its name in the standard. A byte-order mark
// gives "UTF-8", "UTF-16LE" or "UTF-16BE". Else the first "charset=" inside a <meta tag (any
// letter case) gives the label after it, up to a quote, apostrophe, blank, ';', '/' or '>', one
// quote right after '=' skipped, read as browsers read it: "UTF-16LE" and "UTF-16BE" as "UTF-8",
// since a page whose meta tag can be read byte by byte is not in UTF-16, and "x-user-defined" as
// "windows-1252". std::nullopt when the page declares no charset, or one that is no label of the
// standard.
std::optional<std::string_view> DetectPageCharset(std::string_view PageHead);

// A title's bytes as UTF-8: decoded from Charset (a label of the standard, such as the names
// DetectPageCharset gives), each byte that cannot be converted as one U+FFFD; in "replacement",
// one U+FFFD for the whole title; in "x-user-defined", as Windows-1252. Without a charset, or
// with one that is no label of the standard, decoded as DisplayName does. A converter is taken
// from Converters only for the charsets other than UTF-8, Windows-1252 and "replacement".
std::string DecodeTitle(std::string_view TitleBytes, std::optional<std::string_view> Charset,
                        ConverterCache& Converters);

// A file or directory name as UTF-8 for showing: kept when it is valid UTF-8, else decoded
// as Windows-1252, whose five undefined bytes become U+FFFD. No converter is needed, so any
// thread may show names.
std::string DisplayName(std::string_view NameBytes);

} // namespace sarnaby::page
