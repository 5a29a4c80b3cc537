#include "page/PageReader.h"

#include "base/Messages.h"
#include "base/Text.h"
#include "page/LineRules.h"
#include "page/PageCharset.h"
#include "page/Utf8Text.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace {

// The title bytes kept after its leading blanks: more than 200 characters of any charset.
constexpr std::size_t TitleByteBudget = 4096;

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

bool MatchesAt(std::string_view Text, std::size_t At, std::string_view UpperNeedle) {
    for (std::size_t i = 0; i < UpperNeedle.size(); ++i) {
        if (UpperAZ(Text[At + i]) != UpperNeedle[i]) {
            return false;
        }
    }
    return true;
}

// The position of UpperNeedle in Text with letter case ignored for a to z. The candidates
// are found with memchr, for both cases of the first letter: this runs over most page bytes.
std::size_t FindIgnoringCase(std::string_view Text, std::string_view UpperNeedle) {
    if (UpperNeedle.size() > Text.size()) {
        return std::string_view::npos;
    }
    const char* const end = Text.data() + (Text.size() - UpperNeedle.size() + 1);
    const auto next = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return hit != nullptr ? static_cast<const char*>(hit) : end;
    };
    const char upper = UpperNeedle.front();
    const char lower = upper >= 'A' && upper <= 'Z' ? static_cast<char>(upper + 32) : upper;
    const char* nextUpper = next(Text.data(), upper);
    const char* nextLower = lower == upper ? end : next(Text.data(), lower);
    while (nextUpper < end || nextLower < end) {
        const char* hit = std::min(nextUpper, nextLower);
        const auto at = static_cast<std::size_t>(hit - Text.data());
        if (MatchesAt(Text, at, UpperNeedle)) {
            return at;
        }
        if (hit == nextUpper) {
            nextUpper = next(hit + 1, upper);
        } else {
            nextLower = next(hit + 1, lower);
        }
    }
    return std::string_view::npos;
}

constexpr std::size_t MaxNeedleLength = 32;

// Looks for a needle (of at most MaxNeedleLength bytes) in a line that arrives in pieces, so
// a needle split between two reads is found as well.
class LineNeedle {
  public:
    enum class Case { Ignored, Exact };
    LineNeedle(std::string_view Needle, Case Matching) : needle_(Needle), matching_(Matching) {}

    bool Found() const { return found_; }
    void NewLine() {
        carry_.clear();
        found_ = false;
    }
    // The position in Piece just past the needle, when the line's first one ends in Piece.
    std::size_t Scan(std::string_view Piece) {
        if (found_) {
            return std::string_view::npos;
        }
        std::size_t end = std::string_view::npos;
        if (!carry_.empty()) {
            // The carried bytes and the start of Piece, without allocating.
            std::array<char, 2 * MaxNeedleLength> joined{};
            const std::string_view start = Piece.substr(0, needle_.size() - 1);
            std::copy(carry_.begin(), carry_.end(), joined.begin());
            std::copy(start.begin(), start.end(), joined.begin() + carry_.size());
            const std::size_t at =
                Find(std::string_view(joined.data(), carry_.size() + start.size()));
            if (at != std::string_view::npos) {
                end = at + needle_.size() - carry_.size();
            }
        }
        if (end == std::string_view::npos) {
            const std::size_t at = Find(Piece);
            end = at == std::string_view::npos ? at : at + needle_.size();
        }
        found_ = end != std::string_view::npos;
        KeepTail(Piece);
        return end;
    }

  private:
    std::size_t Find(std::string_view Text) const {
        return matching_ == Case::Exact ? Text.find(needle_) : FindIgnoringCase(Text, needle_);
    }
    void KeepTail(std::string_view Piece) {
        const std::size_t keep = needle_.size() - 1;
        carry_ += Piece.substr(Piece.size() > keep ? Piece.size() - keep : 0);
        if (carry_.size() > keep) {
            carry_.erase(0, carry_.size() - keep);
        }
    }

    std::string_view needle_;
    Case matching_;
    std::string carry_; // the line's last bytes, fewer than the needle's
    bool found_ = false;
};

// Whether text that arrives in pieces is UTF-8 as a whole.
class Utf8Check {
  public:
    void Take(std::string_view Piece) {
        if (!valid_) {
            return;
        }
        const std::string text = cut_ + std::string(Piece);
        const std::size_t cutLength = CutCharacterLength(text);
        valid_ = IsValidUtf8(std::string_view(text).substr(0, text.size() - cutLength));
        cut_ = text.substr(text.size() - cutLength);
    }
    bool Valid() const { return valid_ && cut_.empty(); }

  private:
    std::string cut_; // a character cut short at the end of the last piece
    bool valid_ = true;
};

