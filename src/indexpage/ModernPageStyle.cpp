#include "indexpage/ModernPageStyle.h"

#include "base/Messages.h"
#include "base/Paths.h"
#include "indexpage/HtmlText.h"
#include "indexpage/IndexPage.h"
#include "indexpage/ModernPageAssets.h"
#include "indexpage/ModernPageTexts.h"
#include "page/GeneratedPage.h"
#include "platform/LocaleFormat.h"

#include <charconv>
#include <vector>

namespace sarnaby::indexpage {

namespace Msg = base::Msg;
using base::CRLF, base::GetMsg, base::JoinPath, base::LastPathPart, base::PageLinks,
    base::ParentPath, base::PathInside, base::RunConfig;
using page::PageKind;

namespace {

constexpr std::string_view UpLineStart = "<p class=\"up\">";
constexpr std::string_view CountLineStart = "<p class=\"count\">";

// The optional columns in their fixed order, as the configuration shows them.
enum class Column { FileName, Size, Date };
std::vector<Column> ShownColumns(const RunConfig& settings) {
    std::vector<Column> shown;
    if (settings.Columns.FileName) {
        shown.push_back(Column::FileName);
    }
    if (settings.Columns.Size) {
        shown.push_back(Column::Size);
    }
    if (settings.Columns.Date) {
        shown.push_back(Column::Date);
    }
    return shown;
}

// The widths of the columns shown; below 600 pixels the size and date columns give way, so that
// nothing scrolls sideways.
std::string ColumnsCss(const RunConfig& Settings) {
    std::string wide = "3.7rem minmax(0,3fr)";
    std::string narrow = wide;
    std::string hidden;
    int number = 3; // after the kind and the title
    for (const Column column : ShownColumns(Settings)) {
        switch (column) {
        case Column::FileName:
            wide += " minmax(0,2fr)";
            narrow += " minmax(0,2fr)";
            break;
        case Column::Size:
        case Column::Date:
            wide += column == Column::Size ? " 6.5rem" : " 10rem";
            hidden += hidden.empty() ? "" : ",";
            hidden += "th:nth-child(" + std::to_string(number) + "),td:nth-child(" +
                      std::to_string(number) + ")";
            break;
        }
        ++number;
    }
    std::string css = "main tr{--cols:" + wide + "}\r\n";
    if (!hidden.empty()) {
        css += "@media (max-width:599.98px){main tr{--cols:" + narrow + "}" + hidden +
               "{display:none}}\r\n";
    }
    return css;
}

// The user's own CSS follows the built-in one, so its rules win.
void AppendStyles(std::string& Page, const IndexPageTexts& Texts) {
    AppendLine(Page, "<style>");
    Page.append(ModernPageCss).append(ColumnsCss(Texts.Config()));
    AppendLine(Page, "</style>");
    if (!Texts.StyleSheet().empty()) {
        AppendLine(Page, "<style>");
        Page.append(StyleSheetText(Texts.StyleSheet()));
        AppendLine(Page, "</style>");
    }
}

// The path that the heading shows: from the top of the tree when links are relative, so that
// no home folder shows and the page stays the same when the tree moves.
std::string ShownPath(const IndexPagePlace& Place, PageLinks Links) {
    if (Links != PageLinks::Relative) {
        return Place.Dir;
    }
    const std::string top = LastPathPart(Place.TopDir);
    const std::string_view inside = PathInside(Place.Dir, Place.TopDir);
    return inside.empty() ? top : JoinPath(top, inside);
}

// From the top down to this directory: the top links its page when the walk writes one, the
// parts between are text (whether they get a page is known only once they are written), and
// this directory's own part is marked as the current one.
std::string Breadcrumbs(IndexPageTexts& Texts, const IndexPagePlace& Place) {
    std::string crumbs = "<nav aria-label=\"Breadcrumbs\"><ol>";
    const std::string_view inside = PathInside(Place.Dir, Place.TopDir);
    const std::string topName = NameHtml(LastPathPart(Place.TopDir));
    if (inside.empty()) {
        return crumbs + "<li aria-current=\"page\">" + topName + "</li></ol></nav>";
    }
    if (Place.TopHasPage) {
        crumbs += "<li><a href=\"" + Texts.LinkAddress(Place.Dir, IndexPathOf(Place.TopDir)) +
                  "\">" + topName + "</a></li>";
    } else {
        crumbs += "<li>" + topName + "</li>";
    }
    std::size_t from = 0;
    while (from <= inside.size()) {
        const std::size_t slash = std::min(inside.find('/', from), inside.size());
        const bool last = slash == inside.size();
        crumbs += last ? "<li aria-current=\"page\">" : "<li>";
        crumbs += NameHtml(inside.substr(from, slash - from)) + "</li>";
        from = slash + 1;
    }
    return crumbs + "</ol></nav>";
}

// The box that opens the tree's search page with the query typed, as a line; none without a
// search page. Like the filter box it shows only with the script, which answers it.
std::string SearchBox(IndexPageTexts& Texts, const IndexPagePlace& Place) {
    if (Place.SearchPage.empty()) {
        return {};
    }
    return "<form class=\"search\" action=\"" +
           EscapeHtmlText(Texts.LinkAddress(Place.Dir, Place.SearchPage)) +
           "\" role=\"search\" hidden><label for=\"search\">Search all pages</label> "
           "<input id=\"search\" type=\"search\" name=\"q\" autocomplete=\"off\"> "
           "<button>Search</button></form>\r\n";
}

// The kind's icon, with its name as the text that is read out and sorted by.
std::string KindCell(std::string_view IconClass, std::string_view Kind) {
    std::string cell = "<td class=\"k ";
    cell.append(IconClass).append("\"><span>").append(Kind).append("</span></td>");
    return cell;
}

std::string SizeCell(int64_t Bytes) {
    return "<td class=\"n\" data-sort=\"" + std::to_string(Bytes) + "\">" + ReadableSize(Bytes) +
           "</td>";
}

std::string DateCell(std::string_view Iso) {
    if (Iso.empty()) {
        return "<td></td>";
    }
    std::string shown(Iso.substr(0, 16));
    if (shown.size() > 10) {
        shown[10] = ' ';
    }
    return "<td class=\"n\"><time datetime=\"" + EscapeHtmlText(Iso) + "\">" +
           EscapeHtmlText(shown) + "</time></td>";
}

// A row: the kind and link cells, then a cell for each optional column shown (ready as HTML).
void AppendRow(const RunConfig& Settings, std::string& Page, const std::string& Start,
               std::string_view FileName, std::string_view Size, std::string_view Date) {
    Page.append("<tr>").append(Start);
    for (const Column column : ShownColumns(Settings)) {
        switch (column) {
        case Column::FileName:
            Page.append("<td>").append(FileName).append("</td>");
            break;
        case Column::Size:
            Page.append(Size);
            break;
        case Column::Date:
            Page.append(Date);
            break;
        }
    }
    Page.append("</tr>").append(CRLF);
}

// AfterLinkHtml follows the link in its cell.
std::string LinkCell(std::string_view Address, std::string_view LinkHtml,
                     std::string_view AfterLinkHtml = {}) {
    std::string cell = "<td><a href=\"";
    cell.append(Address).append("\">").append(LinkHtml).append("</a>");
    cell.append(AfterLinkHtml).append("</td>");
    return cell;
}

std::string_view KindIconClass(PageKind Kind) {
    switch (Kind) {
    case PageKind::Form:
        return "f";
    case PageKind::Text:
        return "t";
    default:
        return "p";
    }
}

std::string ColumnHead(std::string_view Kind, const std::string& Name) {
    return "<th scope=\"col\"" + std::string(Kind) + ">" + EscapeHtmlText(Name) + "</th>";
}

std::string TableHeadings(const RunConfig& Settings) {
    std::string heading = "<thead><tr>" + ColumnHead("", GetMsg(Msg::TypeColumn)) +
                          ColumnHead("", GetMsg(Msg::TitleColumn));
    for (const Column column : ShownColumns(Settings)) {
        switch (column) {
        case Column::FileName:
            heading += ColumnHead("", GetMsg(Msg::FileNameColumn));
            break;
        case Column::Size:
            heading += ColumnHead(" data-kind=\"bytes\"", GetMsg(Msg::SizeColumn));
            break;
        case Column::Date:
            heading += ColumnHead(" data-kind=\"time\"", GetMsg(Msg::DateColumn));
            break;
        }
    }
    return heading + "</tr></thead>";
}

// The end of the header, the boxes, and the table up to its first row.
void AppendTableStart(IndexPageTexts& Texts, std::string& Page, const IndexPagePlace& Place) {
    AppendLine(Page, "</header>");
    AppendLine(Page, "<main>");
    AppendLine(Page, "<p class=\"filter\" hidden><label for=\"filter\">Filter</label> "
                     "<input id=\"filter\" type=\"search\" autocomplete=\"off\"></p>");
    Page.append(SearchBox(Texts, Place));
    AppendLine(Page, "<table>");
    AppendLine(Page, "<caption>Pages and folders of ", NameHtml(LastPathPart(Place.Dir)),
               "</caption>");
    AppendLine(Page, TableHeadings(Texts.Config()));
    AppendLine(Page, "<tbody>");
}

// The count, without the blanks around the classic page's words: "1 File", "12 Files".
std::string CountText(int Rows) {
    std::string words = GetMsg(Rows == 1 ? Msg::OneFile : Msg::ManyFiles);
    const std::size_t first = words.find_first_not_of(' ');
    words = first == std::string::npos ? std::string() : words.substr(first);
    words.erase(words.find_last_not_of(' ') + 1);
    return std::to_string(Rows) + " " + words;
}

// The page up to its table's first row: the head, the header with the count line and the up
// line, and the boxes.
void AppendHead(IndexPageTexts& Texts, std::string& Page, const IndexPageContent& Content) {
    const IndexPagePlace& place = Content.Place;
    AppendLine(Page, page::ModernPageFirstLine);
    AppendLine(Page, page::ModernPageMarkerLine);
    AppendLine(Page, "<html lang=\"", PageLanguage(), "\">");
    AppendLine(Page, "<head>");
    AppendLine(Page, "<meta charset=\"utf-8\">");
    AppendLine(Page, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    AppendLine(Page, "<meta name=\"color-scheme\" content=\"light dark\">");
    AppendLine(Page, "<title>", NameHtml(place.Title), "</title>");
    AppendStyles(Page, Texts);
    AppendLine(Page, "</head>");
    const bool relative = Texts.Config().Links == PageLinks::Relative;
    AppendLine(Page, "<body data-links=\"", relative ? "relative" : "absolute", "\">");
    AppendLine(Page, "<header>");
    AppendLine(Page, Breadcrumbs(Texts, place));
    AppendLine(Page, "<h1>", NameHtml(ShownPath(place, Texts.Config().Links)), "</h1>");
    AppendLine(Page, CountLineStart, CountText(Content.RowCount()), "</p>");
    AppendLineIfAny(Page, Content.UpRow);
    AppendTableStart(Texts, Page, place);
}

void AppendSubDirRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                     const SubDirRow& Row) {
    const std::string indexPath(Row.IndexPath);
    const std::string path = NameHtml(RelativePath(Dir, ParentPath(indexPath)) + "/");
    int64_t bytes = 0;
    const bool sized =
        std::from_chars(Row.SizeText.data(), Row.SizeText.data() + Row.SizeText.size(), bytes).ec ==
        std::errc();
    AppendRow(Texts.Config(), Page,
              KindCell("d", "Dir") +
                  LinkCell(Texts.LinkAddress(Dir, Row.IndexPath), NameHtml(Row.Title)),
              path, sized ? SizeCell(bytes) : "<td></td>", DateCell(Row.DateText));
}

void AppendPageRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                   const page::PageRecord& Row) {
    AppendRow(Texts.Config(), Page,
              KindCell(KindIconClass(Row.Kind), page::PageKindName(Row.Kind)) +
                  LinkCell(Texts.LinkAddress(Dir, Row.FilePath), PageTitleHtml(Row.Title),
                           RedirectNoteHtml(Row.RedirectTarget)),
              NameHtml(LastPathPart(Row.FilePath)), SizeCell(Row.Size),
              DateCell(platform::IsoDateTimeText(Row.Date)));
}

void AppendFoot(std::string& Page) {
    AppendLine(Page, "</tbody>");
    AppendLine(Page, "</table>");
    AppendLine(Page, "</main>");
    AppendLine(Page, "<script>");
    Page.append(ModernPageScript);
    AppendLine(Page, "</script>");
    AppendLine(Page, "</body>");
    AppendLine(Page, "</html>");
}

} // namespace

