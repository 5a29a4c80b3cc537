#include "indexpage/ModernPageStyle.h"

#include "base/Messages.h"
#include "base/Paths.h"
#include "indexpage/HtmlText.h"
#include "indexpage/IndexPage.h"
#include "indexpage/ModernPageAssets.h"
#include "indexpage/ModernPageTexts.h"
#include "page/GeneratedPage.h"
#include "platform/LocaleFormat.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace sarnaby::indexpage {

namespace Msg = base::Msg;
using base::CRLF, base::GetMsgIn, base::JoinPath, base::LastPathPart, base::PageLinks,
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

// The link to the index page that lists Level: Level's own where the walk writes one, else
// the nearest above it that it writes (Listing, carried down from the top); empty for none.
std::string CrumbLink(IndexPageTexts& Texts, const IndexPagePlace& Place, const std::string& Level,
                      std::string& Listing) {
    if (std::find(Place.ListingDirs.begin(), Place.ListingDirs.end(), Level) !=
        Place.ListingDirs.end()) {
        Listing = Level;
    }
    return Listing.empty() ? std::string() : Texts.LinkAddress(Place.Dir, IndexPathOf(Listing));
}

// From the top down to this directory, each level linked to the page that lists it, and this
// directory's own part as the page's heading, with the title end that its rows leave out.
std::string Breadcrumbs(IndexPageTexts& Texts, const IndexPagePlace& Place,
                        std::string_view TitleEnd) {
    std::string crumbs =
        "<nav aria-label=\"" + MsgHtml(Texts.Config().Language, Msg::BreadcrumbsLabel) + "\"><ol>";
    const std::string_view inside = PathInside(Place.Dir, Place.TopDir);
    std::string level = Place.TopDir;
    std::string listing = Place.TopHasPage ? Place.TopDir : std::string();
    std::string name = PlaceName(Place, true);
    for (std::size_t from = 0; !inside.empty() && from <= inside.size();) {
        const std::string link = CrumbLink(Texts, Place, level, listing);
        crumbs += link.empty() ? "<li>" + NameHtml(name) + "</li>"
                               : "<li><a href=\"" + link + "\">" + NameHtml(name) + "</a></li>";
        const std::size_t slash = std::min(inside.find('/', from), inside.size());
        name = inside.substr(from, slash - from);
        level = JoinPath(level, name);
        from = slash + 1;
    }
    crumbs += "<li aria-current=\"page\"><h1>" + NameHtml(name);
    if (!TitleEnd.empty()) {
        crumbs.append(" <span class=\"end\">").append(PageTitleHtml(TitleEnd)).append("</span>");
    }
    return crumbs + "</h1></li></ol></nav>";
}

