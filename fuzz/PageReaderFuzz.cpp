// The page reader with its title and kind: any bytes as a page, read through a memory file,
// once in whole reads and once in short reads that put read borders everywhere. Both must give
// what the line rules give when the page's text is taken whole, line by line: its bytes, or
// for a page in UTF-16 or ISO-2022-JP, what they decode to. Read with what it says too, the
// page gives the same row, and a text that is UTF-8, bounded and the same whatever the borders.
#include "base/Messages.h"
#include "base/Text.h"
#include "page/CharsetConverter.h"
#include "page/GeneratedPage.h"
#include "page/LineRules.h"
#include "page/PageCharset.h"
#include "page/PageReader.h"
#include "page/PageTextReader.h"
#include "page/Utf8Text.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace sarnaby::page;
namespace Msg = sarnaby::base::Msg;
using sarnaby::base::GetMsg, sarnaby::base::UpperAZ;
using sarnaby::platform::Fs, sarnaby::platform::RestoreFileSystemCalls;

namespace {

// One regular file for every input, as a page is: a name under /proc/self/fd would be a link,
// which an index page of ours never is. It is removed when the fuzzer ends.
class PageFile {
  public:
    PageFile() {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") +
                "/PageReaderFuzz-XXXXXX.htm";
        fd_ = ::mkostemps(path_.data(), 4, O_CLOEXEC);
    }
    ~PageFile() {
        if (fd_ >= 0) {
            ::close(fd_);
            ::unlink(path_.c_str());
        }
    }
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;
};

const std::string& PagePath(int& fd) {
    static const PageFile file;
    fd = file.Fd();
    return file.Path();
}

std::size_t ShortReadSize = 1;
ssize_t ShortRead(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, std::min(size, ShortReadSize));
}

// Kept from input to input, as a reading thread keeps its own from page to page.
PageReaderScratch& Scratch() {
    static PageReaderScratch scratch;
    return scratch;
}

PageRead Read(const std::string& path, WithText text = WithText::No) {
    PageRead read = ReadPageAt(Scratch(), AT_FDCWD, path, nullptr, text);
    if (read.Result != PageReadResult::Read) {
        __builtin_trap();
    }
    return read;
}

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// What the page gives by the line rules, taken whole: the kind, whether it is generated, and
// the title's bytes after its leading blanks (LF dropped), which the reader keeps whole up to
// 4096 of them.
struct Expected {
    PageKind Kind = PageKind::Text;
    bool Generated = false;
    std::string TitleBytes;
};

PageKind KindOf(const std::vector<std::string>& upperLines) {
    PageKind kind = PageKind::Text;
    for (const std::string& line : upperLines) {
        if (line.find("<FORM") != std::string::npos) {
            return PageKind::Form;
        }
        if (line.find("<IMG") != std::string::npos) {
            if (line.find("JPG") != std::string::npos) {
                return PageKind::Jpeg;
            }
            if (line.find("GIF") != std::string::npos) {
                return PageKind::Gif;
            }
            kind = PageKind::Picture;
        }
    }
    return kind;
}

std::string TitleBytesOf(const std::vector<std::string>& lines,
                         const std::vector<std::string>& upperLines) {
    std::string title;
    bool collecting = false;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::size_t from = 0;
        if (!collecting) {
            const std::size_t tag = upperLines[n].find("<TITLE>");
            if (tag == std::string::npos) {
                continue;
            }
            collecting = true;
            from = tag + 7;
        }
        const std::size_t end = lines[n].find('<', from);
        title += lines[n].substr(from, end == std::string::npos ? end : end - from);
        if (end != std::string::npos) {
            break;
        }
    }
    std::erase(title, LineFeed);
    const auto first =
        std::find_if(title.begin(), title.end(), [](char c) { return !IsBlank(c) || c == '\x1b'; });
    return std::string(first, title.end());
}

// Line 2 of an index page of ours: "<! Date: ", a date of at most 256 bytes without '>' or
// control characters, and "Created by Sarnaby>", nothing more.
bool IsOurMarkerLine(const std::string& line) {
    const std::string start = "<! Date: ";
    const std::string end = "Created by Sarnaby>";
    if (line.size() < start.size() + end.size() || line.compare(0, start.size(), start) != 0 ||
        line.compare(line.size() - end.size(), end.size(), end) != 0) {
        return false;
    }
    const std::string date = line.substr(start.size(), line.size() - start.size() - end.size());
    return date.size() <= 256 && std::all_of(date.begin(), date.end(), [](char c) {
               return c != '>' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
           });
}

Expected ExpectedFacts(std::string_view page, bool decoded) {
    std::vector<std::string> lines;
    std::vector<std::string> upperLines;
    CutLines(page, MaxPageLines, [&](std::string_view line) {
        lines.emplace_back(line);
        std::string upper(line);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return UpperAZ(c); });
        upperLines.push_back(std::move(upper));
    });
    Expected expected;
    // The classic pair of first lines, or the modern one exactly.
    expected.Generated =
        !decoded && lines.size() >= 2 &&
        ((lines[0] == "<HTML>" && IsOurMarkerLine(lines[1])) ||
         (lines[0] == "<!DOCTYPE html>" && lines[1] == "<!-- Created by Sarnaby -->"));
    expected.Kind = KindOf(upperLines);
    expected.TitleBytes = TitleBytesOf(lines, upperLines);
    return expected;
}

