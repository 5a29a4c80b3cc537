#include "page/GeneratedPage.h"

#include "page/LineRules.h"
#include "page/PageCharset.h"
#include "page/PageDecoder.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <array>
#include <fcntl.h>

namespace sarnaby::page {

namespace {

// What a file's first bytes must hold to tell: its first two lines, and where a charset may be
// declared. A line 2 cut off at its end is longer than any marker line, so it is never taken for
// one.
constexpr std::size_t FirstLinesReach = CharsetDeclarationReach;
static_assert(FirstLinesReach > ModernPageFirstLine.size() + 2 + MaxMarkerLineLength);

// Line 2 of a classic page is exactly "<! Date: ", a date text without '>', and the marker with
// its '>'. A page that only quotes the marker, or a line with anything more, is not ours.
bool IsMarkerLine(std::string_view Line) {
    if (Line.size() > MaxMarkerLineLength || !Line.starts_with(MarkerLineStart) ||
        !Line.ends_with('>')) {
        return false;
    }
    Line.remove_prefix(MarkerLineStart.size());
    Line.remove_suffix(1);
    if (!Line.ends_with(GeneratedPageMarker)) {
        return false;
    }
    const std::string_view date = Line.substr(0, Line.size() - GeneratedPageMarker.size());
    return std::none_of(date.begin(), date.end(), [](char c) {
        return c == '>' || static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
    });
}

// Each first line has its own marker line: the classic pair, or the modern one exactly.
bool IsMarkerLineAfter(std::string_view LineOne, std::string_view LineTwo) {
    return LineOne == ModernPageFirstLine ? LineTwo == ModernPageMarkerLine : IsMarkerLine(LineTwo);
}

} // namespace

void GeneratedPageLines::TakeLinePiece(std::string_view Piece) {
    if (answer_ != Answer::Unknown) {
        return;
    }
    if (onLineTwo_) {
        lineTwo_ += Piece.substr(0, MaxMarkerLineLength + 1 - lineTwo_.size());
        return;
    }
    lineOne_ += Piece.substr(0, ModernPageFirstLine.size() + 1 - lineOne_.size());
    if (!GeneratedPageFirstLine.starts_with(lineOne_) &&
        !ModernPageFirstLine.starts_with(lineOne_)) {
        answer_ = Answer::No;
    }
}

void GeneratedPageLines::EndLine() {
    if (answer_ != Answer::Unknown) {
        return;
    }
    if (onLineTwo_) {
        answer_ = IsMarkerLineAfter(lineOne_, lineTwo_) ? Answer::Yes : Answer::No;
    } else if (lineOne_ != GeneratedPageFirstLine && lineOne_ != ModernPageFirstLine) {
        answer_ = Answer::No;
    }
    onLineTwo_ = true;
}

void GeneratedPageLines::RuleOut() {
    if (answer_ == Answer::Unknown) {
        answer_ = Answer::No;
    }
}

bool IsGeneratedIndexPage(const std::string& Path) {
    return IsGeneratedIndexPageAt(AT_FDCWD, Path);
}

// A link is never ours, whatever it points to: the program writes only regular files.
bool IsGeneratedIndexPageAt(int DirFd, const std::string& Name) {
    std::array<char, FirstLinesReach> buffer;
    std::string head;
    const int error = platform::ReadFileChunksAt(
        DirFd, Name, O_NOFOLLOW, buffer, [&head](std::string_view Chunk) {
            head.append(Chunk.substr(0, FirstLinesReach - head.size()));
            return head.size() < FirstLinesReach;
        });
    return error == 0 && IsGeneratedIndexText(head);
}

bool IsGeneratedIndexText(std::string_view Text) {
    std::string_view head = Text.substr(0, FirstLinesReach);
    head = head.substr(0, head.find(EndOfFile));
    GeneratedPageLines lines;
    CutLines(head, 2, [&lines](std::string_view Line) {
        lines.TakeLinePiece(Line);
        lines.EndLine();
    });
    return lines.Result() == GeneratedPageLines::Answer::Yes &&
           !MustBeDecoded(DetectPageCharset(head));
}

} // namespace sarnaby::page