// Takes the bytes of a page as they are read and finds, by the line rules, whether it is a
// generated index page, and its title and kind.
class PageScanner {
  public:
    explicit PageScanner(bool GeneratedOnly) : generatedOnly_(GeneratedOnly) {}

    // The next bytes of the file. False once nothing further can change what is found.
    bool Take(std::string_view Bytes) {
        if (head_.size() < CharsetDeclarationReach) {
            head_ += Bytes.substr(0, CharsetDeclarationReach - head_.size());
        }
        const std::size_t endOfText = Bytes.find(EndOfFile);
        Bytes = Bytes.substr(0, endOfText);
        while (!Bytes.empty() && !textEnded_ && !Done()) {
            if (afterCarriageReturn_) {
                afterCarriageReturn_ = false;
                if (Bytes.front() == LineFeed) {
                    Bytes.remove_prefix(1);
                    continue;
                }
            }
            const std::size_t lineEnd = Bytes.find(CarriageReturn);
            TakeLinePiece(Bytes.substr(0, lineEnd));
            if (lineEnd == std::string_view::npos) {
                break;
            }
            Bytes.remove_prefix(lineEnd + 1);
            EndLine();
            afterCarriageReturn_ = true;
        }
        textEnded_ = textEnded_ || endOfText != std::string_view::npos;
        return !textEnded_ && !Done();
    }

    bool Generated() const { return generated_ == Answer::Yes; }

    // What was found, once the file has ended or Take said enough.
    void Finish(PageFacts& Facts) {
        if (line_ <= MaxPageLines) {
            EndLine(); // the last line needs no line end
        }
        Facts.Generated = Generated();
        Facts.Kind = kind_;
        const bool titleCut = titleOverBudget_ != OverBudget::None;
        std::string title;
        if (titleCut) {
            // A title of more bytes than were kept is judged by all its bytes.
            title_.resize(title_.size() - CutCharacterLength(title_));
            title = DecodeTitle(title_, DetectPageCharset(head_).value_or(
                                            titleUtf8_.Valid() ? "utf-8" : "windows-1252"));
        } else {
            title = DecodeTitle(title_, DetectPageCharset(head_));
        }
        Facts.Title = Trimmed(title, titleOverBudget_ != OverBudget::Text);
        if (Facts.Title.empty()) {
            Facts.Title = GetMsg(Msg::NoTitle);
        }
    }

  private:
    enum class Answer { Unknown, No, Yes };
    enum class TitleState { Searching, Collecting, Ended };
    enum class OverBudget { None, Blanks, Text };

    static std::string Trimmed(const std::string& Text, bool TrimEnd) {
        std::size_t first = 0;
        std::size_t last = Text.size();
        while (first < last && IsBlank(Text[first])) {
            ++first;
        }
        while (TrimEnd && last > first && IsBlank(Text[last - 1])) {
            --last;
        }
        return Text.substr(first, last - first);
    }

    bool Done() const {
        if (generated_ == Answer::Yes || generatedOnly_) {
            return generated_ != Answer::Unknown;
        }
        return generated_ == Answer::No && titleState_ == TitleState::Ended && kindDecided_ &&
               head_.size() >= CharsetDeclarationReach;
    }

    void TakeLinePiece(std::string_view Piece) {
        if (generated_ == Answer::Unknown) {
            TakeGeneratedPiece(Piece);
        }
        if (generatedOnly_ || generated_ == Answer::Yes) {
            return;
        }
        TakeTitlePiece(Piece);
        TakeKindPiece(Piece);
    }

    void TakeGeneratedPiece(std::string_view Piece) {
        if (line_ == 1) {
            lineOne_ += Piece.substr(0, GeneratedPageFirstLine.size() + 1);
            if (!GeneratedPageFirstLine.starts_with(lineOne_)) {
                generated_ = Answer::No;
            }
        } else if (marker_.Scan(Piece) != std::string_view::npos) {
            generated_ = Answer::Yes;
        }
    }

    void TakeTitlePiece(std::string_view Piece) {
        if (titleState_ == TitleState::Searching) {
            const std::size_t after = titleTag_.Scan(Piece);
            if (after == std::string_view::npos) {
                return;
            }
            titleState_ = TitleState::Collecting;
            Piece.remove_prefix(after);
        }
        if (titleState_ == TitleState::Collecting) {
            const std::size_t end = Piece.find('<');
            AppendTitle(Piece.substr(0, end));
            if (end != std::string_view::npos) {
                titleState_ = TitleState::Ended;
            }
        }
    }

    // Line feeds inside a line are dropped.
    void AppendTitle(std::string_view Bytes) {
        while (!Bytes.empty()) {
            const std::size_t lineFeed = Bytes.find(LineFeed);
            AppendTitleRun(Bytes.substr(0, lineFeed));
            if (lineFeed == std::string_view::npos) {
                break;
            }
            Bytes.remove_prefix(lineFeed + 1);
        }
    }

