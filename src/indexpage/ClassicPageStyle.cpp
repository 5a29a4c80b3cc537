/*
 * Builds the classic index page as one string of HTML lines that end in CR LF. AppendPage fixes
 * the order: head, optional up row, sub-directory rows, page rows, foot. Addresses come from
 * Texts, names and titles pass through NameHtml or PageTitleHtml, and all three kinds of row are
 * finished by AppendIndexRow, so they show the same optional columns as the heading. An up row can
 * also reach a finished page later: UpRow builds the line and WithUpRow puts it below the heading
 * row, which it finds by its opening tags.
 */
#include "indexpage/ClassicPageStyle.h"

#include "base/Messages.h"
#include "base/Paths.h"
#include "indexpage/IndexPage.h"
#include "page/GeneratedPage.h"
#include "page/PageKind.h"
#include "platform/LocaleFormat.h"

#include <utility>

namespace sarnaby::indexpage {

namespace Msg = base::Msg;
using base::CRLF, base::GetMsg, base::LastPathPart, base::ParentPath, base::RunConfig;

namespace {

constexpr std::string_view RightsNotice = "Sarnaby (c) Brisquel";
constexpr std::string_view UpPicture = "up.gif";
constexpr std::string_view DirPicture = "dir.gif";

std::string KindPicture(page::PageKind Kind) {
    return std::string(page::PageKindName(Kind)) + ".GIF";
}

// Open and Close let the heading row use heading cells and the other rows data cells. Both take
// their columns from the same settings here, which keeps cells and headings in step: with only
// Size and Date shown, each row gets two cells, size first. The texts are appended unescaped.
void AppendShownColumns(const RunConfig& settings, std::string& Row, std::string_view Open,
                        std::string_view Close, std::string_view FileName, std::string_view Size,
                        std::string_view Date) {
    const std::pair<bool, std::string_view> columns[] = {{settings.Columns.FileName, FileName},
                                                         {settings.Columns.Size, Size},
                                                         {settings.Columns.Date, Date}};
    for (const auto& [shown, text] : columns) {
        if (shown) {
            Row.append(Open).append(text).append(Close);
        }
    }
}

// An up row as the program writes it, whatever parent it links to.
bool IsWrittenUpRow(std::string_view line) {
    // Both tests rest on what AppendRowStart writes when the picture cell is left open; the other
    // rows close that cell and so do not match. If the two drift apart, a second up row is added
    // instead of the old one being replaced.
    return line.starts_with("<TR><TD> <IMG SRC=") &&
           line.find("alt=\"Up\"><TD>") != std::string_view::npos;
}

// Lines 1 to 10: the marker line, the title and heading, and the table's heading row with the
// columns that Texts' settings show.
void AppendHead(const IndexPageTexts& Texts, std::string& Page, const IndexPagePlace& Place) {
    AppendLine(Page, "<HTML>");
    // No blank before the marker: the line has always read so, and older index pages and the
    // tools that look for the marker on line 2 rely on it.
    AppendLine(Page, "<! Date: ", platform::ShortDateText(platform::NowDayNumber()),
               page::GeneratedPageMarker, ">");
    // On the line of <HEAD>, so that every later line keeps its number.
    AppendLine(Page, "<HEAD><META charset=\"utf-8\">");
    AppendLine(Page, "<TITLE>", NameHtml(Place.Title), "</TITLE>");
    AppendLine(Page, "</HEAD>");
    AppendLine(Page, "<BODY>");
    AppendLine(Page, "<HR><CENTER><H1>", GetMsg(Msg::DirectoryHeading), NameHtml(PlaceName(Place)),
               "</H1></CENTER>");
    AppendLine(Page, "<HR><P>");
    AppendLine(Page, "<TABLE BORDER CELLPADDING=10 WIDTH=100%>");
    std::string heading =
        "<TR><TH>" + GetMsg(Msg::TypeColumn) + "</TH> <TH>" + GetMsg(Msg::TitleColumn) + "</TH>";
    AppendShownColumns(Texts.Config(), heading, "<TH>", "</TH>", GetMsg(Msg::FileNameColumn),
                       GetMsg(Msg::SizeColumn), GetMsg(Msg::DateColumn));
    AppendLine(Page, heading, "</TR>");
}

void AppendSubDirRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                     const SubDirRow& Row) {
    // A title taken from a page is HTML text already, so its entities must survive and '&' is left
    // alone. Any other title is a plain name, whose '&' has to be escaped.
    const std::string linkHtml = Row.PageTitle ? PageTitleHtml(Row.Title) : NameHtml(Row.Title);
    const std::string& picture = Texts.PictureAddress(DirPicture);
    // RowStart holds only views, so the link and the title are kept in named strings that live
    // until the row is appended.
    const std::string link = Texts.LinkAddress(Dir, Row.IndexPath);
    const RowStart start = {
        .PictureAddress = picture, .AltText = "Dir", .LinkAddress = link, .LinkHtml = linkHtml};
    AppendIndexRow(Texts.Config(), Page, start, NameHtml(LastPathPart(std::string(Row.IndexPath))),
                   Row.SizeText, Row.DateText);
    Page.append(CRLF);
}

// Its title is written as PageTitleHtml makes it, with its kind, both as they have always been.
void AppendPageRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                   const page::PageRecord& Row) {
    const std::string_view type = page::PageKindName(Row.ClassicKind);
    const std::string& picture = Texts.PictureAddress(KindPicture(Row.ClassicKind));
    const std::string link = Texts.LinkAddress(Dir, Row.FilePath);
    const std::string titleHtml = PageTitleHtml(page::ClassicTitle(Row));
    const RowStart start = {
        .PictureAddress = picture, .AltText = type, .LinkAddress = link, .LinkHtml = titleHtml};
    AppendIndexRow(Texts.Config(), Page, start, NameHtml(LastPathPart(Row.FilePath)),
                   std::to_string(Row.Size), Texts.DateText(Row.Date));
    Page.append(CRLF);
}

