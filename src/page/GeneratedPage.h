// Whether a page is one of the index pages that the program writes, told by its first two
// lines: line 1 is exactly "<HTML>" and line 2 exactly the marker line "<! Date: " + a date
// text without '>' + the marker + ">", or line 1 is exactly ModernPageFirstLine and line 2
// exactly ModernPageMarkerLine. The program writes them in ASCII, so a page whose text must be
// decoded first is none of them. Nothing is reported.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sarnaby::page {

// The marker that ends line 2 of every index page the program writes, whose line 1 is "<HTML>".
inline constexpr std::string_view GeneratedPageMarker = "Created by Sarnaby";
inline constexpr std::string_view GeneratedPageFirstLine = "<HTML>";
// Line 2, the marker line, begins so, and its date text has at most MaxDateTextLength bytes.
inline constexpr std::string_view MarkerLineStart = "<! Date: ";
inline constexpr std::size_t MaxDateTextLength = 256;
inline constexpr std::size_t MaxMarkerLineLength =
    MarkerLineStart.size() + MaxDateTextLength + GeneratedPageMarker.size() + 1;
// The exact first two lines of a modern index page: an HTML5 page with the marker in a comment.
inline constexpr std::string_view ModernPageFirstLine = "<!DOCTYPE html>";
inline constexpr std::string_view ModernPageMarkerLine = "<!-- Created by Sarnaby -->";

// The test of the first two lines, given piece by piece as a reader cuts them by the line rules.
// It answers as soon as it can: at the first byte of line 1 that no first line has there, or at
// the end of line 2. It keeps no more of them than a marker line may hold.
class GeneratedPageLines {
  public:
    enum class Answer { Unknown, No, Yes };

    // The next piece of the current line, without line end. Lines after line 2 change nothing.
    void TakeLinePiece(std::string_view Piece);
    // The end of the current line, or of the text after it: a marker line needs no line end.
    void EndLine();
    // The page's text had to be decoded: none of ours, unless the answer is known already.
    void RuleOut();
    Answer Result() const { return answer_; }

  private:
    Answer answer_ = Answer::Unknown;
    bool onLineTwo_ = false;
    std::string lineOne_; // the start of line 1, while it may still be a first line of ours
    std::string lineTwo_; // line 2 as far as a marker line may reach
};

// True when the file at Path exists, is a regular file (not a link to one) and is an index page
// the program wrote.
bool IsGeneratedIndexPage(const std::string& Path);
bool IsGeneratedIndexPageAt(int DirFd, const std::string& Name);
// The same for the text of a file.
bool IsGeneratedIndexText(std::string_view Text);

} // namespace sarnaby::page
