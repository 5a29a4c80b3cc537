#include "page/PageReader.h"

#include "base/Failure.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "page/GeneratedPage.h"
#include "page/LineRules.h"
#include "page/PageCharset.h"
#include "page/PageDecoder.h"
#include "page/PageHead.h"
#include "page/PageTextReader.h"
#include "page/Utf8Text.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <new>
#include <optional>
#include <utility>

namespace sarnaby::page {

namespace Msg = base::Msg;
using base::FindIgnoringCase, base::GetMsg, base::StartsWithIgnoringCase, base::SystemReason;

namespace {

// The title bytes kept after its leading blanks: more than 200 characters of any charset.
constexpr std::size_t TitleByteBudget = 4096;

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

bool ContainsIgnoringCase(std::string_view Text, std::string_view Needle) {
    return FindIgnoringCase(Text, Needle) != std::string_view::npos;
}

// The carriage returns in Text, summed a byte wide in blocks short enough not to overflow, which
// compilers turn into vector code.
std::size_t CountLineEnds(std::string_view Text) {
    constexpr std::size_t Block = 255;
    std::size_t total = 0;
    while (!Text.empty()) {
        const std::string_view block = Text.substr(0, Block);
        unsigned char sum = 0;
        for (const char c : block) {
            sum = static_cast<unsigned char>(sum + (c == CarriageReturn ? 1 : 0));
        }
        total += sum;
        Text.remove_prefix(block.size());
    }
    return total;
}

// The tags that decide a row, each beginning with '<'.
constexpr std::string_view TitleTag = "<TITLE>";
constexpr std::string_view FormTag = "<FORM";
constexpr std::string_view PictureTag = "<IMG";
constexpr std::string_view JpegName = "JPG";
constexpr std::string_view GifName = "GIF";
// The end of a line that a read cut off is kept for the next read, so a text split between
// two reads is still found: one byte less than the longest text looked for.
constexpr std::size_t LineTailLength = TitleTag.size() - 1;
static_assert(TitleTag.size() >= FormTag.size() && TitleTag.size() >= PictureTag.size());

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

// The first match of Needle (letter case ignored) that begins in the first TailSize bytes of Joined
// (the kept end of a line) and ends after them (in the bytes of the next read); npos when there is
// none.
std::size_t SplitMatch(std::string_view Joined, std::size_t TailSize, std::string_view Needle) {
    const std::size_t first = TailSize >= Needle.size() ? TailSize - Needle.size() + 1 : 0;
    for (std::size_t at = first; at < TailSize; ++at) {
        const std::string_view rest = Joined.substr(at);
        if (StartsWithIgnoringCase(rest, Needle)) {
            return at;
        }
    }
    return std::string_view::npos;
}

// Takes the bytes of a page as they are read and finds, by the line rules, its title and kind,
// and gives its first two lines to the test of whether it is a generated index page. A line is
// looked at from one '<' to the next, as every text that decides something but the picture
// names begins with one; the end of a line that a read cut off is kept, so a text split between
// two reads is found as well.
class PageScanner {
  public:
    // The next bytes of the file. False once nothing further can change what is found.
    bool Take(std::string_view Bytes) {
        const std::size_t endOfText = Bytes.find(EndOfFile);
        Bytes = Bytes.substr(0, endOfText);
        headTaken_ = std::min(headTaken_ + Bytes.size(), CharsetDeclarationReach);
        pageHead_.Take(Bytes);
        if (afterCarriageReturn_ && !Bytes.empty()) {
            afterCarriageReturn_ = false;
            Bytes.remove_prefix(Bytes.front() == LineFeed ? 1 : 0);
        }
        while (!Bytes.empty() && !textEnded_ && !Done()) {
            std::size_t lineEnd = LinesWithoutTags(Bytes);
            if (lineEnd == std::string_view::npos) {
                lineEnd = Bytes.find(CarriageReturn);
                const bool cutOff = lineEnd == std::string_view::npos;
                TakeLinePiece(Bytes.substr(0, lineEnd), cutOff);
                if (cutOff) {
                    break;
                }
                EndLine();
            }
            Bytes.remove_prefix(lineEnd + 1);
            afterCarriageReturn_ = Bytes.empty();
            Bytes.remove_prefix(!Bytes.empty() && Bytes.front() == LineFeed ? 1 : 0);
        }
        textEnded_ = textEnded_ || endOfText != std::string_view::npos;
        return !textEnded_ && !Done();
    }

    bool Generated() const { return generated_.Result() == Answer::Yes; }

    // A page whose text had to be decoded is never one of ours.
    void RuleOutGenerated() { generated_.RuleOut(); }

