/*
 * Exercises ReadPageAt, which reads a page file into a record of title, kinds, language, redirect
 * target and, when asked, text, and IsGeneratedIndexPage, which tells the program's own index
 * pages from others. The fixture writes a case to a file and reads it back with one shared
 * scratch. To split, count or refuse file calls, tests put the functions below into the table that
 * Fs() returns. Many cases run again in reads of a few bytes, because a result must not depend on
 * where a read ends. ClassicTitle and ClassicKind follow older, line-based rules and are checked
 * beside the newer Title and Kind.
 */
#include "page/PageReader.h"
#include "base/Messages.h"
#include "page/GeneratedPage.h"
#include "page/PageTextReader.h"
#include "platform/FileSystem.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempTree.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <new>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace sarnaby::page;
using sarnaby::platform::Fs, sarnaby::platform::RestoreFileSystemCalls;
using sarnaby::test::RecordingFrontEnd, sarnaby::test::TempTree;

namespace {

// The count is global because a replaced read gets only the arguments of read itself. It adds up
// over pages, so a test sets it to zero before a read that it measures.
std::size_t BytesRead = 0;
ssize_t CountingRead(int fd, void* buffer, size_t size) {
    const ssize_t got = ::read(fd, buffer, size);
    // What counts is the number of bytes delivered, not the size asked for. A failed read returns
    // -1 and must add nothing: cast to an unsigned type, it would become a huge number.
    BytesRead += got > 0 ? static_cast<std::size_t>(got) : 0;
    return got;
}

// The most that ShortRead gives in one call. It must not be 0 while ShortRead is installed, since
// a read of 0 bytes means the end of the file. In the tests' loops 0 stands for whole reads, and
// ShortRead is then left out.
std::size_t ShortReadSize = 1;
ssize_t ShortRead(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, std::min(size, ShortReadSize));
}

// UTF-16 of Text, each unit in the byte order asked for, led by its byte-order mark.
std::string Utf16Page(std::u16string_view Text, bool BigEndian) {
    std::string bytes = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // For U+00E9 the bytes are 00 E9 in big-endian order and E9 00 in little-endian order.
    for (const char16_t unit : Text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += BigEndian ? high : low;
        bytes += BigEndian ? low : high;
    }
    return bytes;
}

int RefusedOpen(const char*, int, mode_t) {
    // The reader's Reason is expected to be the system's text for this error, so errno must be set
    // as the real call would set it.
    errno = EACCES;
    return -1;
}

// What the reading loop meets when a page is too large to hold in memory.
ssize_t ExhaustedMemoryRead(int, void*, size_t) {
    // The exception leaves the read call when the file is already open, so the reader has a
    // descriptor to close on its way out.
    throw std::bad_alloc();
}

// Reads that give one byte at a time: every text is split between reads somewhere.
ssize_t OneByteRead(int fd, void* buffer, size_t) {
    return ::read(fd, buffer, 1);
}

int ClosedDescriptors = 0;
// The descriptor is really closed as well as counted, so the test itself leaks nothing.
int CountingClose(int fd) {
    ++ClosedDescriptors;
    return ::close(fd);
}

class PageReaderTest : public ::testing::Test {
  protected:
    // The page's record; Generated, when given, receives whether it is an index page of ours.
    PageRecord Read(const std::string& content, bool* Generated = nullptr) {
        PageRead read = ReadPageAt(scratch, AT_FDCWD, tree.WriteFile("p.htm", content));
        // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest can only be used in
        // functions that return void. After a failed read the caller still gets a record, and its
        // own checks go on.
        EXPECT_EQ(read.Result, PageReadResult::Read) << read.Reason;
        if (Generated != nullptr) {
            *Generated = read.Generated;
        }
        // The record is a member of a local object, which a plain return would copy; std::move
        // lets it be moved out.
        return std::move(read.Record);
    }
    // A page, the title and kind it gives by the classic rules, and what the case shows.
    struct PageCase {
        const char* name;
        std::string content;
        std::string title;
        char kind; // its letter
    };
    void ExpectFacts(std::span<const PageCase> Cases, const std::string& When = "") {
        for (const PageCase& c : Cases) {
            // Starts as true so that the last check fails unless the read really sets it to false.
            bool generated = true;
            const PageRecord record = Read(c.content, &generated);
            EXPECT_EQ(ClassicTitle(record), c.title) << c.name << When;
            EXPECT_EQ(KindLetter(record.ClassicKind), c.kind) << c.name << When;
            EXPECT_FALSE(generated) << c.name << When;
        }
    }
    // What the page says, read with its text.
    PageRead ReadWithText(const std::string& content) {
        // Returns the whole PageRead and not just the record, so that a test can also look at
        // Generated.
        PageRead read =
            ReadPageAt(scratch, AT_FDCWD, tree.WriteFile("p.htm", content), nullptr, WithText::Yes);
        EXPECT_EQ(read.Result, PageReadResult::Read) << read.Reason;
        return read;
    }
    // The title and the kind as the classic rules give them.
    std::string TitleOf(const std::string& content) { return ClassicTitle(Read(content)); }
    char TypeOf(const std::string& content) { return KindLetter(Read(content).ClassicKind); }
    bool IsGenerated(const std::string& content) {
        bool generated = false;
        Read(content, &generated);
        return generated;
    }

    // Expected to stay without errors: failures come back in Result and Reason.
    RecordingFrontEnd frontEnd;
    TempTree tree;
    // A page and the kind it shows.
    struct KindCase {
        const char* name;
        std::string content;
        PageKind kind;
    };

    // Each case's kind, read with the text and without it, in whole reads and in reads of
    // ShortSize bytes.
    void ExpectKinds(const std::vector<KindCase>& Cases, std::size_t ShortSize) {
        // A case is read four times: in two read sizes, each with and without the text. ShortRead
        // is still installed when the method returns.
        for (const std::size_t readSize : {std::size_t{0}, ShortSize}) {
            ShortReadSize = readSize;
            Fs().Read = readSize == 0 ? ::read : ShortRead;
            for (const auto& c : Cases) {
                for (const WithText with : {WithText::No, WithText::Yes}) {
                    const PageRead read = ReadPageAt(
                        scratch, AT_FDCWD, tree.WriteFile("p.htm", c.content), nullptr, with);
                    EXPECT_EQ(read.Record.Kind, c.kind)
                        << c.name << ", reads of " << readSize
                        << (with == WithText::Yes ? ", with the text" : "");
                }
            }
        }
    }

    // Shared by the reads of one test, so that anything a page leaves behind would show in the
    // next. GoogleTest makes a new fixture for each test, so nothing is carried from one test to
    // another.
    PageReaderScratch scratch;
};

} // namespace

