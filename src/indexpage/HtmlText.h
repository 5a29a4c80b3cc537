// Everything that puts outside text into an index page: names and paths written as HTML text,
// paths written as addresses, and the cells that every row of an index table begins with.
#pragma once

#include <string>
#include <string_view>

namespace sarnaby::indexpage {

// Text for an HTML page: '&', '<', '>' and '"' as entities, the carriage return, line feed
// and Ctrl-Z (which a file name may hold) as character references, and every other control
// character (C0, DEL, C1) as a blank, so that a name can neither change the markup nor cut a
// line of an index page.
std::string EscapeHtmlText(std::string_view Text);

// Message Number in the page language Language as HTML text, its placeholder %1, if any, filled
// with Html, markup ready to stand there.
std::string MsgHtml(std::string_view Language, int Number, std::string_view Html = {});

// The same for the form of counting message Number that fits Count, %1 being Count.
std::string CountMsgHtml(std::string_view Language, int Number, std::size_t Count);

// A name or path of the file system as HTML text: bytes that are not UTF-8 are shown as
// Windows-1252, so that the UTF-8 page reads right whatever the name's bytes.
std::string NameHtml(std::string_view Name);

// Appends the pieces and a CR LF, the line end of every line of an index page.
template <typename... Parts> void AppendLine(std::string& Page, const Parts&... Pieces) {
    (Page.append(Pieces), ...);
    Page.append("\r\n");
}

// Appends Line and a CR LF, unless Line is empty.
inline void AppendLineIfAny(std::string& Page, std::string_view Line) {
    if (!Line.empty()) {
        AppendLine(Page, Line);
    }
}

// A page's title as the link text of its row. A title is HTML text as its page wrote it, so '&'
// stays as it is ("&amp;" and "&eacute;" stay entities), but '<' and '>' become entities and
// every control character (C0 with NUL, tab, CR and LF; DEL; C1, U+0080 to U+009F) a blank, and
// each byte that is not part of a UTF-8 character is one U+FFFD: whatever the title's source (a
// page, the page cache), it can neither add markup nor cut the row's line.
std::string PageTitleHtml(std::string_view Title);

// A path as the path of an address: every byte other than letters, digits and
// / \ : . _ - ~ ! $ ' ( ) * + , ; = @ as %XX with upper-case hex digits.
std::string EncodeUrlPath(std::string_view Path);

// The address of a file of the file system: "FILE:///" and the encoded path.
std::string FileAddress(std::string_view Path);

// FileAddress with the directory part of the last path kept encoded: the rows of one index
// page link files of one directory, so it is encoded once per page, not once per row. Used by
// one thread, the one that builds the pages.
class FileAddresses {
  public:
    std::string Address(std::string_view Path);

  private:
    std::string lastDirectory_;
    std::string lastDirectoryAddress_ = FileAddress("");
};

// The path that leads from the directory FromDir to the file ToPath, both full paths:
// "a.htm", "sub/_dir.htm", "../../_dir.htm".
std::string RelativePath(std::string_view FromDir, std::string_view ToPath);

// The encoded address of ToPath relative to FromDir. A first segment that holds ':' is led
// by "./", so that a name such as "javascript:x.htm" cannot be read as a scheme.
std::string RelativeAddress(std::string_view FromDir, std::string_view ToPath);

// A "data:" address that holds Bytes of the given media type, encoded in base64.
std::string DataAddress(std::string_view MediaType, std::string_view Bytes);

// The picture cell and the link cell with which every row of an index table begins; the
// addresses are ready (encoded) and are put in quotes here.
struct RowStart {
    std::string_view PictureAddress;
    std::string_view AltText;
    bool ClosePictureCell = true; // false only in the up row
    std::string_view LinkAddress;
    std::string_view LinkHtml; // the link text, ready as HTML
};
void AppendRowStart(std::string& Row, const RowStart& Start);

} // namespace sarnaby::indexpage
