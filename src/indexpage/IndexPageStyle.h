// The look of an index page, classic or modern: what the index writer asks of the page it
// builds, in the order it builds it. One is made per page; the settings choose which.
#pragma once

#include "base/Failure.h"
#include "indexpage/IndexPage.h"
#include "indexpage/IndexPageTexts.h"
#include "page/PageRecord.h"

#include <memory>
#include <string>

// Where the page stands: its directory and title, and the top of the tree being indexed.
struct IndexPagePlace {
    std::string Dir;
    std::string Title;
    std::string TopDir;
    bool TopHasPage = false; // the top's index page is written by the same walk
    std::string SearchPage;  // the tree's search page; empty when it has none
};

class IndexPageStyle {
  public:
    virtual ~IndexPageStyle() = default;

    // Whether pages with equal sort keys go by file name in natural order.
    virtual bool BreaksTiesByName() const = 0;
    // Everything before the up row.
    virtual void AppendHead(IndexPageTexts& Texts, std::string& Page,
                            const IndexPagePlace& Place) = 0;
    // The up row, without its line end: see UpRow.
    virtual std::string UpRow(IndexPageTexts& Texts, const std::string& ChildIndex,
                              const std::string& ParentIndex, const std::string& ParentTitle) = 0;
    // What comes between the up row (or the head) and the first row.
    virtual void AppendTableStart(const IndexPageTexts& Texts, std::string& Page) = 0;
    virtual void AppendSubDirRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                                 const SubDirRow& Row) = 0;
    virtual void AppendPageRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                               const PageRecord& Row) = 0;
    // The last lines, with the count of Rows.
    virtual void AppendFoot(std::string& Page, int Rows) = 0;
    // The date that a sub-directory's row will show of its page.
    virtual std::string SubDirDateText(double Day) = 0;
    // Gives the child page ChildPath its up row: see UpdateChildIndex.
    virtual Expected<> UpdateChildIndex(IndexPageTexts& Texts, int DirFd, const std::string& Dir,
                                        const std::string& ChildPath,
                                        const std::string& ParentIndex,
                                        const std::string& ParentTitle) = 0;
};

// The style that the configuration asks for.
std::unique_ptr<IndexPageStyle> ChosenPageStyle(const RunConfig& Settings);
