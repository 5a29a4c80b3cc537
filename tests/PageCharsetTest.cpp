/*
 * Checks how the bytes of a title or file name become UTF-8. DetectPageCharset looks for a
 * byte-order mark, then for a meta tag near the start of the page, and yields an encoding name or
 * nothing; DecodeTitle takes that answer together with the raw title bytes. EncodingOfLabel and
 * the tables behind it are tested apart, because detection replaces some of their answers.
 * DisplayName takes no charset and serves as the yardstick for titles whose charset is unknown.
 * Tests that need iconv keep one ConverterCache across their cases.
 */
#include "page/PageCharset.h"
#include "page/CharsetConverter.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

using namespace sarnaby::page;

namespace {

// U+FFFD in UTF-8: one replacement character is three bytes long.
const std::string Replacement = "\xEF\xBF\xBD";
const std::string CafeUtf8 = "Caf\xC3\xA9";
// The single byte E9 would start a three-byte sequence in UTF-8, so this string is not valid UTF-8
// and cannot be mistaken for it when no charset is known.
const std::string CafeWindows1252 = "Caf\xE9";

// The title goes in as raw bytes, in whatever charset the case uses, so detection runs over a page
// that may not be valid UTF-8.
std::string Page(std::string_view Head, std::string_view Title) {
    return std::string(Head) + "<TITLE>" + std::string(Title) + "</TITLE>\r\n</HEAD>\r\n";
}

// Bytes to put a tag at a position of the page: a comment of the right length.
std::string Padding(std::size_t Length) {
    // The comment marks take 4 + 3 = 7 bytes, so Padding(1100) holds 1093 hyphens. Length must be
    // at least 7, or the unsigned subtraction wraps round.
    return "<!--" + std::string(Length - 7, '-') + "-->";
}

} // namespace

// Real pages: the charset is found in the page and the title read by it.
TEST(PageTitleTest, TitleDecodedByThePagesCharset) {
    ConverterCache converters;
    const struct {
        const char* what;
        std::string head;
        std::string title;
        // Empty means that no usable charset was found. The title is then read as UTF-8 if it is
        // valid UTF-8 and as Windows-1252 otherwise, which is why the cases without a charset come
        // in pairs with the same expected text.
        std::optional<std::string_view> charset;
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
         CafeUtf8, "UTF-8", CafeUtf8},
        {"KOI8-R page", "<html><head><meta charset='koi8-r'/>\n", "\xF0\xD2\xC9\xD7\xC5\xD4",
         "KOI8-R", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {"Shift_JIS page",
         "<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" "
         "CONTENT=\"text/html;charset=Shift_JIS\">\r\n",
         "\x93\xFA\x96{", "Shift_JIS", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"byte-order mark", "\xEF\xBB\xBF<html><head>\n",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "UTF-8",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"byte-order mark before a meta tag that says otherwise",
         "\xEF\xBB\xBF<html><head><meta charset=windows-1252>\n", CafeUtf8, "UTF-8", CafeUtf8},
        {"no charset, Windows-1252 title", "<HTML><HEAD>\r\n", CafeWindows1252 + " \x80",
         std::nullopt, CafeUtf8 + " \xE2\x82\xAC"},
        {"no charset, UTF-8 title", "<html><head>\n", CafeUtf8 + " \xE2\x82\xAC", std::nullopt,
         CafeUtf8 + " \xE2\x82\xAC"},
        {"unknown label, UTF-8 title", "<html><head><meta charset=\"x-foo\">\n", CafeUtf8,
         std::nullopt, CafeUtf8},
        {"unknown label, Windows-1252 title", "<html><head><meta charset=\"x-foo\">\n",
         CafeWindows1252, std::nullopt, CafeUtf8},
        {"charset beyond the first 1024 bytes",
         "<html><head>\n" + Padding(1100) + "<meta charset=windows-1252>\n", CafeUtf8, std::nullopt,
         CafeUtf8},
        {"charset= outside a meta tag",
         "<html><head><link rel=stylesheet href=a.css charset=windows-1252>\n", CafeUtf8,
         std::nullopt, CafeUtf8},
    };
    for (const auto& c : cases) {
        const std::string page = Page(c.head, c.title);
        // Detection sees the whole page but decoding only the title, so a byte-order mark at the
        // start of the page never gets into the decoded text.
        const std::optional<std::string_view> charset = DetectPageCharset(page);
        EXPECT_EQ(charset, c.charset) << c.what;
        EXPECT_EQ(DecodeTitle(c.title, charset, converters), c.utf8) << c.what;
    }
}

