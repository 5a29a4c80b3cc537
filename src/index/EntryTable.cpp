#include "index/EntryTable.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/NaturalOrder.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Negative, zero or positive as the sort key of A is below, equal to or above that of B, for
// the sort orders 1 title, 2 path, 3 size and 4 date.
int CompareSortKeys(int32_t SortOrder, const PageRecord& A, const PageRecord& B) {
    switch (SortOrder) {
    case 1:
        return CompareUpperAZ(A.Title, B.Title);
    case 2:
        return CompareUpperAZ(A.FilePath, B.FilePath);
    case 3:
        return (A.Size > B.Size) - (A.Size < B.Size);
    default: // 4
        return (A.Date > B.Date) - (A.Date < B.Date);
    }
}

} // namespace

PageRecord& EntryTable::Slot(int Number) {
    return entries_[static_cast<std::size_t>(Number - 1)];
}

const PageRecord& EntryTable::At(int Number) const {
    return entries_[static_cast<std::size_t>(Number - 1)];
}

Expected<> EntryTable::Add(PageRecord&& Record) {
    try {
        if (entries_.size() <= static_cast<std::size_t>(count_)) {
            entries_.emplace_back();
        }
        Slot(count_ + 1) = std::move(Record);
        ++count_;
        return {};
    } catch (const std::exception&) {
        // only running out of memory refuses a page
    }
    return Fail({.Code = ErrorCode::EntryTableFull,
                 .Text = GetMsg(Msg::IndexAddError),
                 .Path = Record.FilePath});
}

void EntryTable::Sort(int Count, int32_t sortOrder) {
    if (sortOrder < 1 || sortOrder > 4) {
        return;
    }
    Count = std::min(Count, count_);
    for (int gap = Count / 2; gap > 0; gap /= 2) {
        for (int i = 1; i <= Count - gap; ++i) {
            for (int j = i; j >= 1 && CompareSortKeys(sortOrder, Slot(j), Slot(j + gap)) > 0;
                 j -= gap) {
                std::swap(Slot(j), Slot(j + gap));
            }
        }
    }
}

void EntryTable::SortWithNaturalTies(int32_t sortOrder) {
    if (sortOrder < 1 || sortOrder > 4) {
        return;
    }
    const auto used = entries_.begin() + count_;
    std::stable_sort(entries_.begin(), used, [sortOrder](const PageRecord& A, const PageRecord& B) {
        if (const int byKey = CompareSortKeys(sortOrder, A, B); byKey != 0) {
            return byKey < 0;
        }
        return CompareNatural(LastPathPart(A.FilePath), LastPathPart(B.FilePath)) < 0;
    });
}
