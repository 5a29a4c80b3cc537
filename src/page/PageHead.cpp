/*
 * Walks the tags at the start of a page to keep the bytes of two attributes, and turns them into
 * record fields at the end. Each Take joins new text to what pending_ still holds, and ParseTokens
 * moves through it by ParseMarkup, ParseTag and TakeStartTag, leaving a token that is cut off for
 * the next call. ended_ stops the walk for good, while rawTextEnd_ makes it skip ahead to the end
 * of a comment or raw text. Finish comes last and works on the kept bytes alone.
 */
#include "page/PageHead.h"

#include "base/Text.h"
#include "page/HtmlTags.h"
#include "page/PageCharset.h"
#include "page/Utf8Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <libxml/HTMLparser.h>

namespace sarnaby::page {

using base::EqualsIgnoringCase, base::LowerAZ;

namespace {

// The tags a head may hold; any other start tag ends it, as a browser does.
bool BelongsInHead(std::string_view Name) {
    // The match is exact, so Name must come in lower case.
    static constexpr std::array<std::string_view, 13> Names = {
        "html",     "head",  "base",  "basefont", "bgsound",  "link",    "meta",
        "noscript", "title", "style", "script",   "template", "noframes"};
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

// The tags whose text is no markup, up to their end tag.
bool HoldsRawText(std::string_view Name) {
    // Without this a "<body>" written inside a script or a title would be taken for a tag and end
    // the head.
    return Name == "title" || Name == "style" || Name == "script" || Name == "noframes";
}

// The text Bytes of the page as UTF-8, its references decoded.
std::string DecodedText(std::string_view Bytes, std::optional<std::string_view> Charset,
                        ConverterCache& Converters) {
    return DecodeCharacterReferences(DecodeTitle(Bytes, Charset, Converters));
}

// Text with the blanks around it trimmed, cut to MaxLength characters.
std::string TrimmedAndCut(std::string_view Text, std::size_t MaxLength) {
    // The cast matters where char is signed: the bytes of a UTF-8 character from 0x80 up would be
    // negative there and be trimmed as blanks. Trimming comes before the cut, so leading blanks
    // use up none of MaxLength.
    while (!Text.empty() && static_cast<unsigned char>(Text.front()) <= 32) {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= 32) {
        Text.remove_suffix(1);
    }
    return std::string(CutToCodePoints(Text, MaxLength));
}

void AppendUtf8(std::string& Out, std::uint32_t CodePoint) {
    // These numbers name no character that UTF-8 can hold. The branches below write one to four
    // bytes: U+00E9 becomes C3 A9, and U+2014 becomes E2 80 94.
    if (CodePoint == 0 || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF) || CodePoint > 0x10FFFF) {
        Out += ReplacementCharacter;
    } else if (CodePoint < 0x80) {
        Out += static_cast<char>(CodePoint);
    } else if (CodePoint < 0x800) {
        Out += static_cast<char>(0xC0 | (CodePoint >> 6));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        Out += static_cast<char>(0xE0 | (CodePoint >> 12));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (CodePoint >> 18));
        Out += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
}

int DigitValue(char c, bool Hex) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = LowerAZ(c);
    // -1 marks a character that is no digit in the chosen base, which ends the loop in
    // NumericReference.
    return Hex && lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The numeric reference at Text's start ("&#233;", "&#xE9"): its length, 0 when there is none.
std::size_t NumericReference(std::string_view Text, std::string& Out) {
    // The caller has already matched "&#", so reading starts after it. For "&#xE9;" the digits
    // give 14 * 16 + 9 = 233 and the length is 6; without the ';' it is 5.
    std::size_t at = 2;
    const bool hex = at < Text.size() && LowerAZ(Text[at]) == 'x';
    at += hex ? 1 : 0;
    const std::size_t digitsStart = at;
    std::uint32_t value = 0;
    for (; at < Text.size() && DigitValue(Text[at], hex) >= 0; ++at) {
        // Past U+10FFFF it names no character, however many digits follow.
        value = std::min<std::uint32_t>(value * (hex ? 16 : 10) +
                                            static_cast<std::uint32_t>(DigitValue(Text[at], hex)),
                                        0x110000);
    }
    // Without digits, as in "&#x;", nothing is appended and 0 tells the caller to keep the '&' as
    // written.
    if (at == digitsStart) {
        return 0;
    }
    // A value capped at 0x110000 is still past the last code point, so it comes out as U+FFFD; the
    // cap also keeps the multiplication within 32 bits.
    AppendUtf8(Out, value);
    return at < Text.size() && Text[at] == ';' ? at + 1 : at;
}

// The HTML 4 reference at Text's start ("&eacute;"), from libxml2's table: its length, 0 when
// there is none.
std::size_t Html4Reference(std::string_view Text, std::string& Out) {
    constexpr std::size_t LongestName = 8; // "thetasym"
    const std::size_t end = Text.find(';');
    // end is the position of the ';', one more than the name's length: 7 for "&eacute;". Below 2
    // there is no name, and above 9 it is longer than any in the table.
    if (end == std::string_view::npos || end < 2 || end > LongestName + 1) {
        return 0;
    }
    // The lookup takes a zero-terminated string, which a view into the text is not.
    const std::string name(Text.substr(1, end - 1));
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
    if (entity == nullptr) {
        return 0;
    }
    AppendUtf8(Out, entity->value);
    return end + 1;
}

} // namespace

std::string DecodeCharacterReferences(std::string_view Text, NamedReferences Names) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> Named = {{
        {"&amp;", "&"},
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&quot;", "\""},
        {"&apos;", "'"},
        {"&nbsp;", "\xC2\xA0"},
    }};
    std::string out;
    out.reserve(Text.size());
    // The text is read once and what is written is not looked at again, so "&amp;lt;" gives "&lt;"
    // and not "<".
    for (std::size_t at = 0; at < Text.size();) {
        const std::string_view rest = Text.substr(at);
        std::size_t length = 0;
        if (rest.starts_with("&#")) {
            length = NumericReference(rest, out);
        } else if (rest.front() == '&') {
            for (const auto& [reference, character] : Named) {
                if (rest.starts_with(reference)) {
                    out += character;
                    length = reference.size();
                    break;
                }
            }
            if (length == 0 && Names == NamedReferences::Html4) {
                length = Html4Reference(rest, out);
            }
        }
        // No reference was recognised, and the helpers append nothing when they return 0, so this
        // one byte is copied and the search goes on right after it.
        if (length == 0) {
            out += rest.front();
            length = 1;
        }
        at += length;
    }
    return out;
}