// The one box: it filters the page's rows as the reader types, and, where the tree has a search
// page, offers below it to search all pages for what is typed. Like every part that needs the
// script, it shows only with it.
std::string FindBox(IndexPageTexts& Texts, const IndexPagePlace& Place) {
    const std::string searchPage =
        Place.SearchPage.empty() ? std::string()
                                 : EscapeHtmlText(Texts.LinkAddress(Place.Dir, Place.SearchPage));
    std::string box = "<form class=\"find\" role=\"search\"";
    if (!searchPage.empty()) {
        box += " action=\"" + searchPage + "\"";
    }
    const std::string& language = Texts.Config().Language;
    const std::string filter = MsgHtml(language, Msg::FilterLabel);
    box += " hidden><label for=\"filter\">" + filter +
           "</label><input id=\"filter\" type=\"search\" name=\"q\" placeholder=\"" + filter +
           "\" autocomplete=\"off\">";
    if (!searchPage.empty()) {
        // The script puts what is typed into the span, quoted.
        box += "<a class=\"all\" href=\"" + searchPage + "\" data-quoted=\"" +
               EscapeHtmlText(GetMsgIn(language, Msg::QuotedTyped)) + "\">" +
               MsgHtml(language, Msg::SearchAllPages, "<span>\u2026</span>") + "</a>";
    }
    return box + "</form>";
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

// AfterLinkHtml follows the link in its cell; TitleHtml, unless empty, is the link's title,
// ready to stand in quotes.
std::string LinkCell(std::string_view Address, std::string_view LinkHtml,
                     std::string_view AfterLinkHtml = {}, std::string_view TitleHtml = {}) {
    std::string cell = "<td><a href=\"";
    cell.append(Address);
    if (!TitleHtml.empty()) {
        cell.append("\" title=\"").append(TitleHtml);
    }
    cell.append("\">").append(LinkHtml).append("</a>");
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
    const std::string& language = Settings.Language;
    std::string heading = "<thead><tr>" + ColumnHead("", GetMsgIn(language, Msg::PageTypeColumn)) +
                          ColumnHead("", GetMsgIn(language, Msg::PageTitleColumn));
    for (const Column column : ShownColumns(Settings)) {
        switch (column) {
        case Column::FileName:
            heading += ColumnHead("", GetMsgIn(language, Msg::PageFileNameColumn));
            break;
        case Column::Size:
            heading += ColumnHead(" data-kind=\"bytes\"", GetMsgIn(language, Msg::PageSizeColumn));
            break;
        case Column::Date:
            heading += ColumnHead(" data-kind=\"time\"", GetMsgIn(language, Msg::PageDateColumn));
            break;
        }
    }
    return heading + "</tr></thead>";
}

// The table up to its first row, its caption read out but not shown.
void AppendTableStart(IndexPageTexts& Texts, std::string& Page, const IndexPagePlace& Place) {
    AppendLine(Page, "<main>");
    AppendLine(Page, "<table>");
    AppendLine(Page, "<caption>",
               MsgHtml(Texts.Config().Language, Msg::TableCaption, NameHtml(PlaceName(Place))),
               "</caption>");
    AppendLine(Page, TableHeadings(Texts.Config()));
    AppendLine(Page, "<tbody>");
}

// "12 folders · 340 pages" in Language, each part left out at zero but the pages when both are.
std::string CountText(const std::string& Language, int Folders, int Pages) {
    const auto part = [&Language](int Message, int Count) {
        return CountMsgHtml(Language, Message, static_cast<std::size_t>(Count));
    };
    std::string text = Folders > 0 ? part(Msg::FolderCount, Folders) : std::string();
    if (Pages > 0 || Folders <= 0) {
        text += (text.empty() ? "" : " \u00b7 ") + part(Msg::PageCount, Pages);
    }
    return text;
}

// The page up to its table's first row: the head, and the one band of the header with the
// breadcrumbs, the count line, the up line and the box.
void AppendHead(IndexPageTexts& Texts, std::string& Page, const IndexPageContent& Content,
                std::string_view TitleEnd) {
    const IndexPagePlace& place = Content.Place;
    AppendLine(Page, page::ModernPageFirstLine);
    AppendLine(Page, page::ModernPageMarkerLine);
    // The directory's change time is kept, so that a later run tells its own write from others'.
    AppendLine(Page, "<html lang=\"", Texts.Config().Language, "\" ", DirChangedAttribute,
               std::to_string(place.DirChanged), "\">");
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
    AppendLine(Page, Breadcrumbs(Texts, place, TitleEnd));
    AppendLine(Page, CountLineStart,
               CountText(Texts.Config().Language, static_cast<int>(Content.SubDirs.size()),
                         static_cast<int>(Content.Pages.size())),
               "</p>");
    AppendLineIfAny(Page, Content.UpRow);
    AppendLine(Page, FindBox(Texts, place));
    AppendLine(Page, "</header>");
    AppendTableStart(Texts, Page, place);
}

// The size cell of a directory: its counts, which sort before any page's size.
std::string CountsCell(const std::string& Language, int Folders, int Pages) {
    return "<td class=\"c\" data-sort=\"-1\">" + CountText(Language, Folders, Pages) + "</td>";
}

// Title without the end that the heading shows, unless it is no more than that end.
std::string_view WithoutTitleEnd(std::string_view Title, std::string_view TitleEnd) {
    return !TitleEnd.empty() && Title.size() > TitleEnd.size() && Title.ends_with(TitleEnd)
               ? Title.substr(0, Title.size() - TitleEnd.size())
               : Title;
}

// A directory's row: its path from here as the link, its start page's title after it (without
// the title end of the page's heading), its counts and when it changed; a user's page in its
// place shows the page's title, size and date.
void AppendSubDirRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                     const SubDirRow& Row, std::string_view TitleEnd) {
    const std::string indexPath(Row.IndexPath);
    const std::string path = NameHtml(RelativePath(Dir, ParentPath(indexPath)) + "/");
    const std::string address = Texts.LinkAddress(Dir, Row.IndexPath);
    if (Row.SubDirCount >= 0) {
        const std::string shown = Row.ShownPath.empty() ? path : NameHtml(Row.ShownPath);
        const std::string startTitle =
            Row.StartPageTitle.empty()
                ? std::string()
                : " <span class=\"start\">" +
                      PageTitleHtml(WithoutTitleEnd(Row.StartPageTitle, TitleEnd)) + "</span>";
        AppendRow(Texts.Config(), Page, KindCell("d", "Dir") + LinkCell(address, shown, startTitle),
                  path, CountsCell(Texts.Config().Language, Row.SubDirCount, Row.PageCount),
                  DateCell(Row.DirDateText));
        return;
    }
    int64_t bytes = 0;
    const bool sized =
        std::from_chars(Row.SizeText.data(), Row.SizeText.data() + Row.SizeText.size(), bytes).ec ==
        std::errc();
    AppendRow(Texts.Config(), Page,
              KindCell("d", "Dir") + LinkCell(address, PageTitleHtml(Row.Title)), path,
              sized ? SizeCell(bytes) : "<td></td>", DateCell(Row.DateText));
}

