// The fixed parts of every modern index page: its style sheet, with its icons, and its script.
// They are written into each page, so a page needs nothing beside it.
#pragma once

#include <string_view>

namespace sarnaby::indexpage {

// The built-in CSS, lines ended by CR LF: light and dark colours, a table that fits a phone's
// width, and the icons of the kinds as SVG pictures (the classes d, t, f and p of a kind's cell,
// whose text, its name, is hidden but read out and sorted by) and of the up link.
extern const std::string_view ModernPageCss;

// The script: sorting by a click on a column heading, the filter box, and the search box, which
// opens the search page with the query in its address. The page is whole
// without it.
extern const std::string_view ModernPageScript;

} // namespace sarnaby::indexpage
