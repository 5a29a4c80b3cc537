// The index page _dir.htm of a directory: its path and its title, which every style writes and
// the stages above look for.
#pragma once

#include "page/OwnFileNames.h"

#include <string>
#include <string_view>

namespace sarnaby::indexpage {

// The index page path of a directory: Dir + "/_dir.htm", or "/_dir.htm" for "/".
std::string IndexPathOf(const std::string& Dir);

// The index title of a directory: "Sarnaby: " + LastPathPart(Dir).
std::string IndexTitleOf(const std::string& Dir);

// The rows of an index page of ours, in either style: its directories' and its pages', the up
// row left out, and the title of its start page (index.html, else index.htm) as HTML text, as
// its row shows it in full; empty for none.
struct ListedRows {
    int SubDirs = 0;
    int Pages = 0;
    std::string StartPageTitle{};
    friend bool operator==(const ListedRows&, const ListedRows&) = default;
};
ListedRows ListedRowsOf(std::string_view Page);

} // namespace sarnaby::indexpage