std::string TrimmedEnd(std::string text) {
    while (!text.empty() && IsBlank(text.back())) {
        text.pop_back();
    }
    return text;
}

// The text in which the reader looks for tags, and the charset of the title bytes it finds.
struct DecodedPage {
    std::string Text;
    std::optional<std::string_view> TitleCharset;
    bool Decoded = false;
};

DecodedPage TextOf(std::string_view page) {
    // The charset is looked for in the first 1024 bytes of the page, up to a Ctrl-Z.
    const std::optional<std::string_view> charset =
        DetectPageCharset(page.substr(0, page.find(EndOfFile)).substr(0, 1024));
    const bool utf16 = charset == EncodingName::Utf16Le || charset == EncodingName::Utf16Be;
    if (utf16 || charset == EncodingName::Iso2022Jp) {
        Utf8StreamConverter converter(EncodingOfLabel(*charset)->IconvName, utf16 ? 2 : 1);
        DecodedPage decoded{"", EncodingName::Utf8, true};
        converter.Convert(page.substr(utf16 ? 2 : 0), decoded.Text);
        converter.Finish(decoded.Text);
        return decoded;
    }
    if (charset == EncodingName::Replacement) {
        return {std::string(ReplacementCharacter), EncodingName::Utf8, true};
    }
    return {std::string(page), charset, false};
}

void CheckAgainstLineRules(const PageRead& read, const DecodedPage& text) {
    const Expected expected = ExpectedFacts(text.Text, text.Decoded);
    if (read.Generated != expected.Generated) {
        __builtin_trap();
    }
    if (read.Generated) {
        return; // title and kind of a generated page mean nothing
    }
    if (read.Record.ClassicKind != expected.Kind) {
        __builtin_trap();
    }
    if (expected.TitleBytes.size() <= 4096) {
        std::string title =
            TrimmedEnd(DecodeTitle(expected.TitleBytes, text.TitleCharset, Scratch().Converters));
        title.erase(0, std::find_if(title.begin(), title.end(), [](char c) {
                           return !IsBlank(c);
                       }) - title.begin());
        title = std::string(CutToCodePoints(title, MaxTitleLength));
        if (ClassicTitle(read.Record) != (title.empty() ? GetMsg(Msg::NoTitle) : title)) {
            __builtin_trap();
        }
    }
}

// Lines of UTF-8, each ended.
bool AreLines(const std::string& Text) {
    return IsValidUtf8(Text) && (Text.empty() || Text.back() == '\n');
}

// What the page says: its row as without the text, its text bounded, lines of UTF-8, the same
// in pieces; none for a redirect or a page of ours.
void CheckText(const PageRead& withText, const PageRead& inPieces, const PageRead& without) {
    PageRecord row = withText.Record;
    const PageText said = std::exchange(row.Text, PageText{});
    const bool saysNothing = withText.Generated || !row.RedirectTarget.empty();
    if (withText.Generated != without.Generated || (!without.Generated && row != without.Record) ||
        inPieces.Record != withText.Record || (saysNothing && said != PageText{}) ||
        !AreLines(said.Headings) || !AreLines(said.Body) ||
        said.Headings.size() + said.Body.size() > MaxPageTextBytes ||
        !IsValidUtf8(said.Description) || said.Description.find('\n') != std::string::npos ||
        CutToCodePoints(said.Description, MaxDescriptionLength).size() != said.Description.size()) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = -1;
    const std::string& path = PagePath(fd);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        return 0;
    }
    const PageRead whole = Read(path);
    ShortReadSize = 1 + size % 23;
    Fs().Read = ShortRead;
    const PageRead pieces = Read(path);
    const bool generatedInPieces = IsGeneratedIndexPage(path);
    const PageRead saidInPieces = Read(path, WithText::Yes);
    RestoreFileSystemCalls();
    CheckText(Read(path, WithText::Yes), saidInPieces, whole);

    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const DecodedPage text = TextOf(page);
    // A title is never empty, holds no '<' and no line break, is UTF-8 and is kept in bounded
    // memory, and so are its lines; its kind, like its classic one, is the same whatever the
    // borders of the reads and with or without the text (CheckText); the language
    // and the redirect target are UTF-8 and bounded too, and all three are the same whatever
    // the borders of the reads. Index pages are told alike from the bytes alone, whatever the
    // text the reader saw.
    const PageRecord& record = whole.Record;
    if (record.Title.empty() || record.Title.find('<') != std::string::npos ||
        record.Title.find('\n') != std::string::npos || !IsValidUtf8(record.Title) ||
        record.Title.size() > 4 * 4096 || !IsValidUtf8(record.TitleLines) ||
        record.TitleLines.size() > 5 * 4096 || !KindOfLetter(KindLetter(record.ClassicKind)) ||
        !IsValidUtf8(record.Language) || record.Language.size() > 4 * MaxLanguageLength ||
        !IsValidUtf8(record.RedirectTarget) ||
        record.RedirectTarget.size() > 4 * MaxRedirectLength ||
        !KindOfLetter(KindLetter(record.Kind)) || IsGeneratedIndexPage(path) != whole.Generated ||
        IsGeneratedIndexText(page) != whole.Generated) {
        __builtin_trap();
    }
    if (pieces.Generated != whole.Generated || generatedInPieces != whole.Generated ||
        (!whole.Generated && pieces.Record != record)) {
        __builtin_trap();
    }
    CheckAgainstLineRules(whole, text);
    return 0;
}
