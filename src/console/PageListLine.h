// One page of a listing (--list) as one line of JSON, for scripts: the fields in a fixed order,
// every text valid UTF-8 whatever the file system's bytes.
#pragma once

#include "page/PageRecord.h"

#include <ctime>
#include <string>
#include <string_view>

namespace sarnaby::console {

// The page's JSON object, without a line end: path (with path_bytes, the exact path in base64,
// when the path is not valid UTF-8), title, kind, size, mtime, lang, redirect. ModifiedAt is
// the file's modification time; the record's day number is not exact to the second.
std::string PageListLine(const page::PageRecord& Record, std::time_t ModifiedAt);

// A title as the record keeps it (HTML text as the page wrote it) as plain text, as a browser
// shows it: its character references decoded, each line break and other control character a
// blank.
std::string PlainTitle(std::string_view Title);

// Time in local time, RFC 3339 to the second with the offset of that moment:
// "2026-12-31T23:59:59+01:00".
std::string Rfc3339LocalTime(std::time_t Time);

// The kind's name in a listing: text, form, jpeg, gif or picture.
std::string_view ListedKindName(page::PageKind Kind);

} // namespace sarnaby::console