    // The title and kind found, once the file has ended or Take said enough; Generated() then
    // holds its final answer. TitleCharset: that of the bytes taken, as DecodeTitle takes it.
    void Finish(PageRecord& Record, std::optional<std::string_view> TitleCharset,
                ConverterCache& Converters) {
        if (line_ <= MaxPageLines) {
            EndLine(); // the last line needs no line end
        }
        Record.ClassicKind = kind_;
        pageHead_.Finish(Record, TitleCharset, Converters);
        std::optional<std::string_view> charset = TitleCharset;
        if (titleOverBudget_ != OverBudget::None) {
            // A title of more bytes than were kept is judged by all its bytes.
            title_.resize(title_.size() - CutCharacterLength(title_));
            charset = TitleCharset.value_or(titleUtf8_.Valid() ? EncodingName::Utf8
                                                               : EncodingName::Windows1252);
        }
        std::string title = DecodeTitle(title_, charset, Converters);
        if (title_.find(LineFeed) != std::string::npos) {
            // A character that a line break splits is one when the lines are joined, as they
            // always were: then the title keeps no line break.
            std::string joinedBytes = title_;
            std::erase(joinedBytes, LineFeed);
            std::string joined = DecodeTitle(joinedBytes, charset, Converters);
            if (std::string lines = title; std::erase(lines, LineFeed) > 0 && lines != joined) {
                title = std::move(joined);
            }
        }
        SetTitle(Record, Trimmed(title, titleOverBudget_ != OverBudget::Text));
        if (Record.Title.empty()) {
            Record.Title = GetMsg(Msg::NoTitle);
        }
    }

  private:
    using Answer = GeneratedPageLines::Answer;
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

    bool RowKnown() const { return titleState_ == TitleState::Ended && kindDecided_; }

    // The decoder chooses the charset from the first bytes: they are all taken.
    bool Done() const {
        const Answer generated = generated_.Result();
        if (generated == Answer::Yes) {
            return true;
        }
        return generated == Answer::No && RowKnown() && headTaken_ >= CharsetDeclarationReach &&
               pageHead_.Ended();
    }

    // Once lines 1 and 2 are known and no title is being collected, a line without '<' can
    // only count: the current line and those after it up to the line of the next '<' are taken
    // at once, their ends counted. The position of the last line end taken; npos when the
    // current line holds the next '<' (or the generated page question is still open).
    std::size_t LinesWithoutTags(std::string_view Bytes) {
        if (generated_.Result() != Answer::No || titleState_ == TitleState::Collecting) {
            return std::string_view::npos;
        }
        const std::string_view untagged = Bytes.substr(0, Bytes.find('<'));
        const std::size_t firstEnd = untagged.find(CarriageReturn);
        if (firstEnd == std::string_view::npos) {
            return firstEnd;
        }
        TakeLinePiece(untagged.substr(0, firstEnd), false);
        EndLine();
        if (titleState_ == TitleState::Collecting) {
            return firstEnd; // a title split between reads began on that line
        }
        const std::size_t lastEnd = untagged.rfind(CarriageReturn);
        line_ += static_cast<int>(CountLineEnds(untagged.substr(firstEnd + 1, lastEnd - firstEnd)));
        textEnded_ = line_ > MaxPageLines;
        return lastEnd;
    }

    // Piece is a line, or the part of one that a read holds; CutOff when the line goes on in
    // the next read.
    void TakeLinePiece(std::string_view Piece, bool CutOff) {
        if (!tail_.empty()) {
            TakeSplitTexts(Piece);
        }
        generated_.TakeLinePiece(Piece);
        if (generated_.Result() != Answer::Yes) {
            TakeTags(Piece);
            if (!kindDecided_ && (picture_ || CutOff)) {
                // A picture line's names may lie anywhere on it, also before the picture tag.
                jpeg_ = jpeg_ || ContainsIgnoringCase(Piece, JpegName);
                gif_ = gif_ || ContainsIgnoringCase(Piece, GifName);
            }
        }
        KeepTail(CutOff ? Piece : std::string_view{});
    }

    void KeepTail(std::string_view Piece) {
        if (Piece.size() >= LineTailLength) {
            tail_.assign(Piece.substr(Piece.size() - LineTailLength));
        } else if (Piece.empty()) {
            tail_.clear();
        } else {
            tail_ += Piece;
            tail_.erase(0, tail_.size() - std::min(tail_.size(), LineTailLength));
        }
    }