    // Leading blanks are dropped at once (but an escape, which may begin a character in some
    // charsets, is left to the trim after decoding); past the budget, only whether text
    // follows is kept.
    void AppendTitleRun(std::string_view Run) {
        if (title_.empty()) {
            while (!Run.empty() && IsBlank(Run.front()) && Run.front() != '\x1b') {
                Run.remove_prefix(1);
            }
        }
        titleUtf8_.Take(Run);
        const std::size_t kept = std::min(Run.size(), TitleByteBudget - title_.size());
        title_ += Run.substr(0, kept);
        Run.remove_prefix(kept);
        if (!Run.empty() && titleOverBudget_ != OverBudget::Text) {
            titleOverBudget_ = std::all_of(Run.begin(), Run.end(), IsBlank) ? OverBudget::Blanks
                                                                            : OverBudget::Text;
        }
    }

    void TakeKindPiece(std::string_view Piece) {
        if (kindDecided_) {
            return;
        }
        if (form_.Scan(Piece) != std::string_view::npos) {
            Decide('F');
            return;
        }
        for (LineNeedle* needle : {&picture_, &jpeg_, &gif_}) {
            needle->Scan(Piece);
        }
    }

    void Decide(char Kind) {
        kind_ = Kind;
        kindDecided_ = true;
    }

    void EndLine() {
        if (generated_ == Answer::Unknown && (line_ > 1 || lineOne_ != GeneratedPageFirstLine)) {
            generated_ = Answer::No;
        }
        if (!kindDecided_ && picture_.Found()) {
            if (jpeg_.Found()) {
                Decide('J');
            } else if (gif_.Found()) {
                Decide('G');
            } else {
                kind_ = 'I';
            }
        }
        for (LineNeedle* needle : {&titleTag_, &form_, &picture_, &jpeg_, &gif_}) {
            needle->NewLine();
        }
        textEnded_ = ++line_ > MaxPageLines;
    }

    const bool generatedOnly_;
    int line_ = 1;
    bool afterCarriageReturn_ = false;
    bool textEnded_ = false; // by Ctrl-Z or after the last line that counts
    std::string head_;       // the first bytes, where a charset may be declared

    Answer generated_ = Answer::Unknown;
    std::string lineOne_; // the start of line 1, while it may still be the generated one
    LineNeedle marker_{GeneratedPageMarker, LineNeedle::Case::Exact};

    TitleState titleState_ = TitleState::Searching;
    LineNeedle titleTag_{"<TITLE>", LineNeedle::Case::Ignored};
    std::string title_;
    OverBudget titleOverBudget_ = OverBudget::None;
    Utf8Check titleUtf8_;

    char kind_ = 'T';
    bool kindDecided_ = false;
    LineNeedle form_{"<FORM", LineNeedle::Case::Ignored};
    LineNeedle picture_{"<IMG", LineNeedle::Case::Ignored};
    LineNeedle jpeg_{"JPG", LineNeedle::Case::Ignored};
    LineNeedle gif_{"GIF", LineNeedle::Case::Ignored};
};

// Feeds the regular file Name in the directory DirFd (a path when AT_FDCWD) to Scanner in
// chunks until it has ended or the scanner has enough.
PageReadResult ScanFile(int DirFd, const std::string& Name, PageScanner& Scanner,
                        std::string& Reason) {
    const int error = ReadFileChunksAt(
        DirFd, Name, 0, [&Scanner](std::string_view Chunk) { return Scanner.Take(Chunk); });
    if (error == 0) {
        return PageReadResult::Read;
    }
    Reason = std::strerror(error);
    return error == ENOENT ? PageReadResult::Gone : PageReadResult::Failed;
}

} // namespace

PageReadResult ReadPage(const std::string& Path, PageFacts& Facts, std::string& Reason) {
    return ReadPageAt(AT_FDCWD, Path, Facts, Reason);
}

PageReadResult ReadPageAt(int DirFd, const std::string& Name, PageFacts& Facts,
                          std::string& Reason) {
    try {
        PageScanner scanner(false);
        const PageReadResult result = ScanFile(DirFd, Name, scanner, Reason);
        if (result == PageReadResult::Read) {
            scanner.Finish(Facts);
        }
        return result;
    } catch (const std::bad_alloc&) {
        Reason = std::strerror(ENOMEM);
        return PageReadResult::Failed;
    }
}

bool IsGeneratedIndexPage(const std::string& Path) {
    return IsGeneratedIndexPageAt(AT_FDCWD, Path);
}

bool IsGeneratedIndexPageAt(int DirFd, const std::string& Name) {
    PageScanner scanner(true);
    std::string reason;
    return ScanFile(DirFd, Name, scanner, reason) == PageReadResult::Read && scanner.Generated();
}
