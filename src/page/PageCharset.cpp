#include "page/PageCharset.h"

#include "page/CharsetConverter.h"
#include "page/Utf8Text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct ByteOrderMark {
    std::string_view Bytes;
    std::string_view Charset;
};

constexpr std::array<ByteOrderMark, 3> ByteOrderMarks = {{
    {"\xEF\xBB\xBF", "utf-8"},
    {"\xFF\xFE", "utf-16le"},
    {"\xFE\xFF", "utf-16be"},
}};

struct LabelMeaning {
    std::string_view Label;
    std::string_view Charset;
};

// Labels that browsers read as another charset than the one they name.
constexpr std::array<LabelMeaning, 7> LabelsReadAsOthers = {{
    {"iso-8859-1", "windows-1252"},
    {"latin1", "windows-1252"},
    {"ascii", "windows-1252"},
    {"us-ascii", "windows-1252"},
    {"utf-16", "utf-8"},
    {"utf-16le", "utf-8"},
    {"utf-16be", "utf-8"},
}};

constexpr std::string_view MetaTagStart = "<meta";
constexpr std::string_view CharsetParameter = "charset=";
constexpr std::string_view HtmlBlanks = " \t\n\r\f";
// What ends a charset label: a quote, an apostrophe, a blank, ';', '/' or '>'.
constexpr std::string_view CharsetValueEnds = "\"' \t\n\r\f;/>";

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view Text) {
    std::string lower(Text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
    return lower;
}

bool EqualsIgnoringCase(std::string_view Text, std::string_view Lower) {
    return std::equal(Text.begin(), Text.end(), Lower.begin(), Lower.end(),
                      [](char a, char b) { return LowerAscii(a) == b; });
}

// Where the lower-case text Lower stands in Text from From on, the letter case of A to Z
// ignored.
std::size_t FindIgnoringCase(std::string_view Text, std::string_view Lower, std::size_t From) {
    const auto hit =
        std::search(Text.begin() + static_cast<std::ptrdiff_t>(From), Text.end(), Lower.begin(),
                    Lower.end(), [](char a, char b) { return LowerAscii(a) == b; });
    return hit == Text.end() ? std::string_view::npos
                             : static_cast<std::size_t>(hit - Text.begin());
}

std::optional<std::string> CharsetOfByteOrderMark(std::string_view Head) {
    for (const ByteOrderMark& mark : ByteOrderMarks) {
        if (Head.starts_with(mark.Bytes)) {
            return std::string(mark.Charset);
        }
    }
    return std::nullopt;
}

// The value of the charset parameter whose text after "charset=" is Text.
std::string_view CharsetValue(std::string_view Text) {
    if (Text.starts_with('"') || Text.starts_with('\'')) {
        Text.remove_prefix(1);
    }
    return Text.substr(0, Text.find_first_of(CharsetValueEnds));
}

// The text after the first "charset=" inside a meta tag, up to the '>' that closes the tag,
// or std::nullopt when no meta tag holds one.
std::optional<std::string_view> TextAfterMetaCharset(std::string_view Head) {
    // From one '<' to the next: most pages hold no meta tag in their head.
    for (std::size_t at = Head.find('<'); at != std::string_view::npos;
         at = Head.find('<', at + 1)) {
        if (!EqualsIgnoringCase(Head.substr(at, MetaTagStart.size()), MetaTagStart)) {
            continue;
        }
        std::string_view tag = Head.substr(at + MetaTagStart.size());
        // "<metadata" and the like are other tags.
        if (tag.empty() ||
            (HtmlBlanks.find(tag.front()) == std::string_view::npos && tag.front() != '/')) {
            continue;
        }
        tag = tag.substr(0, tag.find('>'));
        const std::size_t parameter = FindIgnoringCase(tag, CharsetParameter, 0);
        if (parameter != std::string_view::npos) {
            return tag.substr(parameter + CharsetParameter.size());
        }
    }
    return std::nullopt;
}

std::string CharsetReadAs(std::string_view Label) {
    std::string lower = LowerAscii(Label);
    const auto other =
        std::find_if(LabelsReadAsOthers.begin(), LabelsReadAsOthers.end(),
                     [&](const LabelMeaning& meaning) { return meaning.Label == lower; });
    return other == LabelsReadAsOthers.end() ? lower : std::string(other->Charset);
}

std::optional<std::string> DeclaredCharset(std::string_view Head) {
    const std::optional<std::string_view> parameter = TextAfterMetaCharset(Head);
    if (!parameter) {
        return std::nullopt;
    }
    const std::string_view value = CharsetValue(*parameter);
    if (value.empty()) {
        return std::nullopt;
    }
    return CharsetReadAs(value);
}

bool IsUtf8Label(std::string_view Charset) {
    return EqualsIgnoringCase(Charset, "utf-8") || EqualsIgnoringCase(Charset, "utf8");
}

// Each byte as itself when it is ASCII and as U+FFFD when not: what is left when not even
// Windows-1252 can be converted, as on a system without glibc's charset modules.
std::string AsciiOrReplacement(std::string_view Bytes) {
    std::string text;
    for (const char c : Bytes) {
        if (static_cast<unsigned char>(c) < 0x80) {
            text += c;
        } else {
            text += ReplacementCharacter;
        }
    }
    return text;
}

} // namespace

std::optional<std::string> DetectPageCharset(std::string_view PageHead) {
    const std::string_view head = PageHead.substr(0, CharsetDeclarationReach);
    if (std::optional<std::string> charset = CharsetOfByteOrderMark(head)) {
        return charset;
    }
    return DeclaredCharset(head);
}

std::string DecodeTitle(std::string_view TitleBytes, std::optional<std::string_view> Charset) {
    if (!Charset) {
        return DisplayName(TitleBytes);
    }
    // The common cases need no converter.
    if (IsUtf8Label(*Charset)) {
        return ReplaceInvalidUtf8(TitleBytes);
    }
    if (EqualsIgnoringCase(*Charset, "windows-1252") && IsAscii(TitleBytes)) {
        return std::string(TitleBytes);
    }
    std::optional<std::string> converted = ConvertToUtf8(TitleBytes, *Charset);
    return converted ? std::move(*converted) : DisplayName(TitleBytes);
}

std::string DisplayName(std::string_view NameBytes) {
    if (IsValidUtf8(NameBytes)) {
        return std::string(NameBytes);
    }
    std::optional<std::string> converted = ConvertToUtf8(NameBytes, "windows-1252");
    return converted ? std::move(*converted) : AsciiOrReplacement(NameBytes);
}
