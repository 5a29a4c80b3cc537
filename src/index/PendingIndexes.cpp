#include "index/PendingIndexes.h"

#include "base/Paths.h"
#include "page/PageRecord.h"
#include "page/Utf8Text.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace sarnaby::index {

using base::IsInsideDirectory;

namespace {

// A path equal to Dir is excluded, so a directory never counts as lying below itself.
bool InSubTree(const std::string& IndexPath, const std::string& Dir) {
    return IndexPath != Dir && IsInsideDirectory(IndexPath, Dir);
}

} // namespace

bool PendingIndexes::Add(PendingIndex Entry) {
    try {
        Entry.Title = std::string(page::CutToCodePoints(Entry.Title, page::MaxTitleLength));
        Entry.SizeText.resize(std::min(Entry.SizeText.size(), MaxPendingTextLength));
        Entry.DateText.resize(std::min(Entry.DateText.size(), MaxPendingTextLength));
        Entry.StartPageTitle =
            std::string(page::CutToCodePoints(Entry.StartPageTitle, page::MaxTitleLength));
        Entry.DirDateText.resize(std::min(Entry.DirDateText.size(), MaxPendingTextLength));
        pending_.push_back(std::move(Entry));
    } catch (const std::exception&) {
        return false;
    }
    scanPos_ = Count() + 1;
    return true;
}

bool PendingIndexes::TakeBelow(const std::string& Dir, PendingIndex& Entry) {
    // Nothing here can fail: the records move down by their strings' moves, which allocate nothing.
    while (scanPos_ > 1) {
        --scanPos_;
        const auto at = pending_.begin() + (scanPos_ - 1);
        if (!InSubTree(at->IndexPath, Dir)) {
            continue;
        }
        Entry = std::move(*at);
        // The newer records move down into the freed slot, keeping their order.
        pending_.erase(at);
        return true;
    }
    return false;
}

} // namespace sarnaby::index
