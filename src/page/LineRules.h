// The line rules by which the program reads pages and index pages: a carriage return ends a
// line and takes a line feed right after it along; a lone line feed stays in the line; Ctrl-Z
// ends the text; a last line without a line end is a line, and an empty text is one empty line.
#pragma once

#include <algorithm>
#include <string_view>

namespace sarnaby::page {

inline constexpr char CarriageReturn = '\r';
inline constexpr char LineFeed = '\n';
inline constexpr char EndOfFile = '\x1a'; // Ctrl-Z: nothing after it belongs to the file

// Cuts Text into lines by the rules above, stopping after MaxLines lines. Calls OnLine with
// each line (without its line end) and returns the number of lines.
template <typename LineHandler>
int CutLines(std::string_view Text, int MaxLines, LineHandler&& OnLine) {
    Text = Text.substr(0, Text.find(EndOfFile));
    int count = 0;
    std::size_t start = 0;
    while (count < MaxLines) {
        const std::size_t end = std::min(Text.find(CarriageReturn, start), Text.size());
        OnLine(Text.substr(start, end - start));
        ++count;
        start = end + 1;
        if (start < Text.size() && Text[start] == LineFeed) {
            ++start;
        }
        if (start >= Text.size()) {
            break;
        }
    }
    return count;
}

} // namespace sarnaby::page