// The steps browsers take: a time (digits and dots), then ';' or ',' or a blank, then the
// address, which may be led by "url =" and put in quotes.
std::optional<std::string> RefreshTarget(std::string_view Content) {
    // For "0; url='a.htm'" the time ends at 1, the ';' and the blank lead to 3, "url" and '=' lead
    // to 7, and the quotes are taken off to leave a.htm.
    std::size_t at = SkipSpaces(Content, 0);
    const std::size_t timeStart = at;
    while (at < Content.size() && ((Content[at] >= '0' && Content[at] <= '9'))) {
        ++at;
    }
    // A time may lack its whole part, as in ".5; url=a.htm", but something has to stand there:
    // content that starts with the address is no refresh.
    if (at == timeStart && (at >= Content.size() || Content[at] != '.')) {
        return std::nullopt;
    }
    while (at < Content.size() &&
           ((Content[at] >= '0' && Content[at] <= '9') || Content[at] == '.')) {
        ++at;
    }
    if (at < Content.size() && Content[at] != ';' && Content[at] != ',' &&
        !IsHtmlSpace(Content[at])) {
        return std::nullopt;
    }
    at = SkipSpaces(Content, at);
    // The separator may be missing when a blank follows the time, so "5 url=a.htm" works too; only
    // one is skipped.
    if (at < Content.size() && (Content[at] == ';' || Content[at] == ',')) {
        ++at;
    }
    at = SkipSpaces(Content, at);
    std::string_view target = Content.substr(at);
    if (target.size() >= 3 && EqualsIgnoringCase(target.substr(0, 3), "url")) {
        std::size_t after = SkipSpaces(Content, at + 3);
        // Without the '=' the letters belong to the address itself: "0; urls.htm" gives urls.htm.
        if (after < Content.size() && Content[after] == '=') {
            after = SkipSpaces(Content, after + 1);
            target = Content.substr(after);
        }
    }
    if (!target.empty() && (target.front() == '"' || target.front() == '\'')) {
        const char quote = target.front();
        target.remove_prefix(1);
        // When the closing quote is missing, find gives npos and the rest of the content is the
        // address.
        target = target.substr(0, target.find(quote));
    }
    if (target.empty()) {
        return std::nullopt;
    }
    return std::string(target);
}

bool PageHead::Take(std::string_view Text) {
    if (ended_) {
        return false;
    }
    // taken_ never exceeds HeadReach, so the subtraction cannot wrap; bytes past the reach are
    // dropped.
    Text = Text.substr(0, HeadReach - taken_);
    taken_ += Text.size();
    // Most heads end within the first read, and are parsed where they lie.
    const std::optional<std::string_view> toParse = TextToParse(pending_, Text, startLooked_);
    if (!toParse) {
        return true;
    }
    text_ = *toParse;
    // The rest is copied out before pending_ is assigned, since text_ may be a view of pending_
    // itself. text_ is then cleared, as the bytes it views need not outlive this call.
    std::string unparsed(text_.substr(ParseTokens()));
    pending_ = std::move(unparsed);
    text_ = {};
    ended_ = ended_ || taken_ >= HeadReach;
    return !ended_;
}