// Only the labels browsers know select a decoder: any other charset, however well iconv knows
// it, is read as no charset is.
TEST(PageTitleTest, OnlyTheLabelsOfTheEncodingStandardSelectADecoder) {
    ConverterCache converters;
    // <script> in EBCDIC.
    const std::string ebcdic = "\x4C\xA2\x83\x99\x89\x97\xA3\x6E";
    // Where the charset is empty, the bytes must not be decoded by the label. The UTF-7 titles
    // stay as they are, and the EBCDIC bytes 4C A2 83 are no UTF-8 and so read as Windows-1252,
    // giving "L¢ƒ" and no angle bracket. The expected value comes from DisplayName, which makes
    // the same choice between UTF-8 and Windows-1252.
    const struct {
        const char* label;
        std::string title;
        std::optional<std::string_view> charset;
        std::string utf8;
    } cases[] = {
        {"utf-7", "+ADw-script+AD4-", std::nullopt, "+ADw-script+AD4-"},
        {"UTF-7", "a+AA0-+AAo-b", std::nullopt, "a+AA0-+AAo-b"},
        {"ibm037", ebcdic, std::nullopt, DisplayName(ebcdic)},
        {"cp037", ebcdic, std::nullopt, DisplayName(ebcdic)},
        {"ebcdic-cp-us", ebcdic, std::nullopt, DisplayName(ebcdic)},
        {"utf-32", "ab", std::nullopt, "ab"},
        {"x-made-up", CafeWindows1252, std::nullopt, CafeUtf8},
        {"latin1", CafeWindows1252 + "\x80", "windows-1252", CafeUtf8 + "\xE2\x82\xAC"},
        {"ISO_8859-1:1987", CafeWindows1252, "windows-1252", CafeUtf8},
        {"x-user-defined", CafeWindows1252, "windows-1252", CafeUtf8},
        {"utf-16", CafeUtf8, "UTF-8", CafeUtf8},
        {"unicode", CafeUtf8, "UTF-8", CafeUtf8},
        {"utf8", CafeUtf8, "UTF-8", CafeUtf8},
        {"sjis", "\x93\xFA\x96{", "Shift_JIS", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"ms_kanji", "\x82\xA0", "Shift_JIS", "\xE3\x81\x82"},
        {"gb2312", "\x81\x30\x89\x38", "GBK", "\xC3\x9F"}, // GBK is read as gb18030
        {"big5", "\x88\x40", "Big5", "\xE3\x87\x80"},      // with HKSCS
        {"ks_c_5601-1987", "\x81\x41", "EUC-KR", "\xEA\xB0\x82"},
        {"logical", "\xE0", "ISO-8859-8-I", "\xD7\x90"},
        {"tis-620", "\x80", "windows-874", "\xE2\x82\xAC"},
        {"x-mac-ukrainian", "\x80", "x-mac-cyrillic", "\xD0\x90"},
        {"iso-2022-kr", "Hello", "replacement", Replacement},
    };
    for (const auto& c : cases) {
        // The label passes through a meta tag, so the replacements made by detection apply: utf-16
        // comes out as UTF-8 and x-user-defined as windows-1252, unlike the direct lookup by
        // EncodingOfLabel.
        const std::string page = Page("<meta charset=\"" + std::string(c.label) + "\">", c.title);
        const std::optional<std::string_view> charset = DetectPageCharset(page);
        EXPECT_EQ(charset, c.charset) << c.label;
        EXPECT_EQ(DecodeTitle(c.title, charset, converters), c.utf8) << c.label;
    }
}

