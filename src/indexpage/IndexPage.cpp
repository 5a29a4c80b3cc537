#include "indexpage/IndexPage.h"

#include "base/Paths.h"

#include <algorithm>
#include <optional>

namespace sarnaby::indexpage {

using base::JoinPath, base::LastPathPart;

namespace {

// How each style starts a row's line, and its kind: the picture's text in the classic style,
// the icon's class in the modern one.
constexpr std::string_view ClassicRowStart = "<TR><TD> <IMG SRC=\"";
constexpr std::string_view ClassicKindStart = "\" alt=\"";
constexpr std::string_view ModernRowStart = "<tr><td class=\"k ";

// The kind of the row on Line, as far as its closing quote; empty for a line that is no row.
std::string_view RowKind(std::string_view Line) {
    std::size_t from = std::string_view::npos;
    if (Line.starts_with(ModernRowStart)) {
        from = ModernRowStart.size();
    } else if (Line.starts_with(ClassicRowStart)) {
        const std::size_t kind = Line.find(ClassicKindStart, ClassicRowStart.size());
        from = kind == std::string_view::npos ? kind : kind + ClassicKindStart.size();
    }
    if (from == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = Line.substr(from);
    return rest.substr(0, rest.find('"'));
}

// The address that the row on Line links to, and its title: the link's title attribute where it
// has one (the link shows the title cut), else the link's text.
void LinkOfRow(std::string_view Line, std::string_view& Address, std::string_view& Title) {
    constexpr std::string_view Link[] = {"<a href=\"", "<A HREF=\""};
    std::size_t at = std::string_view::npos;
    for (const std::string_view start : Link) {
        if (at = Line.find(start); at != std::string_view::npos) {
            at += start.size();
            break;
        }
    }
    Address = Title = {};
    if (at == std::string_view::npos) {
        return;
    }
    const std::string_view rest = Line.substr(at);
    Address = rest.substr(0, rest.find('"'));
    std::string_view tag = rest.substr(Address.size());
    tag = tag.substr(0, tag.find('>'));
    if (constexpr std::string_view TitleStart = "\" title=\""; tag.starts_with(TitleStart)) {
        Title = tag.substr(TitleStart.size(), tag.find('"', TitleStart.size()) - TitleStart.size());
        return;
    }
    const std::string_view text = rest.substr(std::min(rest.find('>') + 1, rest.size()));
    Title = text.substr(0, text.find("</"));
}

// Whether Address leads to the page Name of the directory that the index page lists.
bool LeadsTo(std::string_view Address, std::string_view Name) {
    return Address == Name ||
           (Address.ends_with(Name) && Address[Address.size() - Name.size() - 1] == '/');
}

} // namespace

std::string IndexPathOf(const std::string& Dir) {
    return JoinPath(Dir, page::IndexFileName);
}

std::string IndexTitleOf(const std::string& Dir) {
    return "Sarnaby: " + LastPathPart(Dir);
}

ListedRows ListedRowsOf(std::string_view Page) {
    ListedRows rows;
    std::optional<std::string_view> startPage;
    std::string_view fallback;
    while (!Page.empty()) {
        const std::size_t end = std::min(Page.find('\n'), Page.size());
        const std::string_view line = Page.substr(0, end);
        const std::string_view kind = RowKind(line);
        Page.remove_prefix(std::min(end + 1, Page.size()));
        if (kind == "Dir" || kind == "d") {
            ++rows.SubDirs;
        } else if (!kind.empty() && kind != "Up") {
            ++rows.Pages;
            std::string_view address;
            std::string_view title;
            LinkOfRow(line, address, title);
            if (LeadsTo(address, "index.html")) {
                startPage = title;
            } else if (LeadsTo(address, "index.htm") && !startPage.has_value()) {
                fallback = title;
            }
        }
    }
    rows.StartPageTitle = std::string(startPage.value_or(fallback));
    return rows;
}

} // namespace sarnaby::indexpage
