/*
 * Finds the charset of a page from its first bytes and turns titles and file names into UTF-8.
 * DetectPageCharset looks for a byte-order mark first and a meta tag second; DecodeTitle takes the
 * charset found, looks it up as a label and picks a way to decode. Labels lead to encodings
 * through a table sorted at compile time, and encodings lead to the names iconv knows. Where no
 * charset is known or a conversion fails, DisplayName decides between UTF-8 and Windows-1252. The
 * tables are constant, and the one changing state is the ConverterCache the caller passes in.
 */
#include "page/PageCharset.h"

#include "base/Text.h"
#include "page/CharsetConverter.h"
#include "page/Utf8Text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace sarnaby::page {

using base::CompareUpperAZ, base::EqualsIgnoringCase, base::FindIgnoringCase;

namespace {

// Pairs the bytes a page may start with and the name of the encoding they prove.
struct ByteOrderMark {
    std::string_view Bytes;
    std::string_view Charset;
};

// No mark here is the start of another, so their order does not matter. A mark added later that
// begins with one of these would have to stand before it.
constexpr std::array<ByteOrderMark, 3> ByteOrderMarks = {{
    {"\xEF\xBB\xBF", EncodingName::Utf8},
    {"\xFF\xFE", EncodingName::Utf16Le},
    {"\xFE\xFF", EncodingName::Utf16Be},
}};

// The encodings of the Encoding Standard, with glibc's converters for them. The standard's GBK
// decoder is its gb18030 decoder, its Big5 is Big5-HKSCS, its Shift_JIS and EUC-KR are
// Microsoft's extensions, and ISO-8859-8-I differs from ISO-8859-8 only in the direction of
// its text.
constexpr std::array<TextEncoding, 40> Encodings = {{
    {"UTF-8", "UTF-8"},
    {"IBM866", "IBM866"},
    {"ISO-8859-2", "ISO-8859-2"},
    {"ISO-8859-3", "ISO-8859-3"},
    {"ISO-8859-4", "ISO-8859-4"},
    {"ISO-8859-5", "ISO-8859-5"},
    {"ISO-8859-6", "ISO-8859-6"},
    {"ISO-8859-7", "ISO-8859-7"},
    {"ISO-8859-8", "ISO-8859-8"},
    {"ISO-8859-8-I", "ISO-8859-8"},
    {"ISO-8859-10", "ISO-8859-10"},
    {"ISO-8859-13", "ISO-8859-13"},
    {"ISO-8859-14", "ISO-8859-14"},
    {"ISO-8859-15", "ISO-8859-15"},
    {"ISO-8859-16", "ISO-8859-16"},
    {"KOI8-R", "KOI8-R"},
    {"KOI8-U", "KOI8-U"},
    {"macintosh", "MACINTOSH"},
    {"windows-874", "WINDOWS-874"},
    {"windows-1250", "CP1250"},
    {"windows-1251", "CP1251"},
    {"windows-1252", "CP1252"},
    {"windows-1253", "CP1253"},
    {"windows-1254", "CP1254"},
    {"windows-1255", "CP1255"},
    {"windows-1256", "CP1256"},
    {"windows-1257", "CP1257"},
    {"windows-1258", "CP1258"},
    {"x-mac-cyrillic", "MAC-CYRILLIC"},
    {"GBK", "GB18030"},
    {"gb18030", "GB18030"},
    {"Big5", "BIG5-HKSCS"},
    {"EUC-JP", "EUC-JP"},
    {"ISO-2022-JP", "ISO-2022-JP"},
    {"Shift_JIS", "WINDOWS-31J"},
    {"EUC-KR", "CP949"},
    {"replacement", ""},
    {"UTF-16BE", "UTF-16BE"},
    {"UTF-16LE", "UTF-16LE"},
    {"x-user-defined", ""},
}};

// Every label of the standard, by encoding in the order of Encodings.
constexpr std::array<EncodingLabel, 228> Labels = {{
    // UTF-8
    {"unicode-1-1-utf-8", "UTF-8"},
    {"unicode11utf8", "UTF-8"},
    {"unicode20utf8", "UTF-8"},
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"x-unicode20utf8", "UTF-8"},
    // IBM866
    {"866", "IBM866"},
    {"cp866", "IBM866"},
    {"csibm866", "IBM866"},
    {"ibm866", "IBM866"},
    // ISO-8859-2
    {"csisolatin2", "ISO-8859-2"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-ir-101", "ISO-8859-2"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso88592", "ISO-8859-2"},
    {"iso_8859-2", "ISO-8859-2"},
    {"iso_8859-2:1987", "ISO-8859-2"},
    {"l2", "ISO-8859-2"},
    {"latin2", "ISO-8859-2"},
    // ISO-8859-3
    {"csisolatin3", "ISO-8859-3"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-ir-109", "ISO-8859-3"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso88593", "ISO-8859-3"},
    {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"},
    {"l3", "ISO-8859-3"},
    {"latin3", "ISO-8859-3"},
    // ISO-8859-4
    {"csisolatin4", "ISO-8859-4"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-ir-110", "ISO-8859-4"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso88594", "ISO-8859-4"},
    {"iso_8859-4", "ISO-8859-4"},
    {"iso_8859-4:1988", "ISO-8859-4"},
    {"l4", "ISO-8859-4"},
    {"latin4", "ISO-8859-4"},
    // ISO-8859-5
    {"csisolatincyrillic", "ISO-8859-5"},
    {"cyrillic", "ISO-8859-5"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-ir-144", "ISO-8859-5"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso88595", "ISO-8859-5"},
    {"iso_8859-5", "ISO-8859-5"},
    {"iso_8859-5:1988", "ISO-8859-5"},
    // ISO-8859-6
    {"arabic", "ISO-8859-6"},
    {"asmo-708", "ISO-8859-6"},
    {"csiso88596e", "ISO-8859-6"},
    {"csiso88596i", "ISO-8859-6"},
    {"csisolatinarabic", "ISO-8859-6"},
    {"ecma-114", "ISO-8859-6"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-6-e", "ISO-8859-6"},
    {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-ir-127", "ISO-8859-6"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso88596", "ISO-8859-6"},
    {"iso_8859-6", "ISO-8859-6"},
    {"iso_8859-6:1987", "ISO-8859-6"},
    // ISO-8859-7
    {"csisolatingreek", "ISO-8859-7"},
    {"ecma-118", "ISO-8859-7"},
    {"elot_928", "ISO-8859-7"},
    {"greek", "ISO-8859-7"},
    {"greek8", "ISO-8859-7"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-ir-126", "ISO-8859-7"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso88597", "ISO-8859-7"},
    {"iso_8859-7", "ISO-8859-7"},
    {"iso_8859-7:1987", "ISO-8859-7"},
    {"sun_eu_greek", "ISO-8859-7"},
    // ISO-8859-8
    {"csiso88598e", "ISO-8859-8"},
    {"csisolatinhebrew", "ISO-8859-8"},
    {"hebrew", "ISO-8859-8"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-8-e", "ISO-8859-8"},
    {"iso-ir-138", "ISO-8859-8"},
    {"iso8859-8", "ISO-8859-8"},
    {"iso88598", "ISO-8859-8"},
    {"iso_8859-8", "ISO-8859-8"},
    {"iso_8859-8:1988", "ISO-8859-8"},
    {"visual", "ISO-8859-8"},
    // ISO-8859-8-I
    {"csiso88598i", "ISO-8859-8-I"},
    {"iso-8859-8-i", "ISO-8859-8-I"},
    {"logical", "ISO-8859-8-I"},
    // ISO-8859-10
    {"csisolatin6", "ISO-8859-10"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-ir-157", "ISO-8859-10"},
    {"iso8859-10", "ISO-8859-10"},
    {"iso885910", "ISO-8859-10"},
    {"l6", "ISO-8859-10"},
    {"latin6", "ISO-8859-10"},
    // ISO-8859-13
    {"iso-8859-13", "ISO-8859-13"},
    {"iso8859-13", "ISO-8859-13"},
    {"iso885913", "ISO-8859-13"},
    // ISO-8859-14
    {"iso-8859-14", "ISO-8859-14"},
    {"iso8859-14", "ISO-8859-14"},
    {"iso885914", "ISO-8859-14"},
    // ISO-8859-15
    {"csisolatin9", "ISO-8859-15"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso8859-15", "ISO-8859-15"},
    {"iso885915", "ISO-8859-15"},
    {"iso_8859-15", "ISO-8859-15"},
    {"l9", "ISO-8859-15"},
    // ISO-8859-16
    {"iso-8859-16", "ISO-8859-16"},
    // KOI8-R
    {"cskoi8r", "KOI8-R"},
    {"koi", "KOI8-R"},
    {"koi8", "KOI8-R"},
    {"koi8-r", "KOI8-R"},
    {"koi8_r", "KOI8-R"},
    // KOI8-U
    {"koi8-ru", "KOI8-U"},
    {"koi8-u", "KOI8-U"},
    // macintosh
    {"csmacintosh", "macintosh"},
    {"mac", "macintosh"},
    {"macintosh", "macintosh"},
    {"x-mac-roman", "macintosh"},
    // windows-874
    {"dos-874", "windows-874"},
    {"iso-8859-11", "windows-874"},
    {"iso8859-11", "windows-874"},
    {"iso885911", "windows-874"},
    {"tis-620", "windows-874"},
    {"windows-874", "windows-874"},
    // windows-1250
    {"cp1250", "windows-1250"},
    {"windows-1250", "windows-1250"},
    {"x-cp1250", "windows-1250"},
    // windows-1251
    {"cp1251", "windows-1251"},
    {"windows-1251", "windows-1251"},
    {"x-cp1251", "windows-1251"},
    // windows-1252
    {"ansi_x3.4-1968", "windows-1252"},
    {"ascii", "windows-1252"},
    {"cp1252", "windows-1252"},
    {"cp819", "windows-1252"},
    {"csisolatin1", "windows-1252"},
    {"ibm819", "windows-1252"},
    {"iso-8859-1", "windows-1252"},
    {"iso-ir-100", "windows-1252"},
    {"iso8859-1", "windows-1252"},
    {"iso88591", "windows-1252"},
    {"iso_8859-1", "windows-1252"},
    {"iso_8859-1:1987", "windows-1252"},
    {"l1", "windows-1252"},
    {"latin1", "windows-1252"},
    {"us-ascii", "windows-1252"},
    {"windows-1252", "windows-1252"},
    {"x-cp1252", "windows-1252"},
    // windows-1253
    {"cp1253", "windows-1253"},
    {"windows-1253", "windows-1253"},
    {"x-cp1253", "windows-1253"},
    // windows-1254
    {"cp1254", "windows-1254"},
    {"csisolatin5", "windows-1254"},
    {"iso-8859-9", "windows-1254"},
    {"iso-ir-148", "windows-1254"},
    {"iso8859-9", "windows-1254"},
    {"iso88599", "windows-1254"},
    {"iso_8859-9", "windows-1254"},
    {"iso_8859-9:1989", "windows-1254"},
    {"l5", "windows-1254"},
    {"latin5", "windows-1254"},
    {"windows-1254", "windows-1254"},
    {"x-cp1254", "windows-1254"},
    // windows-1255
    {"cp1255", "windows-1255"},
    {"windows-1255", "windows-1255"},
    {"x-cp1255", "windows-1255"},
    // windows-1256
    {"cp1256", "windows-1256"},
    {"windows-1256", "windows-1256"},
    {"x-cp1256", "windows-1256"},
    // windows-1257
    {"cp1257", "windows-1257"},
    {"windows-1257", "windows-1257"},
    {"x-cp1257", "windows-1257"},
    // windows-1258
    {"cp1258", "windows-1258"},
    {"windows-1258", "windows-1258"},
    {"x-cp1258", "windows-1258"},
    // x-mac-cyrillic
    {"x-mac-cyrillic", "x-mac-cyrillic"},
    {"x-mac-ukrainian", "x-mac-cyrillic"},
    // GBK
    {"chinese", "GBK"},
    {"csgb2312", "GBK"},
    {"csiso58gb231280", "GBK"},
    {"gb2312", "GBK"},
    {"gb_2312", "GBK"},
    {"gb_2312-80", "GBK"},
    {"gbk", "GBK"},
    {"iso-ir-58", "GBK"},
    {"x-gbk", "GBK"},
    // gb18030
    {"gb18030", "gb18030"},
    // Big5
    {"big5", "Big5"},
    {"big5-hkscs", "Big5"},
    {"cn-big5", "Big5"},
    {"csbig5", "Big5"},
    {"x-x-big5", "Big5"},
    // EUC-JP
    {"cseucpkdfmtjapanese", "EUC-JP"},
    {"euc-jp", "EUC-JP"},
    {"x-euc-jp", "EUC-JP"},
    // ISO-2022-JP
    {"csiso2022jp", "ISO-2022-JP"},
    {"iso-2022-jp", "ISO-2022-JP"},
    // Shift_JIS
    {"csshiftjis", "Shift_JIS"},
    {"ms932", "Shift_JIS"},
    {"ms_kanji", "Shift_JIS"},
    {"shift-jis", "Shift_JIS"},
    {"shift_jis", "Shift_JIS"},
    {"sjis", "Shift_JIS"},
    {"windows-31j", "Shift_JIS"},
    {"x-sjis", "Shift_JIS"},
    // EUC-KR
    {"cseuckr", "EUC-KR"},
    {"csksc56011987", "EUC-KR"},
    {"euc-kr", "EUC-KR"},
    {"iso-ir-149", "EUC-KR"},
    {"korean", "EUC-KR"},
    {"ks_c_5601-1987", "EUC-KR"},
    {"ks_c_5601-1989", "EUC-KR"},
    {"ksc5601", "EUC-KR"},
    {"ksc_5601", "EUC-KR"},
    {"windows-949", "EUC-KR"},
    // replacement
    {"csiso2022kr", "replacement"},
    {"hz-gb-2312", "replacement"},
    {"iso-2022-cn", "replacement"},
    {"iso-2022-cn-ext", "replacement"},
    {"iso-2022-kr", "replacement"},
    {"replacement", "replacement"},
    // UTF-16BE
    {"unicodefffe", "UTF-16BE"},
    {"utf-16be", "UTF-16BE"},
    // UTF-16LE
    {"csunicode", "UTF-16LE"},
    {"iso-10646-ucs-2", "UTF-16LE"},
    {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"},
    {"unicodefeff", "UTF-16LE"},
    {"utf-16", "UTF-16LE"},
    {"utf-16le", "UTF-16LE"},
    // x-user-defined
    {"x-user-defined", "x-user-defined"},
}};

// The blank or '/' that must follow the name is not part of this text: TextAfterMetaCharset tests
// it apart, as any of several bytes will do.
constexpr std::string_view MetaTagStart = "<meta";
constexpr std::string_view CharsetParameter = "charset=";
// The same five characters that IsHtmlSpace accepts, as a set to search in.
constexpr std::string_view HtmlBlanks = " \t\n\r\f";
// What ends a charset label: a quote, an apostrophe, a blank, ';', '/' or '>'.
constexpr std::string_view CharsetValueEnds = "\"' \t\n\r\f;/>";

// It must be constexpr, since SortedLabels is sorted with it while compiling. EncodingOfLabel
// searches with the same order; two different orders would make the halving miss labels.
constexpr bool LessIgnoringCase(std::string_view A, std::string_view B) {
    return CompareUpperAZ(A, B) < 0;
}

// The labels in the order of their letters, to be found by halving.
constexpr std::array<EncodingLabel, Labels.size()> SortedLabels = [] {
    // Sorts a copy, because Labels keeps its grouping by encoding for EncodingLabels. That
    // grouping is no letter order: "866" follows "x-unicode20utf8" there.
    std::array<EncodingLabel, Labels.size()> labels = Labels;
    std::sort(labels.begin(), labels.end(), [](const EncodingLabel& a, const EncodingLabel& b) {
        return LessIgnoringCase(a.Label, b.Label);
    });
    return labels;
}();

// Name must be the exact spelling of an entry of Encodings, case included, as the result of the
// search is used without a test for the end. The second column of Labels keeps to this; a label
// added for a new encoding needs its entry in Encodings too.
TextEncoding EncodingNamed(std::string_view Name) {
    return *std::find_if(Encodings.begin(), Encodings.end(),
                         [&](const TextEncoding& encoding) { return encoding.Name == Name; });
}

// The ASCII white space of the standard: tab, line feed, form feed, carriage return, space.
std::string_view TrimmedAsciiBlanks(std::string_view Text) {
    constexpr std::string_view Blanks = "\t\n\f\r ";
    const std::size_t first = Text.find_first_not_of(Blanks);
    // Text that is empty or all blanks has no first character to keep; past this test a last one
    // is sure to be found. In " utf-8\n" the first is at 1 and the last at 5, which gives 5
    // characters.
    if (first == std::string_view::npos) {
        return {};
    }
    return Text.substr(first, Text.find_last_not_of(Blanks) - first + 1);
}

// Looks at the very first bytes alone; a mark further on in the head is not one.
std::optional<std::string_view> CharsetOfByteOrderMark(std::string_view Head) {
    for (const ByteOrderMark& mark : ByteOrderMarks) {
        if (Head.starts_with(mark.Bytes)) {
            return mark.Charset;
        }
    }
    return std::nullopt;
}

// The value of the charset parameter whose text after "charset=" is Text.
std::string_view CharsetValue(std::string_view Text) {
    // The opening quote must go first, or it would count as the end and leave an empty label. From
    // "charset='utf-8'" the text here is "'utf-8'" and the result utf-8. In content="text/html;
    // charset=utf-8" no quote opens the value, and the attribute's closing quote ends it.
    if (Text.starts_with('"') || Text.starts_with('\'')) {
        Text.remove_prefix(1);
    }
    // Where nothing ends the value, find_first_of gives npos and substr keeps the whole rest.
    return Text.substr(0, Text.find_first_of(CharsetValueEnds));
}

// The text after the first "charset=" inside a meta tag, up to the '>' that closes the tag,
// or std::nullopt when no meta tag holds one.
std::optional<std::string_view> TextAfterMetaCharset(std::string_view Head) {
    // From one '<' to the next: most pages hold no meta tag in their head.
    for (std::size_t at = Head.find('<'); at != std::string_view::npos;
         at = Head.find('<', at + 1)) {
        // Near the end of the head substr gives fewer bytes than "<meta", which then do not match.
        if (!EqualsIgnoringCase(Head.substr(at, MetaTagStart.size()), MetaTagStart)) {
            continue;
        }
        // The five bytes of "<meta" have matched, so this start lies at most at the end of Head.
        // When the head stops right there, tag is empty and is passed over.
        std::string_view tag = Head.substr(at + MetaTagStart.size());
        // "<metadata" and the like are other tags.
        if (tag.empty() ||
            (HtmlBlanks.find(tag.front()) == std::string_view::npos && tag.front() != '/')) {
            continue;
        }
        // Where the head is cut before the '>', find gives npos and all that is left counts as the
        // tag, so a charset before the cut is still found.
        tag = tag.substr(0, tag.find('>'));
        // A plain search through the tag serves both forms, charset="utf-8" as an attribute of its
        // own and the parameter inside a content attribute. A meta tag without it, such as a
        // viewport or description, sends the loop on to the next '<'.
        const std::size_t parameter = FindIgnoringCase(tag, CharsetParameter, 0);
        if (parameter != std::string_view::npos) {
            return tag.substr(parameter + CharsetParameter.size());
        }
    }
    return std::nullopt;
}

// The encoding a meta tag's label selects, as the HTML standard's prescan reads it.
std::optional<std::string_view> DeclaredCharset(std::string_view Head) {
    const std::optional<std::string_view> parameter = TextAfterMetaCharset(Head);
    if (!parameter) {
        return std::nullopt;
    }
    // Just the first meta tag with a charset is judged: when its label is unknown the page counts
    // as undeclared, and later tags are not tried.
    const std::optional<TextEncoding> encoding = EncodingOfLabel(CharsetValue(*parameter));
    if (!encoding) {
        return std::nullopt;
    }
    // The tag was found by its single ASCII bytes, which a page in UTF-16 would not show, so the
    // label cannot be true and UTF-8 is taken instead.
    if (encoding->Name == EncodingName::Utf16Le || encoding->Name == EncodingName::Utf16Be) {
        return EncodingName::Utf8;
    }
    // The HTML standard's prescan makes the same replacement. EncodingOfLabel itself still returns
    // x-user-defined, so the two can differ for one label.
    if (encoding->Name == EncodingName::UserDefined) {
        return EncodingName::Windows1252;
    }
    return encoding->Name;
}

// The characters of Windows-1252's bytes 0x80 to 0x9F as glibc's converter gives them, U+FFFD
// for the five it leaves undefined. Every other byte is the code point of its value.
constexpr char16_t Undefined = 0xFFFD;
// Indexed by the byte less 0x80: byte 0x80 gives entry 0, the euro sign 0x20AC, and byte 0x9F
// gives entry 31, 0x0178.
constexpr std::array<char16_t, 32> Windows1252Controls = {
    0x20AC,    Undefined, 0x201A, 0x0192, 0x201E, 0x2026,    0x2020, 0x2021,
    0x02C6,    0x2030,    0x0160, 0x2039, 0x0152, Undefined, 0x017D, Undefined,
    Undefined, 0x2018,    0x2019, 0x201C, 0x201D, 0x2022,    0x2013, 0x2014,
    0x02DC,    0x2122,    0x0161, 0x203A, 0x0153, Undefined, 0x017E, 0x0178,
};

// Writes one to three bytes, enough for a char16_t. 0xE9 becomes C3 A9 and 0x20AC becomes E2 82
// AC. Surrogates are not joined or refused; Windows1252ToUtf8 passes none, as neither its table
// nor a plain byte value holds one.
void AppendUtf8(std::string& Text, char16_t CodePoint) {
    if (CodePoint < 0x80) {
        Text += static_cast<char>(CodePoint);
    } else if (CodePoint < 0x800) {
        Text += static_cast<char>(0xC0 | (CodePoint >> 6));
        Text += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else {
        Text += static_cast<char>(0xE0 | (CodePoint >> 12));
        Text += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Text += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
}

// Bytes in Windows-1252 as UTF-8, each undefined byte as one U+FFFD. Decoded here rather than by
// iconv: names are shown by threads that keep no converters, and the charset is fixed.
std::string Windows1252ToUtf8(std::string_view Bytes) {
    std::string text;
    // Enough for plain ASCII; other characters take two or three bytes each, and the string grows
    // for them.
    text.reserve(Bytes.size());
    for (const char c : Bytes) {
        // A char may be signed, and bytes from 0x80 up would then be negative, failing the range
        // test and giving wrong code points.
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(text, byte >= 0x80 && byte < 0xA0 ? Windows1252Controls[byte - 0x80] : byte);
    }
    return text;
}

} // namespace

// The span views a constant table that lives as long as the program, so callers may keep it.
std::span<const TextEncoding> TextEncodings() {
    return Encodings;
}

// Gives the labels grouped by encoding, not the sorted copy used for look-ups.
std::span<const EncodingLabel> EncodingLabels() {
    return Labels;
}

// Blanks around the label and the case of its letters do not matter: " Latin1 " finds "latin1" and
// gives windows-1252. An empty label matches no entry and gives nothing.
std::optional<TextEncoding> EncodingOfLabel(std::string_view Label) {
    const std::string_view label = TrimmedAsciiBlanks(Label);
    const auto hit = std::lower_bound(SortedLabels.begin(), SortedLabels.end(), label,
                                      [](const EncodingLabel& entry, std::string_view key) {
                                          return LessIgnoringCase(entry.Label, key);
                                      });
    // lower_bound gives the first entry not before the label, which for an unknown label is merely
    // its neighbour or the end; so the entry must also be equal.
    if (hit == SortedLabels.end() || !EqualsIgnoringCase(label, hit->Label)) {
        return std::nullopt;
    }
    return EncodingNamed(hit->Encoding);
}

std::optional<std::string_view> DetectPageCharset(std::string_view PageHead) {
    // Both searches see the same first CharsetDeclarationReach bytes, so a declaration that starts
    // beyond them does not count. A shorter page is taken whole.
    const std::string_view head = PageHead.substr(0, CharsetDeclarationReach);
    // The mark is asked first and wins over a meta tag that says otherwise.
    if (std::optional<std::string_view> charset = CharsetOfByteOrderMark(head)) {
        return charset;
    }
    return DeclaredCharset(head);
}

// Chooses the cheapest way that fits the encoding, and leaves ConvertToUtf8 to what remains. The
// order of the tests matters: replacement and x-user-defined have an empty IconvName and must be
// dealt with before the converter is reached.
std::string DecodeTitle(std::string_view TitleBytes, std::optional<std::string_view> Charset,
                        ConverterCache& Converters) {
    // Charset is looked up as a label, which works for the names of encodings too: each Name in
    // Encodings is also among the labels when case is ignored.
    const std::optional<TextEncoding> encoding = Charset ? EncodingOfLabel(*Charset) : std::nullopt;
    // Without a charset, or with one that is no known label, the bytes themselves must decide.
    if (!encoding) {
        return DisplayName(TitleBytes);
    }
    // The common cases need no converter.
    if (encoding->Name == EncodingName::Utf8) {
        // A title declared as UTF-8 stays UTF-8 even with broken bytes in it; it is not read again
        // as Windows-1252, as DisplayName would do.
        return ReplaceInvalidUtf8(TitleBytes);
    }
    if (encoding->Name == EncodingName::Replacement) {
        // The whole title becomes one replacement character, however long it is, and an empty
        // title stays empty.
        return TitleBytes.empty() ? std::string() : std::string(ReplacementCharacter);
    }
    // x-user-defined can still come in here as a caller's label, though DeclaredCharset turns it
    // into Windows-1252 beforehand; both give the same text.
    if (encoding->Name == EncodingName::Windows1252 ||
        encoding->Name == EncodingName::UserDefined) {
        return Windows1252ToUtf8(TitleBytes);
    }
    std::optional<std::string> converted =
        ConvertToUtf8(TitleBytes, encoding->IconvName, Converters);
    // A failed conversion does not lose the title: its bytes are then shown as those of a page
    // without a charset.
    return converted ? std::move(*converted) : DisplayName(TitleBytes);
}

std::string DisplayName(std::string_view NameBytes) {
    // The bytes are taken as a whole, one way or the other, not mixed. "caf" with the byte E9 is
    // not valid UTF-8, so it is read as Windows-1252 and the E9 becomes C3 A9. Plain ASCII comes
    // out the same both ways. The second way has an answer for any byte, so there is no failure to
    // report.
    return IsValidUtf8(NameBytes) ? std::string(NameBytes) : Windows1252ToUtf8(NameBytes);
}

} // namespace sarnaby::page
