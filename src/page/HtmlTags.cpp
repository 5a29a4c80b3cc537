/*
 * Splits HTML into tokens for callers that may hold just a part of the page. TextToParse joins
 * left-over bytes to the new piece, MarkupAt tells what a '<' begins, and ReadTagName and
 * RawTextEnd read on from there. Nothing is remembered between calls: positions, Pending and
 * StartLooked belong to the caller.
 */
#include "page/HtmlTags.h"

#include "base/Text.h"

namespace sarnaby::page {

using base::FindIgnoringCase, base::LowerAZ;

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::optional<std::string_view> TextToParse(std::string& Pending, std::string_view Text,
                                            bool& StartLooked) {
    if (!Pending.empty()) {
        Pending += Text;
        // Text now views Pending's own bytes, so the result holds until Pending is next changed.
        Text = Pending;
    }
    if (!StartLooked) {
        // An empty first piece is a prefix of the mark too, so it leaves StartLooked unset.
        if (Text.size() < ByteOrderMark.size() && ByteOrderMark.starts_with(Text)) {
            Pending = std::string(Text); // a mark may still come whole
            return std::nullopt;
        }
        StartLooked = true;
        if (Text.starts_with(ByteOrderMark)) {
            Text.remove_prefix(ByteOrderMark.size());
        }
    }
    return Text;
}

std::size_t SkipSpaces(std::string_view Text, std::size_t At) {
    while (At < Text.size() && IsHtmlSpace(Text[At])) {
        ++At;
    }
    return At;
}

std::string ReadTagName(std::string_view Tag, std::size_t& At) {
    std::string name;
    while (At < Tag.size() && !IsHtmlSpace(Tag[At]) && Tag[At] != '/' && Tag[At] != '>') {
        name += LowerAZ(Tag[At++]);
    }
    return name;
}

std::size_t RawTextEnd(std::string_view Text, std::string_view End, std::size_t From) {
    const bool comment = End == CommentEnd;
    for (std::size_t at = FindIgnoringCase(Text, End, From); at != std::string_view::npos;
         at = FindIgnoringCase(Text, End, at + 1)) {
        const std::size_t after = at + End.size();
        if (comment) {
            return at;
        }
        // "</script" at the very end may still become "</scripts", which ends nothing.
        if (after >= Text.size()) {
            return NotYet; // what follows decides
        }
        if (IsHtmlSpace(Text[after]) || Text[after] == '/' || Text[after] == '>') {
            return at;
        }
    }
    return NotYet;
}

Markup MarkupAt(std::string_view Text) {
    if (Text.size() < 2) {
        return {};
    }
    if (Text.starts_with(CommentStart)) {
        return {MarkupKind::Comment, CommentStart.size()};
    }
    // "<!" and "<!-" must wait here, or the next test would take them for declarations.
    if (Text.size() < CommentStart.size() && CommentStart.starts_with(Text)) {
        return {};
    }
    const char second = Text[1];
    if (second == '!' || second == '?' ||
        (second == '/' && Text.size() > 2 && !IsAsciiLetter(Text[2]))) {
        const std::size_t end = Text.find('>');
        return {MarkupKind::Declaration, end == std::string_view::npos ? NotYet : end + 1};
    }
    if (second == '/') {
        // After a bare "</" the third byte decides between an end tag and a declaration.
        return {MarkupKind::EndTag, Text.size() > 2 ? 0 : NotYet};
    }
    if (!IsAsciiLetter(second)) {
        return {MarkupKind::Text, 1};
    }
    return {MarkupKind::StartTag, 0};
}

} // namespace sarnaby::page