TEST_F(PageReaderTest, TheLineRulesHold) {
    // A CR ends a line, alone or with an LF after it, while an LF alone stays inside the line.
    // That is why "<img\nsrc=x.jpg>" is a 'J', but with a CR in the same place the .jpg falls on
    // the next line and leaves an 'I'. The last row gives its lengths because a NUL would end the
    // string early: 7 bytes of tag, 5 of title and 8 of end tag make 20.
    const PageCase cases[] = {
        {"CR LF line ends", "<title>a\r\nb</title>\r\n<img src=x.gif>", "ab", 'G'},
        {"CR only", "<title>a\rb\rc<\r<img\rsrc=x.jpg>", "abc", 'I'},
        {"LF only stays in the line", "<img\nsrc=x.jpg>\n<title>\na\nb\n<", "ab", 'J'},
        {"tag split by a line end", "<TI\r\nTLE>x</TITLE>", "No title", 'T'},
        {"tag split by a line feed", "<TI\nTLE>x</TITLE>", "No title", 'T'},
        {"Ctrl-Z ends the text", "<title>a\x1a b</title>\r\n<form>", "a", 'T'},
        {"Ctrl-Z first", "\x1a<title>a</title>", "No title", 'T'},
        {"Ctrl-Z ends a picture line", "<img src=x.gif\x1a.jpg", "No title", 'G'},
        {"empty page", "", "No title", 'T'},
        {"bytes kept", std::string("<title>\xe4\0\t x</title>", 20),
         std::string("\xc3\xa4\0\t x", 6), 'T'},
    };
    ExpectFacts(cases);
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(PageReaderTest, AGeneratedPageStartsWithHtmlAndHasTheMarkerOnLineTwo) {
    const struct {
        const char* content;
        bool generated;
    } cases[] = {
        {"<HTML>\r\n<! Date: 01/01/00Created by Sarnaby>\r\n<HEAD>\r\n", true},
        {"<HTML>\r<! Date: 16.12.2026Created by Sarnaby>", true},
        {"<HTML>\r\n<! Date: Created by Sarnaby>\r\n", true},
        // Only that exact line 2 makes a page ours: a page that quotes the marker is a page.
        {"<HTML>\r\n<P>This page was NOT Created by Sarnaby; my notes.</P>\r\n", false},
        {"<HTML>\rxx Created by Sarnaby", false},
        {"<HTML>\r\nCreated by Sarnaby>\r\n", false},
        {"<HTML>\r\n<! Date: 01/01/00Created by Sarnaby> \r\n", false},
        {"<HTML>\r\n <! Date: 01/01/00Created by Sarnaby>\r\n", false},
        {"<HTML>\r\n<! Date: 01/01/00Created by Sarnaby>>\r\n", false},
        {"<HTML>\r\n<! Date: 01>01/00Created by Sarnaby>\r\n", false},
        {"<HTML>\r\n<! Date: 01/01/00\nCreated by Sarnaby>\r\n", false},
        {"<HTML>\r\n<! Date: 01/01/00Created by Sarnaby", false},
        {"<HTML>\r\n<! date: 01/01/00Created by Sarnaby>\r\n", false},
        // Written in ASCII, a page of ours never declares a charset whose text must be decoded.
        {"<HTML>\r\n<! Date: 01/01/00Created by Sarnaby>\r\n<META charset=iso-2022-jp>", false},
        {"<html>\r\nCreated by Sarnaby\r\n", false},
        {"<HTML> \r\nCreated by Sarnaby\r\n", false},
        {"<p>quoted:\r\nCreated by Sarnaby\r\n", false},
        {"Created by Sarnaby\r\nline two\r\n", false},
        {"<HTML>\r\ntwo\r\nCreated by Sarnaby\r\n", false},
        {"<HTML>\r\ncreated by sarnaby\r\n", false},
        {"<HTML>\nCreated by Sarnaby\n", false}, // LF only: a single line
        {"<HTML>", false},
        // The modern pair: an HTML5 document type and a comment with the marker, nothing more.
        {"<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n<html lang=\"en\">\r\n", true},
        {"<!DOCTYPE html>\r<!-- Created by Sarnaby -->", true},
        {"<!DOCTYPE html>\r\n<!-- Created by Sarnaby --> \r\n", false},
        {"<!DOCTYPE html>\r\n<!-- Created by Sarnaby, quoted -->\r\n", false},
        {"<!DOCTYPE html>\r\n<!-- Not Created by Sarnaby -->\r\n", false},
        {"<!doctype html>\r\n<!-- Created by Sarnaby -->\r\n", false},
        {"<!DOCTYPE html> \r\n<!-- Created by Sarnaby -->\r\n", false},
        {"<HTML>\r\n<!-- Created by Sarnaby -->\r\n", false},
        {"<!DOCTYPE html>\r\n<! Date: 01/01/00Created by Sarnaby>\r\n", false},
        {"<!DOCTYPE html>\r\n<p>Created by Sarnaby</p>\r\n", false},
        {"<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n<meta charset=iso-2022-jp>", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsGenerated(c.content), c.generated) << c.content;
        // IsGenerated has just written the content to p.htm, so this asks the second function
        // about the same file; the two must agree.
        EXPECT_EQ(IsGeneratedIndexPage(tree.Path("p.htm")), c.generated) << c.content;
    }
}

TEST_F(PageReaderTest, TheMarkerLineIsFoundWhenReadsSplitIt) {
    Fs().Read = OneByteRead;
    EXPECT_TRUE(IsGenerated("<HTML>\r\n<! Date: 01/01/00Created by Sarnaby>\r\n<HEAD>\r\n"));
    EXPECT_FALSE(IsGenerated("<HTML>\r\n<! Date: 01/01/00Created by Sarnaby>x\r\n"));
    // The first two lines fit an index page, and only the declaration after 900 blanks speaks
    // against it. The answer therefore has to wait for the declaration, even when the bytes come
    // one at a time.
    const std::string declared = "<HTML>\r\n<! Date: 01/01/00Created by Sarnaby>\r\n" +
                                 std::string(900, ' ') + "<META charset=csISO2022JP>";
    EXPECT_FALSE(IsGenerated(declared));
    EXPECT_FALSE(IsGeneratedIndexPage(tree.Path("p.htm")));
    EXPECT_FALSE(IsGenerated("<HTML>\r\n<! Date: " + std::string(5000, '1') +
                             "Created by Sarnaby>\r\n<TITLE>Long</TITLE>"));
    bool generated = true;
    // A page that merely quotes the marker is treated like any other, so its title must be found
    // although it stands right after the lines that were examined.
    const PageRecord record =
        Read("<HTML>\r\n<P>NOT Created by Sarnaby>\r\n<TITLE>Notes</TITLE>", &generated);
    EXPECT_FALSE(generated);
    EXPECT_EQ(record.Title, "Notes");
}

TEST_F(PageReaderTest, OnlyTheFirst8000LinesCount) {
    std::string lines;
    for (int line = 1; line < 8000; ++line) {
        lines += "line " + std::to_string(line) + std::string(30, 'x') + "\r\n";
    }
    EXPECT_EQ(TitleOf(lines + "<title>On 8000</title>\r\n"), "On 8000");
    EXPECT_EQ(TitleOf(lines + "<title>On 8000\r\nOn 8001</title>\r\n"), "On 8000");
    EXPECT_EQ(TitleOf(lines + "\r\n<title>On 8001</title>\r\n"), "No title");
    EXPECT_EQ(TypeOf(lines + "\r\n<form>"), 'T');
    EXPECT_EQ(TypeOf(lines + "<img src=a.png>"), 'I');
}

TEST_F(PageReaderTest, RulesHoldAcrossTheBordersOfReads) {
    // A CR LF pair split between two reads counts once: the title stays on line 8000.
    std::string lines;
    // The loop ends at 16344 bytes, which is 4086 lines of 4 bytes. The 39 letters added next put
    // the CR at offset 16383, the last byte before 16 KiB, and its LF at offset 16384, the first
    // byte after.
    while (lines.size() < 16 * 1024 - 40) {
        lines += "ab\r\n";
    }
    lines += std::string(16 * 1024 - 1 - lines.size(), 'x') + "\r\n";
    int count = 0;
    // Each line holds exactly one CR, so counting them gives the number of lines so far. The loop
    // after this one fills up to 7999.
    for (const char c : lines) {
        count += c == '\r';
    }
    for (; count < 7999; ++count) {
        lines += "cd\r\n";
    }
    EXPECT_EQ(TitleOf(lines + "<title>Last line</title>"), "Last line");
    EXPECT_EQ(TitleOf(lines + "\r\n<title>Too far</title>"), "No title");

    // Tags and titles split between reads.
    for (std::size_t before : {16 * 1024 - 3, 16 * 1024 - 1, 16 * 1024 + 2}) {
        // With 16381 blanks the border at 16 KiB comes after "<TI", with 16383 right after the
        // '<', and with 16386 the whole tag lies behind it.
        const std::string padding(before, ' ');
        EXPECT_EQ(TitleOf(padding + "<TITLE>Split</TITLE>"), "Split") << before;
        EXPECT_EQ(TitleOf(padding + "<TITLE>\r\nOver\r\n\r\nlines</TITLE>"), "Overlines") << before;
        EXPECT_EQ(TypeOf(padding + "<FORM>"), 'F') << before;
        EXPECT_EQ(TypeOf(padding + "<IMG SRC=a.JPG>"), 'J') << before;
        EXPECT_EQ(IsGenerated("<HTML>\r\n<! Date: " + padding + "Created by Sarnaby>"), false)
            << before;
        EXPECT_EQ(IsGenerated("<HTML>\r\n" + padding + "<! Date: 1/1/01Created by Sarnaby>"), false)
            << before;
    }
}

TEST_F(PageReaderTest, ReadingStopsOnceNothingCanChangeTheRow) {
    Fs().Read = CountingRead;
    // One MiB of filler with no tag and no line end in it, so it changes neither the title nor a
    // kind that is already decided.
    const std::string rest(1 << 20, 'z');
    // An early stop needs a closed title, a form that has ended, and a beginning that cannot be an
    // index page's. An open form keeps the reader going because a search field further on would
    // still take that form out of account.
    const struct {
        const char* name;
        std::string content;
        bool stopsEarly;
    } cases[] = {
        {"title and form at the top", "<title>T</title><form></form>\r\n" + rest, true},
        // Its kind needs its text, and whether a form follows.
        {"picture line decided", "<title>T</title>\r\n<img src=a.gif>\r\n" + rest, false},
        {"form not ended", "<title>T</title><form>\r\n" + rest, false},
        {"LF-only page starting like no index page", "<title>T</title>\n<form></form>\n" + rest,
         true},
        {"picture without a kind", "<title>T</title>\r\n<img src=a.png>\r\n" + rest, false},
        {"title not closed", "<form></form><title>T\r\n" + rest, false},
        {"may still be an index page", "<HTML>" + rest, false},
        {"UTF-16 page", Utf16Page(u"<title>T</title><form></form>\r\n", false) + rest, true},
    };
    for (const auto& c : cases) {
        BytesRead = 0;
        Read(c.content);
        // A page read to its end counts more bytes than the filler alone holds, so a count below
        // rest.size() proves that reading stopped early.
        EXPECT_EQ(BytesRead < rest.size(), c.stopsEarly) << c.name << ": " << BytesRead;
    }
}

TEST_F(PageReaderTest, DecidingLinesAndTitlesFarIntoThePage) {
    // Longer than 16 KiB, so the deciding tag does not arrive in the same 16 KiB as the title.
    const std::string far(20000, 'y');
    EXPECT_EQ(TypeOf("<title>T</title>\r\n" + far + "\r\n<form>"), 'F');
    // There is no line end before the picture, so one very long line must be searched as a whole.
    EXPECT_EQ(TypeOf("<title>T</title>" + far + "<img src=a.jpg>"), 'J');
    const PageRecord record = Read("<form>\r\n<title>Starts early " + far + "</title>");
    EXPECT_EQ(record.ClassicKind, PageKind::Form);
    // Only the 13 characters of "Starts early " are compared, because a title this long is cut at
    // a maximum length.
    EXPECT_EQ(record.Title.substr(0, 13), "Starts early ");
}

TEST_F(PageReaderTest, LongTitlesAreKeptInBoundedMemoryAndTrimmedAsAWhole) {
    const std::string words = std::string(3000, 'w');
    // The two blanks in front are trimmed before the cut, so they use up none of the characters
    // kept.
    EXPECT_EQ(TitleOf("<title>  " + words + std::string(9000, ' ') + "</title>"),
              std::string(MaxTitleLength, 'w'));
    // As if the whole title were trimmed and then cut to 200 characters: blanks that text
    // follows stay.
    EXPECT_EQ(TitleOf("<title>abc" + std::string(9000, ' ') + "</title>"), "abc");
    // The x lies far past the cut, yet it turns the blanks before it into part of the title: 3
    // letters and 197 blanks are kept. Blanks at the end of what was read so far can thus be
    // neither dropped nor kept for good until it is known whether text follows.
    EXPECT_EQ(TitleOf("<title>abc" + std::string(9000, ' ') + "x</title>"),
              "abc" + std::string(MaxTitleLength - 3, ' '));
    // Judged as UTF-8 by all its bytes: a bad byte after the kept ones makes it Windows-1252.
    const std::string utf8 = "\xc3\xa4" + std::string(5000, 'w');
    EXPECT_EQ(TitleOf("<title>" + utf8 + "</title>").substr(0, 2), "\xc3\xa4");
    // With 0xE4 at its end the title is no longer valid UTF-8, so the kept bytes C3 A4 are read as
    // two Windows-1252 characters, U+00C3 and U+00A4. In UTF-8 these are C3 83 C2 A4.
    EXPECT_EQ(TitleOf("<title>" + utf8 + "\xe4</title>").substr(0, 4), "\xc3\x83\xc2\xa4");
}

TEST_F(PageReaderTest, TitlesAreDecodedByThePagesCharset) {
    EXPECT_EQ(TitleOf("<meta charset=windows-1252><title>Caf\xe9</title>"), "Caf\xc3\xa9");
    // Here and in the next line no charset is declared. Bytes that are valid UTF-8 are taken as
    // such; a lone 0xE9 is not, so it is read as Windows-1252.
    EXPECT_EQ(TitleOf("<title>Caf\xc3\xa9</title>"), "Caf\xc3\xa9");
    EXPECT_EQ(TitleOf("<title>Caf\xe9</title>"), "Caf\xc3\xa9");
    // The byte 0xA4 tells the charsets apart: it is the euro sign in ISO-8859-15 but the currency
    // sign U+00A4 in Windows-1252.
    EXPECT_EQ(TitleOf("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                      "charset=iso-8859-15\"><title>\xa4</title>"),
              "\xe2\x82\xac");
    // Nothing after a Ctrl-Z belongs to the page, a charset declared there neither.
    EXPECT_EQ(TitleOf("<title>\xa4</title>\x1a<meta charset=iso-8859-15>"), "\xc2\xa4");
}

// Pages whose tags are not ASCII bytes are decoded before their tags are looked for, and the
// line rules hold for what they decode to; each read size gives the same.
TEST_F(PageReaderTest, PagesInUtf16AndIso2022JpAreDecodedAsTheyAreRead) {
    const std::string cafe = "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac";
    // 自己紹介, whose JIS bytes hold '<' and '>'.
    const std::string jisTitle = "\x1b$B<+8J>R2p\x1b(B";
    // The eight bytes between the two escape sequences are four characters of two bytes each, '<'
    // and '+' making the first. Each takes three bytes in UTF-8.
    const std::string jisUtf8 = "\xe8\x87\xaa\xe5\xb7\xb1\xe7\xb4\xb9\xe4\xbb\x8b";
    // The page declares shift_jis although it is written in UTF-16. The byte-order mark has to
    // win, or the title would come out as nonsense.
    const std::u16string body = u"<html>\r\n<head><meta charset=shift_jis>"
                                u"<title>Caf\u00e9 \u65e5\u672c</title></head>\r\n<form>";
    // Ctrl-Z is looked for in the decoded text and not in the raw bytes: U+041A holds the byte
    // 0x1A but ends nothing, while the unit U+001A ends the page before its form. Half a unit at
    // the end and a lone surrogate each give one U+FFFD.
    const PageCase cases[] = {
        {"UTF-16LE", Utf16Page(body, false), cafe, 'F'},
        {"UTF-16BE", Utf16Page(body, true), cafe, 'F'},
        {"UTF-16 line rules", Utf16Page(u"<title>a\r\nb\nc</title>\r<img src=x.gif>", false), "abc",
         'G'},
        {"0x1A inside a UTF-16 unit", Utf16Page(u"<title>\u041a\u1a1a</title><form>", false),
         "\xd0\x9a\xe1\xa8\x9a", 'F'},
        {"U+001A ends a UTF-16 text", Utf16Page(u"<title>a</title>\x1a<form>", true), "a", 'T'},
        {"lone surrogate", Utf16Page(u"<title>a\xdc00z</title>", false), "a\xef\xbf\xbdz", 'T'},
        {"odd last byte", Utf16Page(u"<title>ab", false) + "x", "ab\xef\xbf\xbd", 'T'},
        {"ISO-2022-JP",
         "<html><head><meta charset=\"iso-2022-jp\"><title>" + jisTitle + "</title></head><form>",
         jisUtf8, 'F'},
        {"ISO-2022-JP by another label, declared late",
         "<html><head>" + std::string(900, ' ') + "<META CHARSET=CSISO2022JP>\r\n<title>" +
             jisTitle + "</title>",
         jisUtf8, 'T'},
        // The program writes its index pages in ASCII: a decoded page is never one of them.
        {"UTF-16 with the lines of an index page",
         Utf16Page(u"<HTML>\r\n<! Date: 1/1/26Created by Sarnaby>\r\n<title>Mine</title>", false),
         "Mine", 'T'},
        {"replacement", "<meta charset=iso-2022-kr><title>Hello</title><form>", "No title", 'T'},
        {"replacement by HZ", "<meta charset=hz-gb-2312><title>Hi ~{<:Ky2;S{#!~}</title>",
         "No title", 'T'},
    };
    for (const std::size_t readSize : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        ShortReadSize = readSize;
        // Puts the real calls back before a round chooses its own, so that size 0 reads with no
        // limit on the size.
        RestoreFileSystemCalls();
        if (readSize > 0) {
            Fs().Read = ShortRead;
        }
        ExpectFacts(cases, ", reads of " + std::to_string(readSize));
    }
}

// One thread's scratch reads page after page: nothing of one page (bytes left in the buffer by a
// longer one, a converter used for another charset) may show in the next.
TEST_F(PageReaderTest, PagesReadWithOneScratchGiveWhatEachGivesAlone) {
    const std::string labels[] = {"windows-1251", "koi8-r",     "shift_jis",  "euc-kr",
                                  "big5",         "iso-8859-7", "iso-8859-2", "gbk",
                                  "windows-1250", "iso-8859-5"};
    // Three pages for each label: a short one that declares the charset, one with a title of
    // 200,000 letters that fills the buffers, and a short one after it that would show any bytes
    // left over.
    std::vector<std::string> pages;
    for (const std::string& label : labels) {
        pages.push_back("<meta charset=" + label + "><title>\xC1\xC2\xC3\xC4</title>");
        pages.push_back("<title>" + std::string(200000, 'x') + "</title>" + label + "<img gif>");
        pages.push_back("<title>" + label + "</title>");
    }
    // In the second round the scratch has already met all ten charsets, so the first pages too are
    // read with something left from others.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::string path = tree.WriteFile("p" + std::to_string(i) + ".htm", pages[i]);
            // A new scratch for each page gives the result to compare with, as it cannot hold
            // anything from another page.
            PageReaderScratch alone;
            const PageRead expected = ReadPageAt(alone, AT_FDCWD, path);
            const PageRead read = ReadPageAt(scratch, AT_FDCWD, path);
            ASSERT_EQ(expected.Result, PageReadResult::Read);
            ASSERT_EQ(read.Result, PageReadResult::Read);
            EXPECT_EQ(read.Record, expected.Record) << pages[i].substr(0, 60) << " round " << round;
        }
    }
    // The loop only compares the reader with itself. This line checks a KOI8-R title against fixed
    // UTF-8 bytes, after the same scratch has been through all the other charsets.
    EXPECT_EQ(TitleOf("<meta charset=koi8-r><title>\xF0\xD2\xC9\xD7\xC5\xD4</title>"),
              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
}

