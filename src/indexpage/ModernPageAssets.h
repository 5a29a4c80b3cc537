// The fixed parts of every modern index page: its style sheet, its script and its icons. They
// are written into each page, so a page needs nothing beside it.
#pragma once

#include <string_view>

// The built-in CSS, lines ended by CR LF: light and dark colours, and a table that fits a
// phone's width.
extern const std::string_view ModernPageCss;

// The script: sorting by a click on a column heading and the filter box. The page is whole
// without it.
extern const std::string_view ModernPageScript;

// The icons, once per page, as SVG symbols named "#k-" + the kind's letter: d folder, u up,
// t text, f form, p picture.
extern const std::string_view ModernPageIcons;
