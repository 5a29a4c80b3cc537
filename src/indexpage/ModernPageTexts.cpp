/*
 * Turns titles, link targets, byte counts and CSS into strings ready to be placed in a page. The
 * functions keep no state between calls and need no order among them; each returns a new string.
 * SharedTitleEnd counts the candidates that TitleEnds cuts from each title.
 */
#include "indexpage/ModernPageTexts.h"

#include "base/Messages.h"
#include "indexpage/HtmlText.h"
#include "page/Utf8Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_map>
#include <vector>

namespace sarnaby::indexpage {

using base::CRLF;

namespace {

// Each end of Title that begins at a separator after some text, each once.
std::vector<std::string_view> TitleEnds(std::string_view Title) {
    constexpr std::array<std::string_view, 5> Separators = {" \u2014 ", " &mdash; ", " &#8212; ",
                                                            " - ", " | "};
    std::vector<std::string_view> ends;
    for (const std::string_view separator : Separators) {
        // Searching from 1 keeps a title that starts with a separator from being its own end. "A -
        // B | C" gives " - B | C" and " | C".
        for (std::size_t at = Title.find(separator, 1); at != std::string_view::npos;
             at = Title.find(separator, at + 1)) {
            ends.push_back(Title.substr(at));
        }
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    return ends;
}

} // namespace

std::string SharedTitleEnd(std::span<const page::PageRecord> Pages) {
    if (Pages.size() < 2) {
        return {};
    }
    std::unordered_map<std::string_view, std::size_t> shared;
    for (const page::PageRecord& page : Pages) {
        for (const std::string_view end : TitleEnds(page.Title)) {
            ++shared[end];
        }
    }
    std::string_view longest;
    for (const auto& [end, count] : shared) {
        // Whole numbers avoid rounding: of 6 pages 5 must share the end (25 >= 24), and of 4 all
        // must (15 < 16). A title has at most one end of a given length, so two ends of equal
        // length cannot both pass, and the map's order does not matter.
        if (count * 5 >= Pages.size() * 4 && end.size() > longest.size()) {
            longest = end;
        }
    }
    return std::string(longest);
}

std::string TitleAttributeHtml(std::string_view Title) {
    std::string html = PageTitleHtml(Title);
    std::string quoted;
    quoted.reserve(html.size());
    for (const char c : html) {
        quoted += c == '"' ? std::string_view("&quot;") : std::string_view(&c, 1);
    }
    return quoted;
}

std::string RedirectNoteHtml(std::string_view Target) {
    if (Target.empty()) {
        return {};
    }
    return " <span class=\"redirect\">\u2192 " + EscapeHtmlText(Target) + "</span>";
}

std::string ReadableSize(int64_t Bytes) {
    constexpr std::array<const char*, 6> Units = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (Bytes < 1024) {
        return std::to_string(Bytes < 0 ? 0 : Bytes) + " B";
    }
    // 1536 gives "1.5 KiB"; 1048575 is 1023.999 KiB, so the loop moves it on to "1.0 MiB".
    auto value = static_cast<double>(Bytes) / 1024;
    std::size_t unit = 0;
    // What would round to 1024.0 of a unit reads as 1.0 of the next.
    while (value >= 1023.95 && unit + 1 < Units.size()) {
        value /= 1024;
        ++unit;
    }
    // With a '.' whatever the locale's numbers, as the dates are ISO whatever its dates.
    std::array<char, 32> text{};
    // The value is below 1023.95 here, so its text is at most six characters and fits.
    const auto end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 1);
    return std::string(text.data(), end.ptr) + " " + Units[unit];
}

std::string StyleSheetText(std::string_view Css) {
    const std::string valid =
        page::IsValidUtf8(Css) ? std::string(Css) : page::ReplaceInvalidUtf8(Css);
    std::string text;
    text.reserve(valid.size());
    for (std::size_t at = 0; at < valid.size(); ++at) {
        const char c = valid[at];
        if (c == '<') {
            // The blank ends the escape; without it, the "a" of "<a" would be read as another hex
            // digit.
            text += "\\3C ";
        } else if (c == '\r' || c == '\n') {
            // CR LF is taken as one line end, so it does not become two.
            if (c == '\r' && at + 1 < valid.size() && valid[at + 1] == '\n') {
                ++at;
            }
            text += CRLF;
        } else if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7f') {
            text += ' ';
        } else {
            text += c;
        }
    }
    // Empty CSS stays empty instead of becoming a blank line.
    if (!text.empty() && !text.ends_with(CRLF)) {
        text += CRLF;
    }
    return text;
}

} // namespace sarnaby::indexpage
