// The pieces of HTML's tokenizer that the readers of a page's head and of its text share: blanks,
// tag names, attributes and where a raw text (a comment, a script) ends. Text may arrive in
// pieces: a function that needs more than it was given says NotYet.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sarnaby::page {

inline constexpr std::size_t NotYet = std::string_view::npos; // a token that goes on past the text
inline constexpr std::string_view CommentStart = "<!--";
inline constexpr std::string_view CommentEnd = "-->";

inline bool IsHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

inline bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::size_t SkipSpaces(std::string_view Text, std::size_t At);

// The name of the tag whose name starts at At in Tag, in lower case (A to Z); At is moved past it.
std::string ReadTagName(std::string_view Tag, std::size_t& At);

// Where the raw text that End ends ("-->", or "</script" and the like, which a blank, '/' or
// '>' must follow) ends in Text, from From on: the position of End, or NotYet while that is not
// known.
std::size_t RawTextEnd(std::string_view Text, std::string_view End, std::size_t From);

// The text to parse now of a page that arrives in pieces: Pending, what was left unparsed of the
// pieces before, followed by Text, with a UTF-8 byte-order mark at the page's start passed over
// (StartLooked: whether it was looked for). Most text is parsed where it lies: Pending is used
// only when it holds something. Nothing while a mark may still come whole; the text then waits
// in Pending.
std::optional<std::string_view> TextToParse(std::string& Pending, std::string_view Text,
                                            bool& StartLooked);

// What a '<' begins.
enum class MarkupKind {
    Comment,     // "<!--": a raw text up to CommentEnd follows
    Declaration, // "<!DOCTYPE html>", "<?xml ...?>", "</ >" and the like: nothing to read
    StartTag,
    EndTag,
    Text, // a '<' that begins nothing
};

struct Markup {
    MarkupKind Kind = MarkupKind::Text;
    // Of a comment, the bytes of its start; of a declaration, its bytes up to its '>' included;
    // of a tag, 0 (ReadAttributes finds its end); of text, 1. NotYet when the text must go on
    // for the kind or length to be known.
    std::size_t Length = NotYet;
};

// What the markup at Text's start, a '<', begins.
Markup MarkupAt(std::string_view Text);

// One attribute of a tag, as written.
struct Attribute {
    std::string_view Name;
    std::string_view Value;
};

// Reads the attributes of the tag whose name ends at At in Tag, calling OnAttribute with each;
// the position after the tag's '>', or NotYet when it is not there.
template <typename Handler>
std::size_t ReadAttributes(std::string_view Tag, std::size_t At, Handler&& OnAttribute) {
    for (;;) {
        while (At < Tag.size() && (IsHtmlSpace(Tag[At]) || Tag[At] == '/')) {
            ++At;
        }
        if (At >= Tag.size()) {
            return NotYet;
        }
        if (Tag[At] == '>') {
            return At + 1;
        }
        const std::size_t nameStart = At++; // a first '=' belongs to the name
        while (At < Tag.size() && !IsHtmlSpace(Tag[At]) && Tag[At] != '/' && Tag[At] != '>' &&
               Tag[At] != '=') {
            ++At;
        }
        const std::string_view name = Tag.substr(nameStart, At - nameStart);
        At = SkipSpaces(Tag, At);
        if (At >= Tag.size()) {
            return NotYet;
        }
        std::string_view value;
        if (Tag[At] == '=') {
            At = SkipSpaces(Tag, At + 1);
            if (At >= Tag.size()) {
                return NotYet;
            }
            const char quote = Tag[At];
            if (quote == '"' || quote == '\'') {
                const std::size_t end = Tag.find(quote, At + 1);
                if (end == std::string_view::npos) {
                    return NotYet;
                }
                value = Tag.substr(At + 1, end - At - 1);
                At = end + 1;
            } else {
                const std::size_t start = At;
                while (At < Tag.size() && !IsHtmlSpace(Tag[At]) && Tag[At] != '>') {
                    ++At;
                }
                if (At >= Tag.size()) {
                    return NotYet;
                }
                value = Tag.substr(start, At - start);
            }
        }
        OnAttribute(Attribute{name, value});
    }
}

} // namespace sarnaby::page
