// The modern index page: an HTML5 page for today's browsers, light and dark, that fits a phone,
// with breadcrumbs, readable sizes and dates, and (with its inline script) sorting by any column
// and a filter box. It shows the rows, columns and counts of the classic page; its lines end in
// CR LF, and its first two lines are exactly ModernPageFirstLine and ModernPageMarkerLine.
#pragma once

#include "indexpage/IndexPageStyle.h"

#include <cstddef>
#include <string>

class ModernPageStyle final : public IndexPageStyle {
  public:
    bool BreaksTiesByName() const override { return true; }
    void AppendHead(IndexPageTexts& Texts, std::string& Page, const IndexPagePlace& Place) override;
    std::string UpRow(IndexPageTexts& Texts, const std::string& ChildIndex,
                      const std::string& ParentIndex, const std::string& ParentTitle) override;
    void AppendTableStart(const IndexPageTexts& Texts, std::string& Page) override;
    void AppendSubDirRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                         const SubDirRow& Row) override;
    void AppendPageRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                       const PageRecord& Row) override;
    void AppendFoot(std::string& Page, int Rows) override;
    std::string SubDirDateText(double Day) const override;
    // The up line follows the count line.
    std::string WithUpRow(const std::string& Page, const std::string& UpLine) const override;

  private:
    std::string dirName_;     // the directory's name, as HTML, for the table's caption
    std::string searchBox_;   // the line of the box that opens the tree's search page, or none
    std::size_t countAt_ = 0; // where the count line goes, once the rows are counted
};