std::size_t PageHead::ParseTokens() {
    std::size_t at = 0;
    while (!ended_ && at < text_.size()) {
        if (!rawTextEnd_.empty()) {
            const std::size_t end = RawTextEnd(text_, rawTextEnd_, at);
            // No end yet: everything but the last few bytes can be let go. Inside a script, where
            // "</script" is looked for, the last 8 bytes stay, so a long script takes hardly any
            // memory.
            if (end == std::string_view::npos) {
                // Its end may begin in the last bytes, which are kept.
                return std::max(at, text_.size() - std::min(text_.size(), rawTextEnd_.size()));
            }
            const bool comment = rawTextEnd_ == CommentEnd;
            at = comment ? end + CommentEnd.size() : end; // an end tag is read as a tag
            rawTextEnd_.clear();
            continue;
        }
        if (IsHtmlSpace(text_[at])) {
            ++at;
            continue;
        }
        if (text_[at] != '<') {
            ended_ = true; // text: the body has begun
            break;
        }
        const std::size_t next = ParseMarkup(at);
        if (next == NotYet) {
            // ParseMarkup looks at no more than MaxHeadTagLength bytes, so a token still
            // unfinished with that many at hand would never finish, and the head ends. With fewer,
            // the token waits in pending_ for more text.
            ended_ = text_.size() - at >= MaxHeadTagLength;
            break;
        }
        at = next;
    }
    return at;
}

std::size_t PageHead::ParseMarkup(std::size_t At) {
    const std::string_view text = text_.substr(At, MaxHeadTagLength); // a longer tag is given up
    const Markup markup = MarkupAt(text);
    if (markup.Length == NotYet) {
        return NotYet;
    }
    switch (markup.Kind) {
    case MarkupKind::Comment:
        // Only the comment's opening is passed here; ParseTokens then searches for its end, which
        // lets a comment be longer than MaxHeadTagLength.
        rawTextEnd_ = CommentEnd;
        return At + markup.Length;
    case MarkupKind::Declaration:
        return At + markup.Length;
    case MarkupKind::EndTag:
        return ParseTag(At, true);
    case MarkupKind::StartTag:
        return ParseTag(At, false);
    case MarkupKind::Text:
        break;
    }
    ended_ = true; // a '<' that begins no tag is text
    return At;
}

std::size_t PageHead::ParseTag(std::size_t At, bool EndTag) {
    const std::string_view tag = text_.substr(At, MaxHeadTagLength);
    std::size_t at = EndTag ? 2 : 1;
    const std::string name = ReadTagName(tag, at);
    TagFacts facts;
    const std::size_t end = ReadAttributes(tag, at, [&facts](const Attribute& Read) {
        // Of an attribute given twice, the first counts.
        for (auto [wanted, value] :
             {std::pair{"lang", &facts.Lang}, std::pair{"http-equiv", &facts.HttpEquiv},
              std::pair{"content", &facts.Content}}) {
            if (!*value && EqualsIgnoringCase(Read.Name, wanted)) {
                *value = Read.Value;
            }
        }
    });
    // Nothing of the object has been changed yet, so a tag that is cut off can be read again from
    // its '<' when more text has come.
    if (end == NotYet) {
        return NotYet;
    }
    if (EndTag) {
        // Plain assignment cannot undo an earlier end, as tags are parsed only while ended_ is
        // false. "</br>" is listed because browsers treat it as a <br>, which belongs to the body.
        ended_ = name == "head" || name == "body" || name == "html" || name == "br";
    } else {
        TakeStartTag(name, facts);
    }
    return At + end;
}

void PageHead::TakeStartTag(const std::string& Name, const TagFacts& Facts) {
    if (!BelongsInHead(Name)) {
        ended_ = true;
        return;
    }
    if (HoldsRawText(Name)) {
        rawTextEnd_ = "</" + Name;
    }
    // The first html tag settles the language even when it has no lang attribute; a later one is
    // ignored.
    if (Name == "html" && !htmlTagSeen_) {
        htmlTagSeen_ = true;
        if (Facts.Lang) {
            language_ = std::string(*Facts.Lang);
        }
    }
    // Empty content does not count as the first refresh, so a later tag can still supply one.
    // Cutting the http-equiv value to 16 characters cannot make a longer word equal "refresh",
    // which has 7.
    if (Name == "meta" && !refreshContent_ && Facts.HttpEquiv && Facts.Content &&
        !Facts.Content->empty() &&
        EqualsIgnoringCase(TrimmedAndCut(*Facts.HttpEquiv, 16), "refresh")) {
        refreshContent_ = std::string(*Facts.Content);
    }
}

void PageHead::Finish(PageRecord& Record, std::optional<std::string_view> Charset,
                      ConverterCache& Converters) const {
    // Both fields are set in every case, to an empty string when the head gave nothing. The bytes
    // become UTF-8 before their references are decoded, because decoded references are written as
    // UTF-8.
    Record.Language =
        language_ ? TrimmedAndCut(DecodedText(*language_, Charset, Converters), MaxLanguageLength)
                  : std::string();
    const std::optional<std::string> target =
        refreshContent_ ? RefreshTarget(DecodedText(*refreshContent_, Charset, Converters))
                        : std::nullopt;
    // An address without quotes may still have blanks after it, which RefreshTarget leaves to this
    // trim.
    Record.RedirectTarget = target ? TrimmedAndCut(*target, MaxRedirectLength) : std::string();
}

} // namespace sarnaby::page
