#include "page/PageCharset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string Replacement = "\xEF\xBF\xBD";
const std::string CafeUtf8 = "Caf\xC3\xA9";
const std::string CafeWindows1252 = "Caf\xE9";

std::string Page(std::string_view Head, std::string_view Title) {
    return std::string(Head) + "<TITLE>" + std::string(Title) + "</TITLE>\r\n</HEAD>\r\n";
}

// Bytes to put a tag at a position of the page: a comment of the right length.
std::string Padding(std::size_t Length) {
    return "<!--" + std::string(Length - 7, '-') + "-->";
}

} // namespace

// Real pages: the charset is found in the page and the title read by it.
TEST(PageTitleTest, TitleDecodedByThePagesCharset) {
    const struct {
        const char* what;
        std::string head;
        std::string title;
        std::optional<std::string> charset;
        std::string utf8;
    } cases[] = {
        {"Windows-1252 page",
         "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<HTML><HEAD>\r\n"
         "<META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n",
         "\x93" + CafeWindows1252 + "\x94 \x80", "windows-1252",
         "\xE2\x80\x9C" + CafeUtf8 + "\xE2\x80\x9D \xE2\x82\xAC"},
        {"ISO-8859-1 label, read as Windows-1252",
         "<html><head><meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=iso-8859-1\">\n",
         "\x93Na\xEFve\x94", "windows-1252", "\xE2\x80\x9CNa\xC3\xAFve\xE2\x80\x9D"},
        {"latin1 in capitals",
         "<html><head><meta http-equiv=Content-Type content='text/html;charset=LATIN1'>\n",
         CafeWindows1252, "windows-1252", CafeUtf8},
        {"UTF-8 page", "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n",
         CafeUtf8, "utf-8", CafeUtf8},
        {"KOI8-R page", "<html><head><meta charset='koi8-r'/>\n", "\xF0\xD2\xC9\xD7\xC5\xD4",
         "koi8-r", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {"Shift_JIS page",
         "<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" "
         "CONTENT=\"text/html;charset=Shift_JIS\">\r\n",
         "\x93\xFA\x96{", "shift_jis", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"byte-order mark", "\xEF\xBB\xBF<html><head>\n",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "utf-8",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"byte-order mark before a meta tag that says otherwise",
         "\xEF\xBB\xBF<html><head><meta charset=windows-1252>\n", CafeUtf8, "utf-8", CafeUtf8},
        {"no charset, Windows-1252 title", "<HTML><HEAD>\r\n", CafeWindows1252 + " \x80",
         std::nullopt, CafeUtf8 + " \xE2\x82\xAC"},
        {"no charset, UTF-8 title", "<html><head>\n", CafeUtf8 + " \xE2\x82\xAC", std::nullopt,
         CafeUtf8 + " \xE2\x82\xAC"},
        {"unknown label, UTF-8 title", "<html><head><meta charset=\"x-foo\">\n", CafeUtf8, "x-foo",
         CafeUtf8},
        {"unknown label, Windows-1252 title", "<html><head><meta charset=\"x-foo\">\n",
         CafeWindows1252, "x-foo", CafeUtf8},
        {"charset beyond the first 1024 bytes",
         "<html><head>\n" + Padding(1100) + "<meta charset=windows-1252>\n", CafeUtf8, std::nullopt,
         CafeUtf8},
        {"charset= outside a meta tag",
         "<html><head><link rel=stylesheet href=a.css charset=windows-1252>\n", CafeUtf8,
         std::nullopt, CafeUtf8},
    };
    for (const auto& c : cases) {
        const std::string page = Page(c.head, c.title);
        const std::optional<std::string> charset = DetectPageCharset(page);
        EXPECT_EQ(charset, c.charset) << c.what;
        EXPECT_EQ(DecodeTitle(c.title, charset), c.utf8) << c.what;
    }
}

TEST(DetectPageCharsetTest, WhereTheLabelIsFoundAndWhereItEnds) {
    const struct {
        std::string head;
        std::optional<std::string> charset;
    } cases[] = {
        {"<META CHARSET=UTF-8>", "utf-8"},
        {"<meta charset=utf-8>", "utf-8"},
        {"<meta charset=\"utf-8\">", "utf-8"},
        {"<meta charset='utf-8'>", "utf-8"},
        {"<meta charset=utf-8/>", "utf-8"},
        {"<meta charset=utf-8 >", "utf-8"},
        {"<meta charset=utf-8\n>", "utf-8"},
        {"<meta content=\"text/html; charset=utf-8; x=y\">", "utf-8"},
        {"<meta\ncontent=\"text/html;charset=ISO-8859-1\">", "windows-1252"},
        {"<meta charset=us-ascii>", "windows-1252"},
        {"<meta charset=ASCII>", "windows-1252"},
        {"<meta charset=\"utf-16\">", "utf-8"}, // a meta tag readable as ASCII is not UTF-16
        {"<meta charset=UTF-16LE>", "utf-8"},
        {"<meta name=viewport content=\"width=device-width\"><meta charset=koi8-r>", "koi8-r"},
        {"<meta charset=koi8-r><meta charset=utf-8>", "koi8-r"}, // the first one counts
        {"<meta name=x> charset=koi8-r", std::nullopt},          // after the tag's end
        {"<metadata charset=koi8-r>", std::nullopt},             // another tag
        {"<p>charset=koi8-r</p>", std::nullopt},
        {"<meta charset=\"\">", std::nullopt},
        {"<meta charset=>", std::nullopt},
        {"<meta charset=", std::nullopt},
        {"<meta", std::nullopt},
        {"", std::nullopt},
        {std::string("\xFF\xFE<\0h\0", 6), "utf-16le"},
        {std::string("\xFE\xFF\0<\0h", 6), "utf-16be"},
        {"\xEF\xBB\xBF", "utf-8"},
        {"\xEF\xBB<meta charset=koi8-r>", "koi8-r"}, // not a whole mark
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectPageCharset(c.head), c.charset) << testing::PrintToString(c.head);
    }
}