TEST_F(PageReaderTest, AHugeSparsePageIsReadInBoundedMemory) {
    const std::string path = tree.WriteFile("huge.htm", "");
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 256 << 20), 0);
    const std::string end = "<title>At the end</title><img src=x.gif>";
    ASSERT_EQ(::pwrite(fd, end.data(), end.size(), 256 << 20), static_cast<ssize_t>(end.size()));
    ::close(fd);
    const PageRead read = ReadPageAt(scratch, AT_FDCWD, path);
    ASSERT_EQ(read.Result, PageReadResult::Read);
    EXPECT_EQ(read.Record.Title, "At the end");
    EXPECT_EQ(read.Record.ClassicKind, PageKind::Gif);
    EXPECT_EQ(read.Record.Kind, PageKind::Text) << "the kind is read from the first MiB";
}

TEST_F(PageReaderTest, MissingAndUnreadablePages) {
    // A missing file has a result of its own, apart from Failed, which stands for something that
    // is there but cannot be read as a page.
    EXPECT_EQ(ReadPageAt(scratch, AT_FDCWD, tree.Path("missing.htm")).Result, PageReadResult::Gone);
    const std::string fifo = tree.Path("x.htm");
    // Opening a FIFO for reading normally blocks until a writer comes. None ever does here, so a
    // reader that waited would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadPageAt(scratch, AT_FDCWD, fifo).Result,
              PageReadResult::Failed); // never waited on
    const PageRead directory = ReadPageAt(scratch, AT_FDCWD, tree.MakeDir("d.htm"));
    EXPECT_EQ(directory.Result, PageReadResult::Failed);
    EXPECT_EQ(directory.Reason, "Is a directory");
    const std::string page = tree.WriteFile("refused.htm", "<title>x</title>");
    // Replacing the call refuses the file even when the tests run as root, whom file permissions
    // would not stop.
    Fs().Open = RefusedOpen;
    const PageRead refused = ReadPageAt(scratch, AT_FDCWD, page);
    EXPECT_EQ(refused.Result, PageReadResult::Failed);
    EXPECT_EQ(refused.Reason, "Permission denied");
    // A page that cannot be opened is not claimed as one of the program's own.
    EXPECT_FALSE(IsGeneratedIndexPage(page));
    EXPECT_TRUE(frontEnd.Errors.empty()) << "the caller reports";
}

