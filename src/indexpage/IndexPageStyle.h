// The look of an index page, classic or modern: what the index writer asks of the page it
// builds, in the order it builds it. A style only renders, text in and text out: the writer
// reads and writes the files. One is made per page; the settings choose which.
#pragma once

#include "indexpage/IndexPageTexts.h"
#include "page/PageRecord.h"

#include <memory>
#include <string>
#include <string_view>

// Where the page stands: its directory and title, and the top of the tree being indexed.
struct IndexPagePlace {
    std::string Dir;
    std::string Title;
    std::string TopDir;
    bool TopHasPage = false; // the top's index page is written by the same walk
    std::string SearchPage;  // the tree's search page; empty when it has none
};

// The row of a sub-directory's index page.
struct SubDirRow {
    std::string_view Title;
    std::string_view IndexPath;
    std::string_view SizeText;
    std::string_view DateText;
    bool PageTitle = false; // Title is a page's own, HTML text as the page wrote it, not a name
};

class IndexPageStyle {
  public:
    virtual ~IndexPageStyle() = default;

    // Whether pages with equal sort keys go by file name in natural order.
    virtual bool BreaksTiesByName() const = 0;
    // Everything before the up row.
    virtual void AppendHead(IndexPageTexts& Texts, std::string& Page,
                            const IndexPagePlace& Place) = 0;
    // The up row (without line end) that the index page ChildIndex receives, linking to the
    // index page ParentIndex of an ancestor, which may lie several levels up.
    virtual std::string UpRow(IndexPageTexts& Texts, const std::string& ChildIndex,
                              const std::string& ParentIndex, const std::string& ParentTitle) = 0;
    // What comes between the up row (or the head) and the first row.
    virtual void AppendTableStart(const IndexPageTexts& Texts, std::string& Page) = 0;
    // The row, with its line end. Dir is the directory whose index page holds the row: relative
    // links start from it. The rows take their pictures, addresses and dates through Texts.
    virtual void AppendSubDirRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                                 const SubDirRow& Row) = 0;
    virtual void AppendPageRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                               const PageRecord& Row) = 0;
    // The last lines, with the count of Rows.
    virtual void AppendFoot(std::string& Page, int Rows) = 0;
    // The date that a sub-directory's row will show of its page.
    virtual std::string SubDirDateText(double Day) const = 0;
    // Page, an index page of this style, with UpRow (without line end) in the up row's place,
    // in place of an up row that the program wrote there, every line ending in CR LF.
    virtual std::string WithUpRow(const std::string& Page, const std::string& UpRow) const = 0;
};

// The style that the configuration asks for.
std::unique_ptr<IndexPageStyle> ChosenPageStyle(const RunConfig& Settings);

// Page with Line (without line end) after each line that IsAnchor accepts, in place of a line
// right there that IsOld accepts, every line ending in CR LF.
using LineTest = bool (*)(std::string_view Line);
std::string WithLineAfter(const std::string& Page, const std::string& Line, LineTest IsAnchor,
                          LineTest IsOld);
