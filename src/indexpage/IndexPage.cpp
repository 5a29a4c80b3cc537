#include "indexpage/IndexPage.h"

#include "base/Paths.h"

#include <algorithm>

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

} // namespace

std::string IndexPathOf(const std::string& Dir) {
    return JoinPath(Dir, page::IndexFileName);
}

std::string IndexTitleOf(const std::string& Dir) {
    return "Sarnaby: " + LastPathPart(Dir);
}

ListedRows ListedRowsOf(std::string_view Page) {
    ListedRows rows;
    while (!Page.empty()) {
        const std::size_t end = std::min(Page.find('\n'), Page.size());
        const std::string_view kind = RowKind(Page.substr(0, end));
        Page.remove_prefix(std::min(end + 1, Page.size()));
        if (kind == "Dir" || kind == "d") {
            ++rows.SubDirs;
        } else if (!kind.empty() && kind != "Up") {
            ++rows.Pages;
        }
    }
    return rows;
}

} // namespace sarnaby::indexpage
