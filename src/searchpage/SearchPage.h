// The search page _search.htm of a tree: an HTML5 page, in its top directory, whose script
// searches the titles, names and paths of every page below, from the data files beside it.
#pragma once

#include <cstdint>
#include <string>

// The page of the tree TopDir whose data lies in FileCount data files. Links (AbsoluteLinks or
// RelativeLinks) says how results address their pages: "FILE:///" addresses, or addresses
// relative to the page, so that the page moves with the tree.
std::string SearchPageText(const std::string& TopDir, int FileCount, int32_t Links);
