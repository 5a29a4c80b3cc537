// The search page's engine, a plain script put inline into the page: it loads the data files by
// <script> tags (which browsers run from the disk as from a server, unlike fetches and modules),
// answers each keystroke at once and keeps the query in the address.
#pragma once

#include <string>

namespace sarnaby::searchpage {

// The script, without <script> tags; it holds no "</" so it cannot end its element early. With
// SearchText it searches the pages' text too (searchpage/SearchTextData.h).
std::string SearchPageScript(bool SearchText);

} // namespace sarnaby::searchpage