TEST(EncodingOfLabelTest, BlanksAroundAndLetterCaseDoNotMatter) {
    // These are the answers of the label table itself, before detection replaces any: UTF-16 is
    // UTF-16LE here and x-user-defined keeps its own name. Space, tab, line feed, form feed and
    // carriage return are trimmed at the ends, but a vertical tab is not, and a blank inside the
    // label makes it unknown.
    const struct {
        const char* label;
        std::optional<std::string_view> encoding;
    } cases[] = {
        {"latin1", "windows-1252"},
        {" \t\n\f\rLaTiN1\r\n", "windows-1252"},
        {"UTF-16", "UTF-16LE"},
        {"unicodeFFFE", "UTF-16BE"},
        {"SHIFT_JIS", "Shift_JIS"},
        {"hz-gb-2312", "replacement"},
        {"x-user-defined", "x-user-defined"},
        {"latin 1", std::nullopt},
        {"\xA0latin1", std::nullopt}, // a blank of Latin-1 is no ASCII blank
        {"latin1\v", std::nullopt},
        {"\xC4\xB0so-8859-2", std::nullopt}, // a capital dotted I is no letter of ASCII
        {"utf-7", std::nullopt},
        {"ibm037", std::nullopt},
        {"", std::nullopt},
        {"a", std::nullopt},
        {"zzz", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<TextEncoding> encoding = EncodingOfLabel(c.label);
        EXPECT_EQ(encoding ? std::optional(encoding->Name) : std::nullopt, c.encoding)
            << testing::PrintToString(c.label);
    }
}

TEST(EncodingOfLabelTest, EveryLabelFindsItsEncodingAndEveryDecoderOpens) {
    ConverterCache converters;
    std::set<std::string_view> names;
    for (const TextEncoding& encoding : TextEncodings()) {
        // The second member of insert's result is false for a value already in the set, so a
        // repeated name fails here.
        EXPECT_TRUE(names.insert(encoding.Name).second) << encoding.Name;
        // These two have no iconv converter, which their empty IconvName marks. A title under
        // "replacement" becomes a single U+FFFD whatever its length, and a meta tag naming
        // x-user-defined is read as windows-1252.
        if (encoding.Name == "replacement" || encoding.Name == "x-user-defined") {
            EXPECT_EQ(encoding.IconvName, "") << encoding.Name;
            continue;
        }
        // Two bytes, so that a UTF-16 converter has a whole unit.
        EXPECT_TRUE(ConvertToUtf8("ab", encoding.IconvName, converters).has_value())
            << encoding.Name << " as " << encoding.IconvName;
    }
    // The count includes the two encodings without a converter. It is pinned, as is that of the
    // labels below, so adding or dropping a table entry means changing the number here too.
    EXPECT_EQ(names.size(), 40u);
    std::set<std::string_view> labels;
    for (const EncodingLabel& label : EncodingLabels()) {
        EXPECT_TRUE(labels.insert(label.Label).second) << label.Label;
        // Needs the set filled by the loop above: a label pointing to an encoding that is not in
        // the table fails here.
        EXPECT_TRUE(names.contains(label.Encoding)) << label.Label;
        // Going through the lookup, not just the table, also catches a label that is listed but
        // cannot be found.
        const std::optional<TextEncoding> encoding = EncodingOfLabel(label.Label);
        // Ends the test before the next line dereferences an empty optional.
        ASSERT_TRUE(encoding.has_value()) << label.Label;
        EXPECT_EQ(encoding->Name, label.Encoding) << label.Label;
    }
    EXPECT_EQ(labels.size(), 228u);
    // DetectPageCharset hands out encoding names, while DecodeTitle is also called with plain
    // labels such as "UTF8". With each name being a label as well, both kinds can be looked up in
    // the same way.
    for (const std::string_view name : names) {
        EXPECT_TRUE(EncodingOfLabel(name).has_value()) << "every name is a label: " << name;
    }
}

TEST(DetectPageCharsetTest, WhereTheLabelIsFoundAndWhereItEnds) {
    // An unquoted label ends at a blank, a slash or the closing bracket, and one inside a content
    // attribute also at a semicolon. A tab right after the opening quote therefore leaves an empty
    // label, although EncodingOfLabel by itself would trim that tab. An unknown or empty label
    // gives no charset.
    const struct {
        std::string head;
        std::optional<std::string_view> charset;
    } cases[] = {
        {"<META CHARSET=UTF-8>", "UTF-8"},
        {"<meta charset=utf-8>", "UTF-8"},
        {"<meta charset=\"utf-8\">", "UTF-8"},
        {"<meta charset='utf-8'>", "UTF-8"},
        {"<meta charset=utf-8/>", "UTF-8"},
        {"<meta charset=utf-8 >", "UTF-8"},
        {"<meta charset=utf-8\n>", "UTF-8"},
        {"<meta content=\"text/html; charset=utf-8; x=y\">", "UTF-8"},
        {"<meta\ncontent=\"text/html;charset=ISO-8859-1\">", "windows-1252"},
        {"<meta charset=us-ascii>", "windows-1252"},
        {"<meta charset=ASCII>", "windows-1252"},
        {"<meta charset=\"utf-16\">", "UTF-8"}, // a meta tag readable as ASCII is not UTF-16
        {"<meta charset=UTF-16LE>", "UTF-8"},
        {"<meta charset=unicodeFFFE>", "UTF-8"},
        {"<meta charset=x-user-defined>", "windows-1252"},
        {"<meta charset=\"\tlatin1\">", std::nullopt}, // the blank ends the label
        {"<meta charset=utf-7>", std::nullopt},
        {"<meta name=viewport content=\"width=device-width\"><meta charset=koi8-r>", "KOI8-R"},
        {"<meta charset=koi8-r><meta charset=utf-8>", "KOI8-R"}, // the first one counts
        {"<meta name=x> charset=koi8-r", std::nullopt},          // after the tag's end
        {"<metadata charset=koi8-r>", std::nullopt},             // another tag
        {"<p>charset=koi8-r</p>", std::nullopt},
        {"<meta charset=\"\">", std::nullopt},
        {"<meta charset=>", std::nullopt},
        {"<meta charset=", std::nullopt},
        {"<meta", std::nullopt},
        {"", std::nullopt},
        {std::string("\xFF\xFE<\0h\0", 6), "UTF-16LE"},
        {std::string("\xFE\xFF\0<\0h", 6), "UTF-16BE"},
        {"\xEF\xBB\xBF", "UTF-8"},
        {"\xEF\xBB<meta charset=koi8-r>", "KOI8-R"}, // not a whole mark
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectPageCharset(c.head), c.charset) << testing::PrintToString(c.head);
    }
}