    // The texts that begin in the kept end of the line and end in Piece.
    void TakeSplitTexts(std::string_view Piece) {
        const std::string joined = tail_ + std::string(Piece.substr(0, LineTailLength));
        const std::size_t split = tail_.size();
        const auto found = [&](std::string_view Needle) {
            return SplitMatch(joined, split, Needle);
        };
        if (titleState_ == TitleState::Searching) {
            if (const std::size_t at = found(TitleTag); at != std::string_view::npos) {
                titleState_ = TitleState::Collecting;
                titleFrom_ = at + TitleTag.size() - split;
            }
        }
        if (!kindDecided_) {
            if (found(FormTag) != std::string_view::npos) {
                Decide(PageKind::Form);
            }
            picture_ = picture_ || found(PictureTag) != std::string_view::npos;
            jpeg_ = jpeg_ || found(JpegName) != std::string_view::npos;
            gif_ = gif_ || found(GifName) != std::string_view::npos;
        }
    }

    // From one '<' to the next: the title ends at the first after its tag, and a form or a
    // picture tag may begin at any.
    void TakeTags(std::string_view Piece) {
        std::size_t titleFrom = std::exchange(titleFrom_, 0);
        for (std::size_t at = Piece.find('<'); at != std::string_view::npos && !RowKnown();
             at = Piece.find('<', at + 1)) {
            const std::string_view tag = Piece.substr(at);
            if (titleState_ == TitleState::Collecting) {
                AppendTitle(Piece.substr(titleFrom, at - titleFrom));
                titleState_ = TitleState::Ended;
            } else if (titleState_ == TitleState::Searching &&
                       StartsWithIgnoringCase(tag, TitleTag)) {
                titleState_ = TitleState::Collecting;
                titleFrom = at + TitleTag.size();
            }
            if (!kindDecided_) {
                if (StartsWithIgnoringCase(tag, FormTag)) {
                    Decide(PageKind::Form);
                }
                picture_ = picture_ || StartsWithIgnoringCase(tag, PictureTag);
            }
        }
        if (titleState_ == TitleState::Collecting) {
            AppendTitle(Piece.substr(titleFrom)); // the title goes on past this piece
        }
    }

    // Each line feed inside a line is a line break, as a line end is.
    void AppendTitle(std::string_view Bytes) {
        while (!Bytes.empty()) {
            const std::size_t lineFeed = Bytes.find(LineFeed);
            AppendTitleRun(Bytes.substr(0, lineFeed));
            if (lineFeed == std::string_view::npos) {
                break;
            }
            BreakTitleLine();
            Bytes.remove_prefix(lineFeed + 1);
        }
    }

