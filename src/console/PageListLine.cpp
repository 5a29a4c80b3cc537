/*
 * Turns a page record into one line of JSON by appending field after field to a single string.
 * Texts of unknown content go through the JSON escaping; values built from a known alphabet are
 * put in plain quotes.
 */
#include "console/PageListLine.h"

#include "base/Base64.h"
#include "console/JsonText.h"
#include "page/PageHead.h"
#include "page/Utf8Text.h"

#include <cstdio>
#include <cstdlib>

namespace sarnaby::console {

using base::Base64;
using page::PageKind;

namespace {

void AppendField(std::string& Line, std::string_view Name) {
    // A length of 1 means that only the opening brace is there, so the first field gets no comma.
    Line += Line.size() == 1 ? "\"" : ",\"";
    Line += Name;
    Line += "\":";
}

} // namespace

std::string PageListLine(const page::PageRecord& Record, std::time_t ModifiedAt) {
    std::string line = "{";
    AppendField(line, "path");
    AppendJsonString(line, Record.FilePath);
    if (!page::IsValidUtf8(Record.FilePath)) {
        AppendField(line, "path_bytes");
        // The path above has its bad bytes replaced and may no longer name the file; this keeps
        // the exact bytes.
        line += '"' + Base64(Record.FilePath) + '"';
    }
    AppendField(line, "title");
    AppendJsonString(line, PlainTitle(Record.Title));
    AppendField(line, "kind");
    line += '"';
    line += ListedKindName(Record.Kind);
    line += '"';
    AppendField(line, "size");
    line += std::to_string(Record.Size);
    AppendField(line, "mtime");
    line += '"' + Rfc3339LocalTime(ModifiedAt) + '"';
    AppendField(line, "lang");
    AppendJsonStringOrNull(line, Record.Language);
    AppendField(line, "redirect");
    AppendJsonStringOrNull(line, Record.RedirectTarget);
    line += '}';
    return line;
}

std::string PlainTitle(std::string_view Title) {
    const std::string decoded =
        page::DecodeCharacterReferences(Title, page::NamedReferences::Html4);
    std::string plain;
    plain.reserve(decoded.size());
    for (std::size_t at = 0; at < decoded.size(); ++at) {
        const auto c = static_cast<unsigned char>(decoded[at]);
        if (c == '\r' && at + 1 < decoded.size() && decoded[at + 1] == '\n') {
            // Dropping the CR leaves the LF to become the one blank: "A\r\nB" gives "A B", as does
            // "A\rB".
            continue; // CR LF is one line break
        }
        plain += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    }
    return plain;
}

std::string Rfc3339LocalTime(std::time_t Time) {
    std::tm local{};
    if (::localtime_r(&Time, &local) == nullptr) {
        // A time that cannot be converted gives an empty text, so the listing shows "" as mtime.
        return {};
    }
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    const long offsetMinutes = local.tm_gmtoff / 60;
    // The sign is written apart, so the parts must be positive: -12600 seconds are -210 minutes,
    // written "-03:30".
    const long absolute = std::labs(offsetMinutes);
    std::snprintf(text + length, sizeof text - length, "%c%02ld:%02ld",
                  offsetMinutes < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return text;
}

std::string_view ListedKindName(PageKind Kind) {
    switch (Kind) {
    case PageKind::Form:
        return "form";
    case PageKind::Jpeg:
        return "jpeg";
    case PageKind::Gif:
        return "gif";
    case PageKind::Picture:
        return "picture";
    case PageKind::Text:
        break;
    }
    return "text";
}

} // namespace sarnaby::console