TEST_F(PageReaderTest, APageTooLargeToHoldFailsAndItsFileIsClosed) {
    const std::string page = tree.WriteFile("huge.htm", "<title>x</title>");
    Fs().Read = ExhaustedMemoryRead;
    Fs().Close = CountingClose;
    ClosedDescriptors = 0;
    const PageRead read = ReadPageAt(scratch, AT_FDCWD, page);
    // The std::bad_alloc must not reach the caller: it becomes an ordinary failure with the
    // system's text for lack of memory.
    EXPECT_EQ(read.Result, PageReadResult::Failed);
    EXPECT_EQ(read.Reason, "Cannot allocate memory");
    // Exactly one: none would leak the descriptor, and a second close could hit a descriptor that
    // has meanwhile been given to another file.
    EXPECT_EQ(ClosedDescriptors, 1);
}

// The first <title> counts, even when it is empty. The tag must be written without attributes or
// blanks, in any letter case, and the title ends at the next '<', whatever tag that begins, or
// else at the end of the page. References such as &amp; stay undecoded in it.
TEST_F(PageReaderTest, GetPageTitleCases) {
    const struct {
        const char* content;
        const char* title;
    } cases[] = {
        {"<html><title>Hello</title>", "Hello"},
        {"<TiTlE>Letter Case Kept</tItLe>", "Letter Case Kept"},
        {"<title> \t spaced out \x01</title>", "spaced out"},
        {"<title>    </title>", "No title"},
        {"<title></title>", "No title"},
        {"<p>no title tag</p>", "No title"},
        {"<title lang=en>x</title>", "No title"},
        {"<TITLE >x</TITLE>", "No title"},
        {"<title>Split\r\nTitle</title>", "SplitTitle"},
        {"<title>Last char\r\n</title>", "Last char"},
        {"<title>Bold <b>part</b></title>", "Bold"},
        {"<title>never closed\r\nrest of\r\npage", "never closedrest ofpage"},
        {"<title>First</title><title>Second</title>", "First"},
        {"line 1\r\n<title>A</title>\r\n<title>B</title>", "A"},
        {"<title>\nLF\nonly\n</title>", "LFonly"},
        {"<title>Tom &amp; \"Jerry\" > \xc4rger</title>", "Tom &amp; \"Jerry\" > \xc3\x84rger"},
        {"<title></title>\r\n<title>Later</title>", "No title"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TitleOf(c.content), c.title) << c.content;
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}

// The classic kind goes by plain text in a line: "<form" matches <formula> too, and a .jpg counts
// even when it belongs to a link after the picture. On one line a form wins over a picture, and
// .jpg wins over .gif.
TEST_F(PageReaderTest, GetPageTypeCases) {
    // The first picture line with a .jpg or .gif settles the kind, so a form on a later line
    // changes nothing. A picture with neither gives 'I' for the time being, and a later form still
    // turns that into 'F'.
    const struct {
        const char* content;
        char kind;
    } cases[] = {
        {"<p>just text</p>", 'T'},
        {"<img src=a.jpg><FORM action=x>", 'F'},
        {"<formula>", 'F'},
        {"<img src=a.jpg>", 'J'},
        {"<Img Src=A.Gif>", 'G'},
        {"<img src=a.gif> <a href=b.jpg>b</a>", 'J'},
        {"<img src=a.png>", 'I'},
        {"<img src=a.jpeg>", 'I'},
        {"<img\r\nsrc=a.jpg>", 'I'},
        {"<img src=a.png>\r\n<p>\r\n<form>", 'F'},
        {"<img src=a.gif>\r\n<form>", 'G'},
        {"a\r\nb\r\n<img src=c.jpg>\r\n4\r\n5\r\n6\r\n7\r\n8\r\n<form>", 'J'},
        {"<form\nx>\n<img src=a.gif>", 'F'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypeOf(c.content), c.kind) << c.content;
    }
}

// The language of the <html> tag and the target of a refresh in the head, each read whole
// also when the reads cut the page anywhere.
TEST_F(PageReaderTest, TheLanguageAndTheRedirectTargetComeFromTheHead) {
    // Two lengths for two limits: a tag with 100,000 characters is given up and ends the head,
    // while values of 5000 characters are read and then cut to the maximum length of their field.
    const std::string huge(100000, 'x');
    const std::string longValue(5000, 'e');
    // The head ends at the first text outside a title or script, at </head>, or at a tag that
    // belongs to the body. Within it, an <html> tag inside a comment and a <body> inside a script
    // must not be taken for markup.
    const struct {
        const char* name;
        std::string content;
        std::string language;
        std::string redirect;
    } cases[] = {
        {"both",
         "<!DOCTYPE html><html lang=\"es\"><head><title>T</title>"
         "<meta http-equiv=\"refresh\" content=\"0; url=../vec/struct.Vec.html\">",
         "es", "../vec/struct.Vec.html"},
        {"quoted in apostrophes, capitals",
         "<HTML LANG='zh-Hans'><META HTTP-EQUIV='Refresh' "
         "CONTENT='0;URL=x.htm'>",
         "zh-Hans", "x.htm"},
        {"unquoted, blanks trimmed",
         "<html lang= \" ja \" ><meta content=5;url=y.htm "
         "http-equiv=refresh>",
         "ja", "y.htm"},
        {"the address in quotes of its own", "<meta http-equiv=\"refresh\" content=\"0;URL='x'\">",
         "", "x"},
        {"no url: a refresh of the page itself", "<meta http-equiv=\"refresh\" content=\"30\">", "",
         ""},
        {"url= with nothing after", "<meta http-equiv=\"refresh\" content=\"0; url=\">", "", ""},
        {"no time: no refresh", "<meta http-equiv=\"refresh\" content=\"url=x.htm\">", "", ""},
        {"a comma and no url=", "<meta http-equiv=\"refresh\" content=\"1, b.htm\">", "", "b.htm"},
        {"references decoded",
         "<html lang=\"&#101;n\"><meta http-equiv=\"refresh\" "
         "content=\"0;url=a.htm?x=1&amp;y=&#x32;&lt;\">",
         "en", "a.htm?x=1&y=2<"},
        {"'>' inside quotes", "<meta content=\"0;url=a>b.htm\" http-equiv=\"refresh\">", "",
         "a>b.htm"},
        {"lang on a later line",
         "<!DOCTYPE html>\r\n<!-- <html lang=\"xx\"> -->\r\n<html\r\n"
         "  lang=\"de\">\r\n<head>\r\n<meta\r\nhttp-equiv=\"refresh\"\r\n"
         "content=\"0; url=z.htm\">",
         "de", "z.htm"},
        {"no html tag", "<head><title>T</title></head>", "", ""},
        {"the first html tag and the first refresh count",
         "<html lang=\"fr\"><html lang=\"it\"><meta http-equiv=\"refresh\" content=\"0;url=1\">"
         "<meta http-equiv=\"refresh\" content=\"0;url=2\">",
         "fr", "1"},
        {"the first of an attribute given twice", "<html lang=a lang=b>", "a", ""},
        {"lang of another tag", "<body lang=\"fr\">", "", ""},
        {"a refresh in the body is not read",
         "<html lang=en><title>T</title><p>text<meta http-equiv=\"refresh\" content=\"0;url=x\">",
         "en", ""},
        {"text ends the head", "x<meta http-equiv=\"refresh\" content=\"0;url=x\">", "", ""},
        {"</head> ends it", "</head><meta http-equiv=\"refresh\" content=\"0;url=x\">", "", ""},
        {"a script's text is not markup",
         "<script>document.write('<body>')</script>"
         "<meta http-equiv=\"refresh\" content=\"0;url=after-script\">",
         "", "after-script"},
        {"a byte-order mark", "\xEF\xBB\xBF<html lang=\"ko\">", "ko", ""},
        {"huge values are cut",
         "<html lang=\"" + longValue +
             "\"><meta http-equiv=\"refresh\" content=\"0;url=" + longValue + "\">",
         std::string(MaxLanguageLength, 'e'), std::string(MaxRedirectLength, 'e')},
        {"a tag too long to be read ends the head", "<html lang=\"" + huge + "\">", "", ""},
        {"a charset of the page",
         "<meta charset=windows-1252><meta http-equiv=\"refresh\" "
         "content=\"0;url=caf\xe9.htm\">",
         "", "caf\xc3\xa9.htm"},
        {"controls stay for the writers to escape",
         "<meta http-equiv=\"refresh\" content=\"0;url=a&#9;b&#0;\">", "", "a\tb\xEF\xBF\xBD"},
    };
    for (const std::size_t readSize : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        ShortReadSize = readSize;
        // Reads of one byte cut the page between any two bytes, so tags, quoted values and the
        // byte-order mark are all split.
        Fs().Read = readSize == 0 ? ::read : ShortRead;
        for (const auto& c : cases) {
            const PageRecord record = Read(c.content);
            EXPECT_EQ(record.Language, c.language) << c.name << ", reads of " << readSize;
            EXPECT_EQ(record.RedirectTarget, c.redirect) << c.name << ", reads of " << readSize;
        }
    }
    // The title and the kind are read as before.
    const PageRecord record =
        Read("<html lang=\"es\"><title>Vec en espa\xc3\xb1ol</title><form></form>");
    // This page too comes in reads of 7 bytes, as the loop leaves ShortRead installed with its
    // last size.
    EXPECT_EQ(record.Title, "Vec en espa\xc3\xb1ol");
    EXPECT_EQ(record.Kind, PageKind::Form);
}

TEST_F(PageReaderTest, ReadingGoesOnToTheEndOfTheHeadAndNoFurther) {
    Fs().Read = CountingRead;
    const std::string rest(1 << 20, 'z');
    BytesRead = 0;
    Read("<html><title>T</title><form></form>\r\n" + rest);
    // The title is closed and the form has ended, so with the head over as well nothing is left to
    // look for.
    EXPECT_LT(BytesRead, rest.size()) << "a form ends the head";
    BytesRead = 0;
    const PageRecord record =
        Read("<html><title>T</title><form></form>\r\n" + std::string(20000, ' ') +
             "<meta http-equiv=refresh content=\"0;url=x\">" + rest);
    EXPECT_LT(BytesRead, rest.size());
    // The refresh stands after the form and so outside the head; it must be ignored even if its
    // bytes happen to have been read.
    EXPECT_EQ(record.RedirectTarget, "");
}

TEST_F(PageReaderTest, WithItsTextAPageIsReadWholeAndWithoutNoFurtherThanItsRow) {
    Fs().Read = CountingRead;
    std::string words;
    // Half of the text limit, so that one copy of the words fits whole and the three copies in the
    // longer page exceed the limit by at least half.
    while (words.size() < MaxPageTextBytes / 2) {
        words += "lorem ipsum ";
    }
    const std::string page =
        "<title>T</title><form></form>\r\n<h1>Head</h1><p>" + words + "<p>Last words";
    BytesRead = 0;
    const PageRead read = ReadWithText(page);
    // Exactly the size of the page: read to its end, and no byte twice.
    EXPECT_EQ(BytesRead, page.size());
    EXPECT_EQ(read.Record.Title, "T");
    EXPECT_EQ(read.Record.Kind, PageKind::Form);
    EXPECT_EQ(read.Record.Text.Headings, "Head\n");
    // A new <p> ends the paragraph before it. Each paragraph closes with one line feed, and the
    // blank after the last "ipsum" is dropped.
    EXPECT_TRUE(read.Record.Text.Body.ends_with("ipsum\nLast words\n"));
    BytesRead = 0;
    const PageRecord titleOnly = Read(page);
    EXPECT_LT(BytesRead, page.size());
    // Without WithText::Yes the text stays empty, although part of it was among the bytes read.
    EXPECT_EQ(titleOnly.Text, PageText{});
    EXPECT_EQ(titleOnly.Title, read.Record.Title);
    // Past the text kept, a page is read no further than its row needs.
    const std::string longPage = "<title>T</title><form>" + words + words + words + "<p>After";
    BytesRead = 0;
    const PageRead cut = ReadWithText(longPage);
    EXPECT_LT(BytesRead, longPage.size());
    EXPECT_LE(cut.Record.Text.Body.size(), MaxPageTextBytes);
    // The last paragraph lies past the limit, so its absence shows that the text was cut and not
    // merely measured.
    EXPECT_FALSE(cut.Record.Text.Body.ends_with("After\n"));
}

TEST_F(PageReaderTest, ARedirectOrAPageOfOursSaysNothing) {
    const PageRead redirect = ReadWithText(
        "<html><head><meta http-equiv=refresh content=\"0; url=new.htm\"></head><p>Moved");
    EXPECT_EQ(redirect.Record.RedirectTarget, "new.htm");
    // "Moved" is left out even though the text was asked for: a page that sends its reader
    // elsewhere keeps its target and an empty text.
    EXPECT_EQ(redirect.Record.Text, PageText{});
    Fs().Read = CountingRead;
    BytesRead = 0;
    const std::string rest(1 << 20, 'z');
    const PageRead ours =
        ReadWithText("<HTML>\r\n<! Date: 1/1/26Created by Sarnaby>\r\n<p>Rows" + rest);
    EXPECT_TRUE(ours.Generated);
    EXPECT_EQ(ours.Record.Text, PageText{});
    EXPECT_LT(BytesRead, rest.size());
}

TEST_F(PageReaderTest, TheTextIsDecodedAsTheTitleIs) {
    const std::string cafe = "Caf\xc3\xa9";
    // The text has its references decoded, unlike the title: &eacute; comes out as the letter
    // itself. The last row passes the length 6 because its NUL would otherwise end the string
    // after "<p>a".
    const struct {
        const char* name;
        std::string content;
        std::string body;
    } cases[] = {
        {"declared", "<meta charset=windows-1252><title>Caf\xe9</title><p>Caf\xe9", cafe + "\n"},
        {"undeclared UTF-8", "<title>x</title><p>Caf\xc3\xa9", cafe + "\n"},
        {"undeclared, not UTF-8", "<title>x</title><p>Caf\xe9", cafe + "\n"},
        {"UTF-16", Utf16Page(u"<title>x</title><p>Caf\u00e9 &eacute;", false),
         cafe + " \xc3\xa9\n"},
        // 自己紹介, whose JIS bytes hold '<' and '>'.
        {"ISO-2022-JP", "<meta charset=iso-2022-jp><p>\x1b$B<+8J>R2p\x1b(B",
         "\xe8\x87\xaa\xe5\xb7\xb1\xe7\xb4\xb9\xe4\xbb\x8b\n"},
        {"NUL bytes are no text", std::string("<p>a\0b", 6), "ab\n"},
    };
    for (const std::size_t readSize : {std::size_t{0}, std::size_t{1}}) {
        ShortReadSize = readSize;
        Fs().Read = readSize == 0 ? ::read : ShortRead;
        for (const auto& c : cases) {
            EXPECT_EQ(ReadWithText(c.content).Record.Text.Body, c.body)
                << c.name << ", reads of " << readSize;
        }
    }
}

// A line break in a title is a blank, with the blanks around it; the classic title joins the
// lines as it always has.
TEST_F(PageReaderTest, ATitlesLineBreaksAreBlanks) {
    // For "a \r\n\r\n b" the title takes the breaks and the blanks around them as one blank and
    // gives "a b". The classic title only removes the breaks, so both blanks stay: "a  b".
    const struct {
        const char* content;
        const char* title;
        const char* classic;
    } cases[] = {
        {"<title>About the\nclub</title>", "About the club", "About theclub"},
        {"<title>About the\r\nclub</title>", "About the club", "About theclub"},
        {"<title>About the\rclub</title>", "About the club", "About theclub"},
        {"<title>\n  Indented\n    over\n  lines\n</title>", "Indented over lines",
         "Indented    over  lines"},
        {"<title>a \r\n\r\n b</title>", "a b", "a  b"},
        {"<title>one line</title>", "one line", "one line"},
    };
    for (const auto& c : cases) {
        // Asking for the text makes the reader go further into the page, which must not alter
        // either title.
        for (const WithText text : {WithText::No, WithText::Yes}) {
            const PageRead read =
                ReadPageAt(scratch, AT_FDCWD, tree.WriteFile("p.htm", c.content), nullptr, text);
            EXPECT_EQ(read.Record.Title, c.title) << c.content;
            EXPECT_EQ(ClassicTitle(read.Record), c.classic) << c.content;
        }
    }
}

// The classic title of a long title over many lines is cut where it always was, and the title
// on one line from the same characters.
TEST_F(PageReaderTest, ALongTitleOverLinesIsCutAsTheClassicOneWas) {
    std::string lines;
    std::string joined;
    // Writes one two-byte letter to a line, as many as a classic title may hold, so the text after
    // them falls just past the cut. The limit therefore counts characters: the joined title is
    // twice as many bytes long.
    for (std::size_t n = 0; n < MaxTitleLength; ++n) {
        lines += "\xc3\xa4\n";
        joined += "\xc3\xa4";
    }
    const PageRecord record = Read("<title>" + lines + "past the cut</title>");
    EXPECT_EQ(ClassicTitle(record), joined);
    // Two bytes for a letter and one for the blank after it make 3, less the blank that the last
    // letter does not have. At 200 characters that is 599 bytes.
    EXPECT_EQ(record.Title.size(), 3 * MaxTitleLength - 1) << "each break a blank";
}

// The kind by what a reader sees, read with the text or without it, in reads of any size.
TEST_F(PageReaderTest, APagesKindIsWhatItShows) {
    // Text of this length makes a page with a picture a text; one character less leaves it a
    // picture. The two strings stand on either side of that border.
    const std::string text(MaxPictureTextLength, 'w');
    const std::string shortText(MaxPictureTextLength - 1, 'w');
    // One reference short of the border. Written out, 199 times "&amp;" is 995 bytes, well over
    // the limit, but it shows only 199 characters.
    const std::string references = [] {
        std::string written;
        for (std::size_t n = 0; n + 1 < MaxPictureTextLength; ++n) {
            written += "&amp;";
        }
        return written;
    }();
    // Each of these characters is four bytes in UTF-8 and two units in UTF-16, so 199 of them stay
    // below the border only if whole characters are counted.
    const auto wide = [](std::size_t Count) {
        std::string written;
        for (std::size_t n = 0; n < Count; ++n) {
            written += "\xF0\x9F\x98\x80"; // U+1F600
        }
        return written;
    };
    // A form outside navigation, sidebars and search wins whatever else is there. Otherwise enough
    // text makes a text, and with less text the picture gives the kind, by the ending of its
    // address without the query or fragment. Pictures and text in the navigation count for
    // nothing, so a page whose only picture is there is a text.
    const std::vector<KindCase> cases = {
        {"text", "<p>" + text, PageKind::Text},
        {"a picture with little text", "<p>" + shortText + "<img src=a.png>", PageKind::Picture},
        {"a picture with text", "<img src=a.png><p>" + text, PageKind::Text},
        {"a JPEG", "<img src='photo.JPEG?w=2'>", PageKind::Jpeg},
        {"a GIF", "<img src=x/anim.gif#f>", PageKind::Gif},
        {"text in headings counts", "<img src=a.png><h1>" + text, PageKind::Text},
        {"references count as their characters", "<img src=a.png><p>" + references,
         PageKind::Picture},
        {"characters of four bytes count as one", "<img src=a.png><p>" + wide(199),
         PageKind::Picture},
        {"characters of four bytes, enough", "<img src=a.png><p>" + wide(200), PageKind::Text},
        {"text in navigation does not count",
         "<nav>" + text + "</nav><div role=banner>" + text + "</div><img src=a.png>",
         PageKind::Picture},
        {"the picture outside the navigation names it",
         "<nav><img src=logo.png></nav><main><img src=photo.jpg></main>", PageKind::Jpeg},
        {"a picture in the navigation alone", "<header><img src=logo.gif></header>",
         PageKind::Text},
        {"a form", "<p>" + text + "<form><input name=q></form>", PageKind::Form},
        {"a form not ended", "<form><input name=q>" + text, PageKind::Form},
        {"a form wins over a picture", "<img src=a.jpg><form></form>", PageKind::Form},
        {"a search form", "<form><input type=SEARCH name=q></form><p>" + text, PageKind::Text},
        {"a form of role search", "<form role=search><input name=q></form>", PageKind::Text},
        {"a form in the navigation", "<nav><form><input name=q></form></nav>", PageKind::Text},
        {"a form in a sidebar", "<div role=complementary><form></form></div>", PageKind::Text},
        {"a form inside a search", "<div role=search><form></form></div>", PageKind::Text},
        {"a search form, then a form",
         "<form><input type=search></form><form><input type=text></form>", PageKind::Form},
        {"a form in a script", "<script>'<form></form>'</script>" + text, PageKind::Text},
    };
    // Reads of 3 bytes split tags in many places, and a character of four bytes can never arrive
    // whole.
    ExpectKinds(cases, 3);
}

// A tag that decides the kind far into a long page is judged by all that comes before it: the
// navigation, a script or a comment that it lies in, the form it ends.
TEST_F(PageReaderTest, AKindDecidedFarIntoAPageIsWhatItShows) {
    std::string stretch;
    // Large enough to take many reads, yet well within the first MiB, from which the kind is read.
    while (stretch.size() < 300 * 1024) {
        // The div elements matter inside <div role=navigation>: the first </div> ends a row, not
        // the navigation, so nesting has to be followed over the whole stretch. The text would
        // make the page a text if it counted.
        stretch += "<div class=row><p>Some words <a href=x.htm>and a link</a></p></div>\r\n";
    }
    const std::string text(MaxPictureTextLength, 'w');
    const std::vector<KindCase> cases = {
        {"a form after the navigation", "<nav></nav>" + stretch + "<form></form>", PageKind::Form},
        {"a form at the navigation's end", "<nav>" + stretch + "<form></form></nav><p>" + text,
         PageKind::Text},
        {"a form in a navigation of nested elements",
         "<div role=navigation>" + stretch + "<form></form></div>", PageKind::Text},
        {"a form after a navigation of nested elements",
         "<div role=navigation>" + stretch + "</div><form></form>", PageKind::Form},
        {"a form in a long script", "<script>" + stretch + "<form></form></script>" + text,
         PageKind::Text},
        {"a form in a long comment", "<!--" + stretch + "<form>-->" + text, PageKind::Text},
        {"a search field far into a form", "<form>" + stretch + "<input type=search></form>",
         PageKind::Text},
        {"a form ended far from its start", "<form>" + stretch + "</form>", PageKind::Form},
        {"a picture after text in the navigation", "<nav>" + stretch + "</nav><img src=a.gif>",
         PageKind::Gif},
        {"a picture before text", "<img src=a.gif>" + stretch, PageKind::Text},
        {"a picture before text in the navigation", "<img src=a.gif><nav>" + stretch + "</nav>",
         PageKind::Gif},
        {"a picture before a long style", "<img src=a.gif><style>" + stretch + "</style>",
         PageKind::Gif},
        {"a picture after a long head",
         "<head><style>" + stretch + "</style></head><img src=a.png>", PageKind::Picture},
    };
    // A row of the stretch is 69 bytes and 4099 is 59 rows and 28 bytes, so full reads of this
    // size cut the rows at a different place each time.
    ExpectKinds(cases, 4099);
}

// The kinds of today's documentation: a logo and a sidebar's search box make no picture and no
// form, and the classic kind keeps its rule.
TEST_F(PageReaderTest, TheClassicKindKeepsItsRule) {
    const std::string page = "<title>Vec</title>\r\n<nav class=sidebar><img src=rust-logo.svg>\r\n"
                             "<form class=search><input type=search></form></nav>\r\n<p>" +
                             std::string(300, 'w');
    const PageRecord record = Read(page);
    EXPECT_EQ(record.Kind, PageKind::Text);
    EXPECT_EQ(record.ClassicKind, PageKind::Form);
}

// A character that a line break splits, which no page means, is read as the joined lines read
// it, as it always was.
TEST_F(PageReaderTest, ACharacterSplitByALineBreakIsOneAsTheLinesAreJoined) {
    // Together DE 9D is one valid UTF-8 character, U+079D, but apart neither byte is valid. Were
    // the lines judged before they are joined, the title would be read as Windows-1252.
    for (const char* content : {"<title>\xde\n\x9d</title>", "<title>\xde\r\n\x9d</title>"}) {
        const PageRecord record = Read(content);
        EXPECT_EQ(ClassicTitle(record), "\xde\x9d") << content;
        // The break leaves no blank here, as it does in other titles, because a blank would cut
        // the character in two.
        EXPECT_EQ(record.Title, "\xde\x9d") << content;
    }
}
