// The entry table: the pages of the directory being indexed, and their sort.
#pragma once

#include "base/Failure.h"
#include "base/RunConfig.h"
#include "page/PageRecord.h"

#include <cstdint>
#include <span>
#include <vector>

namespace sarnaby::index {

class EntryTable {
  public:
    // The number of entries in use, slots 1 to Count().
    int Count() const { return count_; }
    const page::PageRecord& At(int Slot) const;
    // The record added last, slot Count(), for its taker to finish.
    page::PageRecord& Last() { return Slot(count_); }
    // Slots 1 to Count(), in the order they were added (or sorted).
    std::span<const page::PageRecord> Records() const {
        return {entries_.data(), static_cast<std::size_t>(count_)};
    }

    // Takes one page's record, its title cut where it was found; the table grows as needed.
    // Fails (code "20") only when memory runs out, with Record left as it was.
    base::Expected<> Add(page::PageRecord&& Record);

    // Sorts slots 1 to Count by Key (SortKey::None sorts nothing) with the exact Shell sort, whose
    // steps decide where entries with equal keys go (older index pages show that order), titles
    // with their lines joined as those pages show them.
    void Sort(int Count, base::SortKey Key);
    // Sorts every slot by the same keys, entries with equal keys by file name in natural order
    // ("p2.htm" before "p10.htm"); SortKey::None sorts nothing, as Sort.
    void SortWithNaturalTies(base::SortKey Key);

    void Clear() { count_ = 0; }

  private:
    page::PageRecord& Slot(int Number);

    // Slot N is entries_[N - 1]. Cleared slots are kept, and filled again for the next
    // directory, so a walk allocates no record per page once its directories are that large.
    std::vector<page::PageRecord> entries_;
    int count_ = 0;
};

} // namespace sarnaby::index
