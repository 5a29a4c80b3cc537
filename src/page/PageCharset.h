// Which charset a page is written in, and its title and the names of files as UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// How many leading bytes of a page may declare its charset, as in browsers.
inline constexpr std::size_t CharsetDeclarationReach = 1024;

// The charset of the page that begins with PageHead (a longer text may be given: only its
// first CharsetDeclarationReach bytes count), as a lower-case label. A byte-order mark gives
// "utf-8", "utf-16le" or "utf-16be". Else the first "charset=" inside a <meta tag (any letter
// case) gives the value after it, up to a quote, apostrophe, blank, ';', '/' or '>', one quote
// right after '=' skipped. Labels are read as browsers read them: "iso-8859-1", "latin1",
// "ascii" and "us-ascii" as "windows-1252"; "utf-16", "utf-16le" and "utf-16be" as "utf-8",
// since a page whose meta tag can be read byte by byte is not in UTF-16. std::nullopt when
// the page declares no charset, or an empty one.
std::optional<std::string> DetectPageCharset(std::string_view PageHead);

// A title's bytes as UTF-8: decoded from Charset (a label as DetectPageCharset gives), each
// byte that cannot be converted as one U+FFFD. Without a charset, or with one that iconv does
// not know, decoded as DisplayName does. UTF-8 titles, and ASCII titles of Windows-1252
// pages, are only checked, without opening a converter.
std::string DecodeTitle(std::string_view TitleBytes, std::optional<std::string_view> Charset);

// A file or directory name as UTF-8 for showing: kept when it is valid UTF-8, else decoded
// as Windows-1252, whose five undefined bytes become U+FFFD.
std::string DisplayName(std::string_view NameBytes);
