/*
 * Derives the forms of a page's title and the hash of its words. SetTitle cuts a title and stores
 * it on one line in Title, and with its breaks in TitleLines only when a break is left after the
 * cut. WrittenTitle relies on that to choose between the two, and ClassicTitle builds on its
 * choice.
 */
#include "page/PageRecord.h"

#include "page/HtmlTags.h"
#include "page/LineRules.h"

#include <algorithm>
#include <string_view>

namespace sarnaby::page {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

// Title cut to MaxTitleLength characters, its line feeds not counted.
std::string_view CutTitle(std::string_view Title) {
    std::size_t counted = 0;
    std::size_t at = 0;
    while (at < Title.size()) {
        // Passed over before the limit is checked, so breaks use up none of the count; those left
        // at the end are dropped below.
        if (Title[at] == LineFeed) {
            ++at;
            continue;
        }
        if (counted == MaxTitleLength) {
            break;
        }
        ++counted;
        ++at;
        // Takes the rest of a multi-byte character, so the cut never splits one.
        while (at < Title.size() && IsContinuationByte(Title[at])) {
            ++at;
        }
    }
    Title = Title.substr(0, at);
    while (!Title.empty() && Title.back() == LineFeed) {
        Title.remove_suffix(1);
    }
    return Title;
}

// Lines on one line, each line feed and the blanks around it one blank.
std::string OnOneLine(std::string_view Lines) {
    std::string line;
    line.reserve(Lines.size());
    for (std::size_t at = 0; at < Lines.size();) {
        std::size_t end = at;
        while (end < Lines.size() && IsHtmlSpace(Lines[end])) {
            ++end;
        }
        const std::string_view blanks = Lines.substr(at, end - at);
        // A run without a line feed is kept as it is: "a  b" keeps both blanks, "a \n b" becomes
        // "a b".
        if (blanks.find(LineFeed) != std::string_view::npos) {
            line += ' ';
        } else if (blanks.empty()) {
            line += Lines[end++];
        } else {
            line += blanks;
        }
        at = end;
    }
    return line;
}

} // namespace

void SetTitle(PageRecord& Page, std::string_view Title) {
    const std::string_view cut = CutTitle(Title);
    if (cut.find(LineFeed) == std::string_view::npos) {
        Page.Title.assign(cut);
        Page.TitleLines.clear();
    } else {
        Page.Title = OnOneLine(cut);
        Page.TitleLines.assign(cut);
    }
}

const std::string& WrittenTitle(const PageRecord& Page) {
    return Page.TitleLines.empty() ? Page.Title : Page.TitleLines;
}

std::string ClassicTitle(const PageRecord& Page) {
    std::string joined = WrittenTitle(Page);
    // Nothing takes the break's place: "Big\nNews" gives "BigNews", where Title holds "Big News".
    std::erase(joined, LineFeed);
    return joined;
}

std::uint64_t WordsHashOf(const PageRecord& Page) {
    // FNV-1a, each field ended by a byte that UTF-8 never holds.
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&hash](std::string_view Text) {
        for (const char c : Text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        // Without this end mark, "ab" then "c" would hash as "a" then "bc".
        hash = (hash ^ 0xFFU) * 1099511628211ULL;
    };
    const bool redirect = !Page.RedirectTarget.empty(); // a redirect says nothing of its own
    // Empty fields still add their end marks, so all redirect pages share one hash.
    add(redirect ? std::string_view() : Page.Title);
    add(redirect ? std::string_view() : Page.Text.Headings);
    add(redirect ? std::string_view() : Page.Text.Body);
    return hash;
}

} // namespace sarnaby::page