// A page's row: its title without the end that the header shows once, the whole title in the
// link's title attribute.
void AppendPageRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                   const page::PageRecord& Row, std::string_view TitleEnd) {
    const std::string_view title = WithoutTitleEnd(Row.Title, TitleEnd);
    const bool cut = title.size() != Row.Title.size();
    AppendRow(Texts.Config(), Page,
              KindCell(KindIconClass(Row.Kind), page::PageKindName(Row.Kind)) +
                  LinkCell(Texts.LinkAddress(Dir, Row.FilePath), PageTitleHtml(title),
                           RedirectNoteHtml(Row.RedirectTarget),
                           cut ? TitleAttributeHtml(Row.Title) : std::string()),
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

std::optional<std::int64_t> KeptDirChanged(std::string_view PageStart) {
    const std::size_t html = PageStart.find("\r\n<html ");
    const std::size_t lineEnd = PageStart.find(CRLF, html + CRLF.size());
    const std::size_t at = PageStart.find(DirChangedAttribute, html);
    if (html == std::string_view::npos || lineEnd == std::string_view::npos || at > lineEnd) {
        return std::nullopt;
    }
    const char* from = PageStart.data() + at + DirChangedAttribute.size();
    std::int64_t kept = 0;
    const auto [end, error] = std::from_chars(from, PageStart.data() + lineEnd, kept);
    if (error != std::errc() || *end != '"') {
        return std::nullopt;
    }
    return kept;
}

void ModernPageStyle::AppendPage(IndexPageTexts& Texts, std::string& Page,
                                 const IndexPageContent& Content) const {
    const std::string_view dir = Content.Place.Dir;
    const std::string titleEnd = SharedTitleEnd(Content.Pages);
    AppendHead(Texts, Page, Content, titleEnd);
    for (const SubDirRow& row : Content.SubDirs) {
        AppendSubDirRow(Texts, Page, dir, row, titleEnd);
    }
    for (const page::PageRecord& row : Content.Pages) {
        AppendPageRow(Texts, Page, dir, row, titleEnd);
    }
    AppendFoot(Page);
}

std::string ModernPageStyle::UpRow(IndexPageTexts& Texts, const std::string& ChildIndex,
                                   const std::string& ParentIndex,
                                   const std::string& /*ParentTitle*/) const {
    const std::string link = Texts.LinkAddress(ParentPath(ChildIndex), ParentIndex);
    const std::string up = MsgHtml(Texts.Config().Language, Msg::UpLink,
                                   NameHtml(LastPathPart(ParentPath(ParentIndex))));
    return std::string(UpLineStart) + "<a href=\"" + link + "\">" + up + "</a></p>";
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
