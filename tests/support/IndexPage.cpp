/*
 * Reads an index page line by line and sorts its table rows by how they start and which picture
 * they name. Link rows are reduced to their link, the heading row to its cell texts, and other
 * lines are passed over.
 */
#include "support/IndexPage.h"

#include <fstream>

namespace sarnaby::test {

namespace {

std::string LinkOf(const std::string& row) {
    const std::string start = "HREF=\"FILE:///";
    const std::string::size_type from = row.find(start);
    if (from == std::string::npos) {
        return {};
    }
    const std::string::size_type begin = from + start.size();
    return row.substr(begin, row.find('"', begin) - begin);
}

std::vector<std::string> HeadingsOf(const std::string& row) {
    std::vector<std::string> headings;
    for (std::string::size_type at = row.find("<TH>"); at != std::string::npos;
         at = row.find("<TH>", at + 1)) {
        const std::string::size_type begin = at + 4;
        headings.push_back(row.substr(begin, row.find("</TH>", begin) - begin));
    }
    return headings;
}

} // namespace

IndexRows ReadIndexRows(const std::string& Path) {
    IndexRows rows;
    std::ifstream in(Path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The lines end in CR LF and getline removes only the LF.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.starts_with("<TR><TH>")) {
            rows.Headings = HeadingsOf(line);
        } else if (!line.starts_with("<TR><TD>")) {
            continue;
        } else if (line.find("/up.gif\"") != std::string::npos) {
            rows.Ups.push_back(LinkOf(line));
        } else if (line.find("/dir.gif\"") != std::string::npos) {
            rows.SubDirs.push_back(LinkOf(line));
        } else {
            // A row with neither picture counts as a page, so the up and dir tests must come
            // first.
            rows.Pages.push_back(LinkOf(line));
        }
    }
    return rows;
}

std::string CrLfLines(const std::vector<std::string>& Lines) {
    std::string text;
    for (const std::string& line : Lines) {
        text += line + "\r\n";
    }
    return text;
}

} // namespace sarnaby::test