    // A line break is kept as a line feed, which every charset the title is decoded from keeps
    // as it is; none before the title's first text, none past its budget.
    void BreakTitleLine() {
        if (!title_.empty() && titleBytes_ < TitleByteBudget) {
            title_ += LineFeed;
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
        const std::size_t kept = std::min(Run.size(), TitleByteBudget - titleBytes_);
        title_ += Run.substr(0, kept);
        titleBytes_ += kept;
        Run.remove_prefix(kept);
        if (!Run.empty() && titleOverBudget_ != OverBudget::Text) {
            titleOverBudget_ = std::all_of(Run.begin(), Run.end(), IsBlank) ? OverBudget::Blanks
                                                                            : OverBudget::Text;
        }
    }

    void Decide(PageKind Kind) {
        kind_ = Kind;
        kindDecided_ = true;
    }

    void EndLine() {
        generated_.EndLine();
        if (titleState_ == TitleState::Collecting) {
            BreakTitleLine();
        }
        if (!kindDecided_ && picture_) {
            if (jpeg_) {
                Decide(PageKind::Jpeg);
            } else if (gif_) {
                Decide(PageKind::Gif);
            } else {
                kind_ = PageKind::Picture;
            }
        }
        picture_ = jpeg_ = gif_ = false;
        tail_.clear();
        textEnded_ = ++line_ > MaxPageLines;
    }

    int line_ = 1;
    bool afterCarriageReturn_ = false;
    bool textEnded_ = false;    // by Ctrl-Z or after the last line that counts
    std::size_t headTaken_ = 0; // of the first bytes, where a charset may be declared
    PageHead pageHead_;         // the language and the redirect target
    std::string tail_;          // the end of the current line, when a read cut it off

    GeneratedPageLines generated_;

    TitleState titleState_ = TitleState::Searching;
    std::size_t titleFrom_ = 0;  // where the title begins in the next piece, its tag split
    std::string title_;          // its line breaks each a line feed
    std::size_t titleBytes_ = 0; // of title_, those of its text
    OverBudget titleOverBudget_ = OverBudget::None;
    Utf8Check titleUtf8_;

    PageKind kind_ = PageKind::Text;
    bool kindDecided_ = false;
    // What the current line holds so far: a picture tag, and the two picture names.
    bool picture_ = false;
    bool jpeg_ = false;
    bool gif_ = false;
};

// Feeds the regular file Name in the directory DirFd (a path when AT_FDCWD) to Take in chunks
// read into Buffer until it has ended or Take returns false.
PageReadResult ScanFile(platform::ReadBuffer& Buffer, int DirFd, const std::string& Name,
                        const std::function<bool(std::string_view Chunk)>& Take,
                        std::string& Reason, struct stat* Info) {
    const int error = platform::ReadFileChunksAt(DirFd, Name, 0, Buffer.Bytes(), Take, Info);
    if (error == 0) {
        return PageReadResult::Read;
    }
    Reason = SystemReason(error);
    return error == ENOENT ? PageReadResult::Gone : PageReadResult::Failed;
}

// The same with the page's text for Scanner (see PageDecoder); Decoder is then finished. Info
// receives the page's status.
PageReadResult ScanPage(platform::ReadBuffer& Buffer, int DirFd, const std::string& Name,
                        PageDecoder& Decoder, std::string& Reason, struct stat& Info) {
    // The file's size is known before the first read: a page read whole in it need not wait
    // for a read at its end before its charset is chosen. One reference captured: the callback fits
    // in std::function without an allocation per page.
    struct Progress {
        PageDecoder& Decoder;
        const struct stat& Info;
        std::size_t Taken = 0;
    } progress{Decoder, Info};
    const PageReadResult result = ScanFile(
        Buffer, DirFd, Name,
        [&progress](std::string_view Chunk) {
            progress.Taken += Chunk.size();
            const auto size = static_cast<std::size_t>(progress.Info.st_size);
            return progress.Decoder.Take(Chunk, size > 0 && progress.Taken >= size);
        },
        Reason, &Info);
    if (result == PageReadResult::Read) {
        Decoder.Finish();
    }
    return result;
}

// The kind of a page whose reading let go of text its kind needs: read again, parsed as it
// comes. Read receives the result of reading it again.
PageKind ReadKindAgain(PageReaderScratch& Scratch, int DirFd, const std::string& Name,
                       PageRead& Read) {
    PageTextReader reader(TextKept::ForKind, KindReading::Parsing);
    PageDecoder decoder([&reader](std::string_view Piece) { return reader.Take(Piece); });
    struct stat info {};
    Read.Result = ScanPage(Scratch.Buffer, DirFd, Name, decoder, Read.Reason, info);
    return reader.Kind(decoder.TitleCharset(), Scratch.Converters);
}

} // namespace

PageRead ReadPageAt(PageReaderScratch& Scratch, int DirFd, const std::string& Name,
                    struct stat* Info, WithText Text) {
    PageRead read;
    try {
        PageScanner scanner;
        // The text's reader also tells the page's kind.
        PageTextReader textReader(Text == WithText::Yes ? TextKept::All : TextKept::ForKind);
        bool rowOpen = true;
        bool textOpen = true;
        struct stat status {};
        struct stat& info = Info != nullptr ? *Info : status;
        PageDecoder decoder([&](std::string_view Piece) {
            if (!decoder.PassesBytesAsTheyAre()) {
                scanner.RuleOutGenerated();
            } else if (info.st_size > 0) {
                textReader.ExpectLength(static_cast<std::size_t>(info.st_size));
            }
            rowOpen = rowOpen && scanner.Take(Piece);
            // A page of ours says nothing worth searching.
            textOpen = textOpen && !scanner.Generated() && textReader.Take(Piece);
            return rowOpen || textOpen;
        });
        read.Result = ScanPage(Scratch.Buffer, DirFd, Name, decoder, read.Reason, info);
        if (read.Result == PageReadResult::Read) {
            scanner.Finish(read.Record, decoder.TitleCharset(), Scratch.Converters);
            read.Generated = scanner.Generated();
            read.Record.Kind = textReader.Kind(decoder.TitleCharset(), Scratch.Converters);
            if (textReader.MustReadAgain() && !read.Generated) {
                read.Record.Kind = ReadKindAgain(Scratch, DirFd, Name, read);
            }
            if (Text == WithText::Yes && !read.Generated && read.Record.RedirectTarget.empty()) {
                read.Record.Text = textReader.Finish(decoder.TitleCharset(), Scratch.Converters);
            }
        }
    } catch (const std::bad_alloc&) {
        read.Result = PageReadResult::Failed;
        read.Reason = SystemReason(ENOMEM);
    }
    return read;
}

} // namespace sarnaby::page
