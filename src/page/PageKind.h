// A page's kind, which picks the picture of its row in an index page.
#pragma once

#include <optional>
#include <string_view>

namespace sarnaby::page {

// Each kind's value is the letter that stands for it wherever a kind is stored as text (the
// page cache keeps that letter), so those stay as they have always been.
enum class PageKind : char {
    Text = 'T',    // none of the others
    Form = 'F',    // holds a form
    Jpeg = 'J',    // a picture whose line names a JPEG
    Gif = 'G',     // a picture whose line names a GIF
    Picture = 'I', // other pictures
};

inline constexpr PageKind PageKinds[] = {PageKind::Text, PageKind::Form, PageKind::Jpeg,
                                         PageKind::Gif, PageKind::Picture};

constexpr char KindLetter(PageKind Kind) {
    return static_cast<char>(Kind);
}

// The kind Letter stands for; nothing for any other character.
constexpr std::optional<PageKind> KindOfLetter(char Letter) {
    for (const PageKind kind : PageKinds) {
        if (KindLetter(kind) == Letter) {
            return kind;
        }
    }
    return std::nullopt;
}

// The kind's name as index pages show it, beside its picture.
constexpr std::string_view PageKindName(PageKind Kind) {
    switch (Kind) {
    case PageKind::Form:
        return "Form";
    case PageKind::Gif:
        return "GIF";
    case PageKind::Picture:
        return "IMG";
    case PageKind::Jpeg:
        return "JPEG";
    case PageKind::Text:
        break;
    }
    return "Text";
}

} // namespace sarnaby::page
