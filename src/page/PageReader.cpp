#include "page/PageReader.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "page/LineRules.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstring>

std::array<std::string_view, MaxPageLines + 1> PageLines;
int PageLineCount = 0;

namespace {

constexpr std::size_t LargePageBuffer = 16 * 1024 * 1024;

// The bytes of the page loaded last. Its size only grows, so loading allocates nothing once
// it has met the largest page.
std::string PageBuffer;

// Reads the regular file at Path into Buffer, up to a Ctrl-Z or the end of line MaxLines:
// what lies beyond is never read.
bool ReadLeadingLines(const std::string& Path, std::string& Buffer, std::size_t& Length,
                      int MaxLines) {
    int lineEnds = 0;
    return ReadFileInto(Path, Buffer, Length, [&](std::string_view chunk) {
        if (chunk.find(EndOfFile) != std::string_view::npos) {
            return true;
        }
        lineEnds += static_cast<int>(std::count(chunk.begin(), chunk.end(), CarriageReturn));
        return lineEnds >= MaxLines;
    });
}

bool HasGeneratedPageMarker(std::string_view LineTwo) {
    return LineTwo.find(GeneratedPageMarker) != std::string_view::npos;
}

bool MatchesAt(std::string_view Line, std::size_t At, std::string_view UpperNeedle) {
    for (std::size_t i = 0; i < UpperNeedle.size(); ++i) {
        if (UpperAZ(Line[At + i]) != UpperNeedle[i]) {
            return false;
        }
    }
    return true;
}

// The position of UpperNeedle (upper-case) in Line with letter case ignored for a to z,
// without an upper-cased copy of the line. Most needles open a tag, so the candidates are
// found with memchr: this runs over every byte of every page.
std::size_t FindIgnoringCase(std::string_view Line, std::string_view UpperNeedle) {
    if (UpperNeedle.size() > Line.size()) {
        return std::string_view::npos;
    }
    const std::size_t last = Line.size() - UpperNeedle.size();
    const char first = UpperNeedle.front();
    if (first < 'A' || first > 'Z') {
        for (const char* hit = static_cast<const char*>(std::memchr(Line.data(), first, last + 1));
             hit != nullptr;) {
            const auto at = static_cast<std::size_t>(hit - Line.data());
            if (MatchesAt(Line, at, UpperNeedle)) {
                return at;
            }
            hit = static_cast<const char*>(std::memchr(hit + 1, first, last - at));
        }
        return std::string_view::npos;
    }
    for (std::size_t at = 0; at <= last; ++at) {
        if (MatchesAt(Line, at, UpperNeedle)) {
            return at;
        }
    }
    return std::string_view::npos;
}

bool ContainsIgnoringCase(std::string_view Line, std::string_view UpperNeedle) {
    return FindIgnoringCase(Line, UpperNeedle) != std::string_view::npos;
}

// Appends the title text that starts at Line's position From: line ends are dropped and a
// '<' ends it. True when the '<' was found.
bool CollectTitle(std::string_view Line, std::size_t From, std::string& Title) {
    for (std::size_t at = From; at < Line.size(); ++at) {
        const char c = Line[at];
        if (c == '<') {
            return true;
        }
        if (c != CarriageReturn && c != LineFeed) {
            Title += c;
        }
    }
    return false;
}

std::string TrimControlsAndBlanks(const std::string& Text) {
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    const auto first = std::find_if_not(Text.begin(), Text.end(), isBlank);
    const auto last = std::find_if_not(Text.rbegin(), Text.rend(), isBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

char KindOfLine(std::string_view Line) {
    if (ContainsIgnoringCase(Line, "<FORM")) {
        return 'F';
    }
    if (!ContainsIgnoringCase(Line, "<IMG")) {
        return 'T';
    }
    if (ContainsIgnoringCase(Line, "JPG")) {
        return 'J';
    }
    return ContainsIgnoringCase(Line, "GIF") ? 'G' : 'I';
}

} // namespace

int LoadPage(const std::string& FileName) {
    // One huge page must not keep its memory for the rest of the run.
    if (PageBuffer.size() > LargePageBuffer) {
        std::string().swap(PageBuffer);
    }
    std::size_t length = 0;
    const bool read = ReadLeadingLines(FileName, PageBuffer, length, MaxPageLines);
    // Even after a failure the lines must be views of the bytes now in the buffer.
    PageLineCount = CutLines(std::string_view(PageBuffer.data(), length), MaxPageLines,
                             [line = 1](std::string_view text) mutable {
                                 PageLines[static_cast<std::size_t>(line++)] = text;
                             });
    if (!read) {
        ShowError(ErrorCode::PageLoad, GetMsg(Msg::LoadError) + FileName);
        return -1;
    }
    return PageLineCount >= 2 && HasGeneratedPageMarker(PageLines[2]) ? 1 : 0;
}

void GetPageTitle(std::string& Title) {
    std::string collected;
    try {
        int line = 1;
        std::size_t tag = std::string_view::npos;
        for (; line <= PageLineCount; ++line) {
            tag = FindIgnoringCase(PageLines[static_cast<std::size_t>(line)], "<TITLE>");
            if (tag != std::string_view::npos) {
                break;
            }
        }
        if (line <= PageLineCount) {
            std::size_t from = tag + 7;
            for (; line <= PageLineCount; ++line, from = 0) {
                if (CollectTitle(PageLines[static_cast<std::size_t>(line)], from, collected)) {
                    break;
                }
            }
        }
        Title = TrimControlsAndBlanks(collected);
        if (Title.empty()) {
            Title = GetMsg(Msg::NoTitle);
        }
    } catch (const std::exception&) {
        ShowError(ErrorCode::PageTitle, GetMsg(Msg::TitleError));
        Title = collected;
    }
}

char GetPageType() {
    char kind = 'T';
    for (int line = 1; line <= PageLineCount; ++line) {
        const char lineKind = KindOfLine(PageLines[static_cast<std::size_t>(line)]);
        if (lineKind == 'I') {
            kind = 'I';
        } else if (lineKind != 'T') {
            return lineKind;
        }
    }
    return kind;
}

bool IsGeneratedIndexPage(const std::string& Path) {
    std::string head;
    std::size_t length = 0;
    if (!ReadLeadingLines(Path, head, length, 2)) {
        return false;
    }
    std::string_view lineTwo;
    const int lines = CutLines(std::string_view(head.data(), length), 2,
                               [&](std::string_view text) { lineTwo = text; });
    return lines == 2 && HasGeneratedPageMarker(lineTwo);
}
