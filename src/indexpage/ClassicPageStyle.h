// The classic index page _dir.htm, line by line: the head with its marker line, the rows of
// sub-directories and pages, the up row that a child page receives, and the foot. Older index
// pages and the programs that read them rely on every byte of it. The page is UTF-8; its links
// are "FILE:///" addresses, or relative ones when the settings ask for them.
#pragma once

#include "indexpage/HtmlText.h"
#include "indexpage/IndexPageStyle.h"

#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::indexpage {

class ClassicPageStyle final : public IndexPageStyle {
  public:
    bool BreaksTiesByName() const override { return false; }
    // Lines 1 to 10 are the head: the marker line, the title and heading, and the table's
    // heading row with the columns that Texts' settings show. The up row follows; a page's title
    // is written as PageTitleHtml makes it.
    void AppendPage(IndexPageTexts& Texts, std::string& Page,
                    const IndexPageContent& Content) const override;
    std::string UpRow(IndexPageTexts& Texts, const std::string& ChildIndex,
                      const std::string& ParentIndex,
                      const std::string& ParentTitle) const override;
    // Its lines joined, as they have always been.
    std::string ShownTitle(const page::PageRecord& Page) const override;
    std::string SubDirDateText(double Day) const override;
    // The up row follows each line that begins with "<TR><TH>".
    std::string WithUpRow(const std::string& Page, const std::string& UpRow) const override;
};

// Appends one row of an index table, without its line end: the picture and link cells, then
// a cell for each optional column that Settings show (texts ready as HTML), in the fixed
// order file name, size, date.
void AppendIndexRow(const base::RunConfig& Settings, std::string& Row, const RowStart& Start,
                    std::string_view FileName, std::string_view Size, std::string_view Date);

// The file names of the pictures that the rows show: the up row's, the sub-directories', and
// one for each kind of page.
std::vector<std::string> ClassicPagePictures();

} // namespace sarnaby::indexpage
