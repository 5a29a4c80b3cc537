// Reading back the index pages that a search wrote.
#pragma once

#include <string>
#include <vector>

namespace sarnaby::test {

// The rows of one index page, told apart by their pictures.
struct IndexRows {
    std::vector<std::string> SubDirs;  // links of the sub-directory rows, in page order
    std::vector<std::string> Pages;    // links of the page rows, in page order
    std::vector<std::string> Ups;      // links of the up rows
    std::vector<std::string> Headings; // the heading cells, "Type" and "Title" first
};

// The rows of the index page at Path; every link is the path after "FILE:///".
// An index page that does not exist gives no rows.
IndexRows ReadIndexRows(const std::string& Path);

// Lines joined with CR LF after each, as the index pages are written.
std::string CrLfLines(const std::vector<std::string>& Lines);

} // namespace sarnaby::test
