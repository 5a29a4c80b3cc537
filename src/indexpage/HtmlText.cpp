#include "indexpage/HtmlText.h"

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

} // namespace

std::string EscapeHtmlText(std::string_view Text) {
    std::string html;
    html.reserve(Text.size());
    for (const char c : Text) {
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
        case '\r':
        case '\n':
        case '\x1a':
            html += "&#" + std::to_string(static_cast<int>(c)) + ";";
            break;
        default:
            html += c;
        }
    }
    return html;
}

std::string EncodeUrlPath(std::string_view Path) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    std::string address;
    address.reserve(Path.size());
    for (const char c : Path) {
        const auto byte = static_cast<unsigned char>(c);
        if (KeptInAddress(byte)) {
            address += c;
        } else {
            address += '%';
            address += HexDigits[byte >> 4];
            address += HexDigits[byte & 0x0F];
        }
    }
    return address;
}

std::string QuotedFileAddress(std::string_view Path) {
    return "\"FILE:///" + EncodeUrlPath(Path) + "\"";
}

void AppendRowStart(std::string& Row, const RowStart& Start) {
    std::string picture(Start.PictureDir);
    picture += '/';
    picture += Start.Picture;
    Row += "<TR><TD> <IMG SRC=";
    Row += QuotedFileAddress(picture);
    Row += " alt=\"";
    Row += Start.AltText;
    Row += Start.ClosePictureCell ? "\"></TD> <TD><A HREF=" : "\"><TD><A HREF=";
    Row += QuotedFileAddress(Start.LinkPath);
    Row += ">";
    Row += Start.LinkHtml;
    Row += "</A></TD>";
}
