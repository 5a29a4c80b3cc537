/*
 * Turns file names, page titles, messages and paths into text that can stand in an index page.
 * Plain text goes through EscapeHtmlText, and titles that are HTML already through PageTitleHtml;
 * both find control characters with ControlCharacterLength. Paths go through EncodeUrlPath, on
 * which the absolute and the relative addresses are built. AppendRowStart escapes nothing and
 * joins pieces that must be prepared beforehand.
 */
#include "indexpage/HtmlText.h"

#include "base/Base64.h"
#include "base/Messages.h"
#include "page/PageCharset.h"
#include "page/Utf8Text.h"

#include <algorithm>

namespace sarnaby::indexpage {

using base::Base64;

namespace {

bool KeptInAddress(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // A backslash is a plain character of a Linux name, but browsers read it as '/' in a
    // file address, so it is encoded too.
    return std::string_view("/:._-~!$'()*+,;=@").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

// The length of the control character that begins at At in Text: 1 for C0 (NUL among them) and
// DEL, 2 for C1 (U+0080 to U+009F, 0xC2 and a byte below 0xA0 in UTF-8); 0 for any other.
std::size_t ControlCharacterLength(std::string_view Text, std::size_t At) {
    const auto byte = static_cast<unsigned char>(Text[At]);
    if (byte < 0x20 || byte == 0x7F) {
        return 1;
    }
    const bool c1 = byte == 0xC2 && At + 1 < Text.size() &&
                    static_cast<unsigned char>(Text[At + 1]) >= 0x80 &&
                    static_cast<unsigned char>(Text[At + 1]) < 0xA0;
    return c1 ? 2 : 0;
}

} // namespace

std::string MsgHtml(std::string_view Language, int Number, std::string_view Html) {
    const std::string_view values[] = {Html};
    // The message is escaped before Html is filled in; the other way round, the markup in Html
    // would be escaped too.
    return base::FormatMsg(EscapeHtmlText(base::GetMsgIn(Language, Number)), values);
}

std::string CountMsgHtml(std::string_view Language, int Number, std::size_t Count) {
    return EscapeHtmlText(base::GetCountMsgIn(Language, Number, Count, std::to_string(Count)));
}

std::string EscapeHtmlText(std::string_view Text) {
    std::string html;
    html.reserve(Text.size());
    for (std::size_t at = 0; at < Text.size(); ++at) {
        const char c = Text[at];
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        // These three must be caught before the default case, which would turn them into blanks; a
        // line feed becomes the character reference 10.
        case '\r':
        case '\n':
        case '\x1a':
            html += "&#" + std::to_string(static_cast<int>(c)) + ";";
            break;
        default:
            if (const std::size_t control = ControlCharacterLength(Text, at); control > 0) {
                html += ' ';
                at += control - 1;
            } else {
                html += c;
            }
        }
    }
    return html;
}

std::string NameHtml(std::string_view Name) {
    return EscapeHtmlText(page::DisplayName(Name));
}

std::string PageTitleHtml(std::string_view Title) {
    if (!page::IsValidUtf8(Title)) {
        // Starts over with the repaired text. This relies on ReplaceInvalidUtf8 giving back valid
        // UTF-8, or the recursion would not end.
        return PageTitleHtml(page::ReplaceInvalidUtf8(Title));
    }
    std::string html;
    html.reserve(Title.size());
    for (std::size_t at = 0; at < Title.size(); ++at) {
        const char c = Title[at];
        if (c == '<') {
            html += "&lt;";
        } else if (c == '>') {
            html += "&gt;";
        } else if (const std::size_t control = ControlCharacterLength(Title, at); control > 0) {
            html += ' ';
            at += control - 1;
        } else {
            html += c;
        }
    }
    return html;
}

std::string EncodeUrlPath(std::string_view Path) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    std::string address;
    address.reserve(Path.size());
    std::size_t kept = 0; // the start of the bytes kept as they are, appended in one go
    for (std::size_t at = 0; at < Path.size(); ++at) {
        const auto byte = static_cast<unsigned char>(Path[at]);
        // Writes out the kept run first, then this byte: "/a b" gives "/a", "%20" and, after the
        // loop, "b". '%' itself is encoded too, so a path that is already encoded would be encoded
        // twice.
        if (!KeptInAddress(byte)) {
            address.append(Path.substr(kept, at - kept));
            address += '%';
            address += HexDigits[byte >> 4];
            address += HexDigits[byte & 0x0F];
            kept = at + 1;
        }
    }
    address.append(Path.substr(kept));
    return address;
}

std::string FileAddress(std::string_view Path) {
    return "FILE:///" + EncodeUrlPath(Path);
}

std::string FileAddresses::Address(std::string_view Path) {
    const std::size_t slash = Path.rfind('/');
    // The slash stays with the file name: "/a/b.htm" splits into "/a" and "/b.htm". A path with no
    // slash, or only a leading one, has an empty directory, which the members' initial values
    // already fit.
    const std::string_view directory = Path.substr(0, slash == std::string_view::npos ? 0 : slash);
    if (directory != lastDirectory_) {
        lastDirectory_ = directory;
        lastDirectoryAddress_ = FileAddress(directory);
    }
    return lastDirectoryAddress_ + EncodeUrlPath(Path.substr(directory.size()));
}

std::string RelativePath(std::string_view FromDir, std::string_view ToPath) {
    std::string from(FromDir);
    if (!from.ends_with('/')) {
        from += '/';
    }
    // The directories both share, whole names only ("/a/b/" shares "/a/" with "/a/bc/").
    std::size_t shared = 0;
    for (std::size_t i = 0; i < from.size() && i < ToPath.size() && from[i] == ToPath[i]; ++i) {
        if (from[i] == '/') {
            shared = i + 1;
        }
    }
    // Each '/' left in from is one directory to climb. From "/a/b" to "/a/bc/x.htm" the shared
    // part is "/a/", "b/" is left, and the result is "../bc/x.htm".
    const auto levels =
        std::count(from.begin() + static_cast<std::ptrdiff_t>(shared), from.end(), '/');
    std::string path;
    for (auto level = 0; level < levels; ++level) {
        path += "../";
    }
    path += ToPath.substr(shared);
    return path;
}

std::string RelativeAddress(std::string_view FromDir, std::string_view ToPath) {
    const std::string address = EncodeUrlPath(RelativePath(FromDir, ToPath));
    // EncodeUrlPath keeps ':', so it can still be found here. Only the first segment matters,
    // because a ':' after a '/' cannot end a scheme.
    const std::string_view firstSegment = std::string_view(address).substr(0, address.find('/'));
    return firstSegment.find(':') == std::string_view::npos ? address : "./" + address;
}

std::string DataAddress(std::string_view MediaType, std::string_view Bytes) {
    return "data:" + std::string(MediaType) + ";base64," + Base64(Bytes);
}

void AppendRowStart(std::string& Row, const RowStart& Start) {
    Row += "<TR><TD> <IMG SRC=\"";
    Row += Start.PictureAddress;
    Row += "\" alt=\"";
    Row += Start.AltText;
    // The open form is what IsWrittenUpRow recognises as an up row, so the two must change
    // together.
    Row += Start.ClosePictureCell ? "\"></TD> <TD><A HREF=\"" : "\"><TD><A HREF=\"";
    Row += Start.LinkAddress;
    Row += "\">";
    Row += Start.LinkHtml;
    Row += "</A></TD>";
}

} // namespace sarnaby::indexpage