void ModernPageStyle::AppendPage(IndexPageTexts& Texts, std::string& Page,
                                 const IndexPageContent& Content) const {
    const std::string_view dir = Content.Place.Dir;
    AppendHead(Texts, Page, Content);
    for (const SubDirRow& row : Content.SubDirs) {
        AppendSubDirRow(Texts, Page, dir, row);
    }
    for (const page::PageRecord& row : Content.Pages) {
        AppendPageRow(Texts, Page, dir, row);
    }
    AppendFoot(Page);
}

std::string ModernPageStyle::UpRow(IndexPageTexts& Texts, const std::string& ChildIndex,
                                   const std::string& ParentIndex,
                                   const std::string& ParentTitle) const {
    const std::string link = Texts.LinkAddress(ParentPath(ChildIndex), ParentIndex);
    return std::string(UpLineStart) + "<a href=\"" + link + "\">Up: " + NameHtml(ParentTitle) +
           "</a></p>";
}

std::string ModernPageStyle::SubDirDateText(double Day) const {
    return platform::IsoDateTimeText(Day);
}

std::string ModernPageStyle::WithUpRow(const std::string& Page, const std::string& UpLine) const {
    return WithLineAfter(
        Page, UpLine, [](std::string_view Line) { return Line.starts_with(CountLineStart); },
        [](std::string_view Line) { return Line.starts_with(UpLineStart); });
}

} // namespace sarnaby::indexpage