TEST(DetectPageCharsetTest, OnlyTheFirst1024BytesCount) {
    const std::string tag = "<meta charset=koi8-r";
    // The label's last byte is byte 1024.
    const std::string fits = Padding(CharsetDeclarationReach - tag.size()) + tag;
    ASSERT_EQ(fits.size(), CharsetDeclarationReach);
    EXPECT_EQ(DetectPageCharset(fits + ">\n<title>x</title>"), "koi8-r");
    // The label's first byte is byte 1025.
    const std::string parameter = "<meta charset=";
    EXPECT_EQ(DetectPageCharset(Padding(CharsetDeclarationReach - parameter.size()) + parameter +
                                "koi8-r>"),
              std::nullopt);
}

TEST(DecodeTitleTest, EachByteThatCannotBeDecodedIsOneReplacement) {
    const struct {
        std::string bytes;
        std::optional<std::string> charset;
        std::string utf8;
    } cases[] = {
        {"a\x81"
         "b\x9D",
         "windows-1252", "a" + Replacement + "b" + Replacement},
        {"Caf\xE9 \x81", std::nullopt, CafeUtf8 + " " + Replacement},
        {"Caf\xE9", "utf-8", "Caf" + Replacement},
        {"a\xE2\x82"
         "b",
         "utf-8", "a" + Replacement + Replacement + "b"},
        {"\xC3\xA9\xED\xA0\x80", "utf-8", "\xC3\xA9" + Replacement + Replacement + Replacement},
        {"ab\xE2\x82", "utf-8", "ab" + Replacement + Replacement},
        {"\xF4\x90\x80\x80", "UTF8", Replacement + Replacement + Replacement + Replacement},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeTitle(c.bytes, c.charset), c.utf8) << testing::PrintToString(c.bytes);
    }
}

TEST(DecodeTitleTest, Utf16TitleBytes) {
    EXPECT_EQ(DecodeTitle(std::string("C\0a\0f\0\xE9\0", 8), "utf-16le"), CafeUtf8);
    // A byte left over at the end.
    EXPECT_EQ(DecodeTitle(std::string("\0C\0a\0f\0\xE9\0", 9), "utf-16be"), CafeUtf8 + Replacement);
}

TEST(DisplayNameTest, Utf8StaysAndAnythingElseIsWindows1252) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"plain.htm", "plain.htm"},
        {CafeUtf8 + ".htm", CafeUtf8 + ".htm"},
        {CafeWindows1252 + ".htm", CafeUtf8 + ".htm"},
        {"\x80 \xC3", "\xE2\x82\xAC \xC3\x83"},
        {"\x8F"
         "x",
         Replacement + "x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayName(c.name), c.shown) << testing::PrintToString(c.name);
    }
}
