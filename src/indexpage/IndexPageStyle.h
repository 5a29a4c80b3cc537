// The look of an index page, classic or modern: the whole page made from what it shows, the up
// row that a child page receives and where it goes, and the texts a sub-directory's row keeps. A
// style only renders, text in and text out: the writer reads and writes the files. The
// configuration chooses which.
#pragma once

#include "indexpage/IndexPageTexts.h"
#include "page/PageRecord.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace sarnaby::indexpage {

// Where the page stands: its directory and title, and the top of the tree being indexed.
struct IndexPagePlace {
    std::string Dir;
    std::string Title;
    std::string TopDir;
    bool TopHasPage = false; // the top's index page is written by the same walk
    std::string SearchPage;  // the tree's search page; empty when it has none
    // The directories between the top and Dir (the top too, not Dir) whose index pages the walk
    // writes, as far as it can tell, from the top down.
    std::span<const std::string> ListingDirs{};
    // When Dir last changed, not counting the writes of its own index page (seconds since the
    // epoch), which the page keeps so that a later run can tell its own writes from others.
    std::int64_t DirChanged = 0;
    // The name the top shows, where it is not TopDir's last part: an output folder's sub-folder
    // "dvd-2" stands for the tree "dvd".
    std::string TopName{};
};

// The name the page of Place shows for Dir, or for the top when Top.
std::string PlaceName(const IndexPagePlace& Place, bool Top = false);

// The row of a sub-directory's index page.
struct SubDirRow {
    std::string_view Title;
    std::string_view IndexPath;
    std::string_view SizeText;
    std::string_view DateText;
    bool PageTitle = false; // Title is a page's own, HTML text as the page wrote it, not a name
    // The directory itself: the rows of its page (-1: unknown, for a user's page), its start
    // page's title as the page wrote it (empty: none), and when it last changed.
    int SubDirCount = -1;
    int PageCount = -1;
    std::string_view StartPageTitle{};
    std::string_view DirDateText{};
    std::string_view ShownPath{}; // the path shown in place of the one from here, if not empty
};

// What one index page shows, in its order: the up row (without line end; empty for none), the
// rows of the sub-directories' pages, and the rows of the directory's pages. Relative links start
// from Place.Dir, the directory whose page it is.
struct IndexPageContent {
    IndexPagePlace Place;
    std::string_view UpRow;
    std::span<const SubDirRow> SubDirs;
    std::span<const page::PageRecord> Pages;

    // The rows that the count line counts: every row, the sub-directories' too, as it always has.
    int RowCount() const { return static_cast<int>(SubDirs.size() + Pages.size()); }
};

class IndexPageStyle {
  public:
    virtual ~IndexPageStyle() = default;

    // Whether pages with equal sort keys go by file name in natural order.
    virtual bool BreaksTiesByName() const = 0;
    // Appends the page of Content, every line ending in CR LF. The rows take their pictures,
    // addresses and dates through Texts.
    virtual void AppendPage(IndexPageTexts& Texts, std::string& Page,
                            const IndexPageContent& Content) const = 0;
    // The up row (without line end) that the index page ChildIndex receives, linking to the
    // index page ParentIndex of an ancestor, which may lie several levels up.
    virtual std::string UpRow(IndexPageTexts& Texts, const std::string& ChildIndex,
                              const std::string& ParentIndex,
                              const std::string& ParentTitle) const = 0;
    // The title of Page as a row of this style shows it (on one line, unless told otherwise).
    virtual std::string ShownTitle(const page::PageRecord& Page) const { return Page.Title; }
    // The date that a sub-directory's row will show of its page.
    virtual std::string SubDirDateText(double Day) const = 0;
    // Page, an index page of this style, with UpRow (without line end) in the up row's place,
    // in place of an up row that the program wrote there, every line ending in CR LF.
    virtual std::string WithUpRow(const std::string& Page, const std::string& UpRow) const = 0;
};

// The style that the configuration asks for.
std::unique_ptr<IndexPageStyle> ChosenPageStyle(const base::RunConfig& Settings);

// Page with Line (without line end) after each line that IsAnchor accepts, in place of a line
// right there that IsOld accepts, every line ending in CR LF.
using LineTest = bool (*)(std::string_view Line);
std::string WithLineAfter(const std::string& Page, const std::string& Line, LineTest IsAnchor,
                          LineTest IsOld);

} // namespace sarnaby::indexpage