void AppendFoot(std::string& Page, int Rows) {
    AppendLine(Page, "</TABLE>");
    AppendLine(Page, "<HR>");
    // No blank is added after the number, so one can only come from the message. Exactly 1 takes
    // the singular; 0 takes the plural, as in an empty table.
    AppendLine(Page, "<p align=left> ", std::to_string(Rows),
               GetMsg(Rows == 1 ? Msg::OneFile : Msg::ManyFiles), "</p>");
    AppendLine(Page, "<p> </p>");
    AppendLine(Page, "<CENTER><FONT SIZE=-2>", RightsNotice, " </FONT></CENTER>");
    AppendLine(Page, "</BODY></HTML>");
}

} // namespace

void ClassicPageStyle::AppendPage(IndexPageTexts& Texts, std::string& Page,
                                  const IndexPageContent& Content) const {
    const std::string_view dir = Content.Place.Dir;
    AppendHead(Texts, Page, Content.Place);
    // The up row has to stand right below the heading row: WithUpRow replaces an old one only
    // there, and one further down would stay beside the new row.
    AppendLineIfAny(Page, Content.UpRow);
    for (const SubDirRow& row : Content.SubDirs) {
        AppendSubDirRow(Texts, Page, dir, row);
    }
    for (const page::PageRecord& row : Content.Pages) {
        AppendPageRow(Texts, Page, dir, row);
    }
    AppendFoot(Page, Content.RowCount());
}

std::string ClassicPageStyle::UpRow(IndexPageTexts& Texts, const std::string& ChildIndex,
                                    const std::string& ParentIndex,
                                    const std::string& ParentTitle) const {
    const std::string linkHtml = NameHtml(ParentTitle);
    const std::string& picture = Texts.PictureAddress(UpPicture);
    // The link is followed from the child's page, so it starts at the child's directory: in
    // relative form, /a/b/_dir.htm reaches /a/_dir.htm as ../_dir.htm.
    const std::string link = Texts.LinkAddress(ParentPath(ChildIndex), ParentIndex);
    std::string row;
    const RowStart start = {.PictureAddress = picture,
                            .AltText = "Up",
                            // The up row has always left its picture cell open.
                            .ClosePictureCell = false,
                            .LinkAddress = link,
                            .LinkHtml = linkHtml};
    // "&nbsp " without its semicolon, as every up row ever written has it: pages are compared
    // with older ones byte for byte.
    AppendIndexRow(Texts.Config(), row, start, " &nbsp ", " &nbsp ", " &nbsp ");
    return row;
}

std::string ClassicPageStyle::ShownTitle(const page::PageRecord& Page) const {
    return page::ClassicTitle(Page);
}

std::string ClassicPageStyle::SubDirDateText(double Day) const {
    return platform::DateTimeText(Day);
}

// Goes through the lines of Page: after a heading row it writes UpRow, and it drops the next line
// if that is an old up row. Running it again with the same row therefore adds nothing.
std::string ClassicPageStyle::WithUpRow(const std::string& Page, const std::string& UpRow) const {
    return WithLineAfter(
        Page, UpRow, [](std::string_view Line) { return Line.starts_with("<TR><TH>"); },
        IsWrittenUpRow);
}

void AppendIndexRow(const RunConfig& Settings, std::string& Row, const RowStart& Start,
                    std::string_view FileName, std::string_view Size, std::string_view Date) {
    AppendRowStart(Row, Start);
    AppendShownColumns(Settings, Row, "<TD>", "</TD>", FileName, Size, Date);
    Row += "</TR>";
}

// Uses the same constants and KindPicture as the rows, so a picture name changed there changes
// here too.
std::vector<std::string> ClassicPagePictures() {
    std::vector<std::string> pictures = {std::string(UpPicture), std::string(DirPicture)};
    for (const page::PageKind kind : page::PageKinds) {
        pictures.push_back(KindPicture(kind));
    }
    return pictures;
}

} // namespace sarnaby::indexpage
