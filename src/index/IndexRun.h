// What one search keeps while it writes index pages: the pages of the directory being indexed,
// the index pages that no ancestor lists yet, the counts that reach the front end, and the texts
// its pages share (pictures read once for the run, addresses and dates kept from row to row).
#pragma once

#include "base/FrontEnd.h"
#include "index/EntryTable.h"
#include "index/OutputPlaces.h"
#include "index/PendingIndexes.h"
#include "indexpage/IndexPageTexts.h"

#include <string>
#include <utility>

namespace sarnaby::index {

struct IndexRun {
    explicit IndexRun(indexpage::IndexPageTexts PageTexts) : Texts(std::move(PageTexts)) {}

    EntryTable Entries;
    PendingIndexes Pending;
    base::RunCounts Counts;
    indexpage::IndexPageTexts Texts;
    // The search page of the tree whose pages are written, which their search box opens (for a
    // top inside an outer one, the outer tree's); empty when the tree gets none.
    std::string SearchPagePath;
    // Where the pages of the tree being walked go: into it, or into the output folder.
    OutputPlaces Output;
    // True: nothing is written or deleted; the front end is told what would be.
    bool DryRun = false;
};

} // namespace sarnaby::index