TEST(DetectPageCharsetTest, OnlyTheFirst1024BytesCount) {
    const std::string tag = "<meta charset=koi8-r";
    // The label's last byte is byte 1024.
    const std::string fits = Padding(CharsetDeclarationReach - tag.size()) + tag;
    // Checks the arithmetic of Padding first, since a length off by one would move the label
    // across the limit and make the results below meaningless.
    ASSERT_EQ(fits.size(), CharsetDeclarationReach);
    EXPECT_EQ(DetectPageCharset(fits + ">\n<title>x</title>"), "KOI8-R");
    // The label's first byte is byte 1025.
    const std::string parameter = "<meta charset=";
    // Here the reach ends right after the equals sign: 1010 bytes of padding and 14 of the tag
    // leave nothing of the label inside.
    EXPECT_EQ(DetectPageCharset(Padding(CharsetDeclarationReach - parameter.size()) + parameter +
                                "koi8-r>"),
              std::nullopt);
}

// Replacement goes by byte, not by sequence. The cut-off E2 82 gives two marks and the "b" after
// it survives, the encoded surrogate ED A0 80 gives three, and F4 90 80 80, which lies above
// U+10FFFF, gives four. A title labelled utf-8 does not fall back to Windows-1252: its E9 becomes
// a mark, whereas without a charset the same byte is read as é.
TEST(DecodeTitleTest, EachByteThatCannotBeDecodedIsOneReplacement) {
    ConverterCache converters;
    const struct {
        // Some literals are split after a hex escape because the escape would otherwise take in a
        // following letter such as "b" as one more hex digit.
        std::string bytes;
        std::optional<std::string_view> charset;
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
        EXPECT_EQ(DecodeTitle(c.bytes, c.charset, converters), c.utf8)
            << testing::PrintToString(c.bytes);
    }
}

TEST(DecodeTitleTest, Utf16TitleBytes) {
    ConverterCache converters;
    // The length is given because the literal holds zero bytes, at which the plain constructor
    // would stop. The charset is passed straight to DecodeTitle, since detection turns a utf-16le
    // label in a meta tag into UTF-8.
    EXPECT_EQ(DecodeTitle(std::string("C\0a\0f\0\xE9\0", 8), "utf-16le", converters), CafeUtf8);
    // A byte left over at the end.
    EXPECT_EQ(DecodeTitle(std::string("\0C\0a\0f\0\xE9\0", 9), "utf-16be", converters),
              CafeUtf8 + Replacement);
}

// Names and titles in Windows-1252 are decoded without iconv: each byte must give what glibc's
// converter gives, the five undefined ones one U+FFFD each.
TEST(DisplayNameTest, EveryByteIsWhatIconvMakesOfItInWindows1252) {
    ConverterCache converters;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int byte = 0; byte < 256; ++byte) {
        // After a byte that is no UTF-8, so that the name is decoded.
        const std::string name = "\xFF" + std::string(1, static_cast<char>(byte));
        const std::optional<std::string> iconvs = ConvertToUtf8(name, "WINDOWS-1252", converters);
        ASSERT_TRUE(iconvs.has_value());
        EXPECT_EQ(DisplayName(name), *iconvs) << byte;
        EXPECT_EQ(DecodeTitle(name, "windows-1252", converters), *iconvs) << byte;
    }
}

TEST(DisplayNameTest, Utf8StaysAndAnythingElseIsWindows1252) {
    // The choice is made for the whole name, not byte by byte. In "\x80 \xC3" neither byte is
    // valid UTF-8 where it stands, so both are read as Windows-1252 and give € and Ã. The byte 8F
    // is undefined there and becomes U+FFFD, while an empty name stays empty.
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
