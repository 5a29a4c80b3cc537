// Writes the search page of a tree that searches the pages' text, from a table of its pages'
// records (what the page reader gives of each), so that the browser test checks the search over
// the text whatever reads the pages. Usage: SearchTextFixture TOP RECORDS
// RECORDS has one line per page, its directory's pages together, fields parted by tabs: the path
// below TOP, title, language, redirect target, headings, body, description; "\n" in a field
// stands for a line end.
#include "base/Reporter.h"
#include "searchpage/SearchPageRun.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>

using sarnaby::base::Failure, sarnaby::base::PageLinks, sarnaby::base::PlannedChange,
    sarnaby::base::Reporter;
using sarnaby::page::PageRecord;
using sarnaby::searchpage::SearchPageRun;

namespace {

class PrintingReporter : public Reporter {
  public:
    void ReportFailure(const Failure& Failed) override {
        std::cerr << Failed.Path << ": " << Failed.Text << '\n';
        failed = true;
    }
    void ReportPlannedChange(PlannedChange, const std::string&) override {}
    void ReportChangedIndexPage(const std::string&) override {}
    void ReportKeptIndexPage(const std::string&) override {}
    bool failed = false;
};

std::string WithLineEnds(const std::string& Field) {
    std::string out;
    for (std::size_t i = 0; i < Field.size(); ++i) {
        if (Field.compare(i, 2, "\\n") == 0) {
            out += '\n';
            ++i;
        } else {
            out += Field[i];
        }
    }
    return out;
}

PageRecord RecordOf(const std::string& Top, const std::string& Line) {
    std::vector<std::string> fields;
    std::istringstream in(Line);
    for (std::string field; std::getline(in, field, '\t');) {
        fields.push_back(WithLineEnds(field));
    }
    fields.resize(7);
    PageRecord page{.Title = fields[1], .FilePath = Top + "/" + fields[0]};
    struct stat info {};
    if (::stat(page.FilePath.c_str(), &info) == 0) {
        page.Size = info.st_size;
    }
    page.Date = 45000;
    page.Language = fields[2];
    page.RedirectTarget = fields[3];
    page.Text = {.Headings = fields[4], .Body = fields[5], .Description = fields[6]};
    return page;
}

std::string DirOf(const std::string& Path) {
    return Path.substr(0, Path.rfind('/'));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: SearchTextFixture TOP RECORDS\n";
        return 2;
    }
    const std::string top = argv[1];
    std::ifstream records(argv[2]);
    PrintingReporter reports;
    SearchPageRun run(reports);
    run.Begin(top, true, true);
    std::vector<PageRecord> pages;
    for (std::string line; std::getline(records, line);) {
        PageRecord page = RecordOf(top, line);
        if (!pages.empty() && DirOf(pages.back().FilePath) != DirOf(page.FilePath)) {
            run.AddDirectory(DirOf(pages.back().FilePath), pages);
            pages.clear();
        }
        pages.push_back(std::move(page));
    }
    if (!pages.empty()) {
        run.AddDirectory(DirOf(pages.back().FilePath), pages);
    }
    run.End(true, PageLinks::Relative, false);
    return reports.failed || run.Pages().empty() ? 1 : 0;
}
