/*
 * Keeps page records in slots numbered from 1 and orders them by a sort key. Adding fills the slot
 * after the last one in use, and the vector grows only when no slot kept from earlier use is free.
 * Both sorts rearrange the used slots in place through one key comparison, but differ in the form
 * of title they compare and in how they place equal keys.
 */
#include "index/EntryTable.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/NaturalOrder.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace sarnaby::index {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::CompareNatural, base::CompareUpperAZ, base::Expected, base::Fail, base::GetMsg,
    base::LastPathPart, base::SortKey;
using page::PageRecord;

namespace {

// Which form of the titles a sort compares.
enum class TitleForm { OneLine, Classic };

int CompareTitles(TitleForm Form, const PageRecord& A, const PageRecord& B) {
    if (Form == TitleForm::OneLine || (A.TitleLines.empty() && B.TitleLines.empty())) {
        return CompareUpperAZ(A.Title, B.Title);
    }
    // One record with title lines is enough to bring both here, so the two sides are compared in
    // the same form.
    return CompareUpperAZ(page::ClassicTitle(A), page::ClassicTitle(B));
}

// Negative, zero or positive as the sort key of A is below, equal to or above that of B; all
// equal for SortKey::None.
int CompareSortKeys(SortKey Key, TitleForm Form, const PageRecord& A, const PageRecord& B) {
    switch (Key) {
    case SortKey::Title:
        return CompareTitles(Form, A, B);
    case SortKey::FileName:
        return CompareUpperAZ(A.FilePath, B.FilePath);
    case SortKey::Size:
        // Gives 1, 0 or -1 with no difference of sizes that could overflow: 3 against 5 is 0 - 1 =
        // -1.
        return (A.Size > B.Size) - (A.Size < B.Size);
    case SortKey::Date:
        return (A.Date > B.Date) - (A.Date < B.Date);
    case SortKey::None:
        break;
    }
    return 0;
}

} // namespace

PageRecord& EntryTable::Slot(int Number) {
    // Unchecked: a Number of 0 would become a huge index.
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
        // The table has grown by now, so a failed growth leaves Record unmoved and its path
        // readable for the failure below.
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

void EntryTable::Sort(int Count, SortKey Key) {
    if (Key == SortKey::None) {
        return;
    }
    // Slots past count_ may still hold cleared records, which must not be sorted in.
    Count = std::min(Count, count_);
    for (int gap = Count / 2; gap > 0; gap /= 2) {
        for (int i = 1; i <= Count - gap; ++i) {
            // Testing j first keeps Slot(0) from being read. With five entries and gap 2, i = 3
            // compares slots 3 and 5, then 1 and 3 if those swapped.
            for (int j = i;
                 j >= 1 && CompareSortKeys(Key, TitleForm::Classic, Slot(j), Slot(j + gap)) > 0;
                 j -= gap) {
                std::swap(Slot(j), Slot(j + gap));
            }
        }
    }
}

void EntryTable::SortWithNaturalTies(SortKey Key) {
    if (Key == SortKey::None) {
        return;
    }
    const auto used = entries_.begin() + count_;
    std::stable_sort(entries_.begin(), used, [Key](const PageRecord& A, const PageRecord& B) {
        if (const int byKey = CompareSortKeys(Key, TitleForm::OneLine, A, B); byKey != 0) {
            return byKey < 0;
        }
        // Records equal here too keep their order, as the sort is stable.
        return CompareNatural(LastPathPart(A.FilePath), LastPathPart(B.FilePath)) < 0;
    });
}

} // namespace sarnaby::index
