#include "scan/PageListing.h"

#include "page/PageRecord.h"
#include "scan/TreeWalk.h"
#include "scan/Walk.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace sarnaby::scan {

namespace {

struct ListedRow {
    page::PageRecord Record;
    std::time_t ModifiedAt = 0;
};

// Hands each directory's pages to the sink once its sub-directories are done, as indexing
// writes its page then; a failure in a directory ends that directory only, with a report.
class ListVisitor final : public PageTakingVisitor {
  public:
    ListVisitor(IndexingRun& Run, PageListSink& Sink) : PageTakingVisitor(Run), sink_(Sink) {}

    bool EndsDirectoryOnFailure() const override { return true; }
    StepEnd SubDirectoriesDone(const std::string&, DirectoryPages* Pages) override {
        // Only this directory's rows are held, so the memory does not grow with the tree.
        rows_.clear();
        TakePages(run_, *Pages, [this](page::PageRecord&& Record, std::time_t ModifiedAt) {
            rows_.push_back({std::move(Record), ModifiedAt});
        });
        // The paths share the directory: by the bytes of the names, as unsigned codes.
        std::sort(rows_.begin(), rows_.end(), [](const ListedRow& a, const ListedRow& b) {
            return a.Record.FilePath < b.Record.FilePath;
        });
        for (const ListedRow& row : rows_) {
            sink_.ListPage(row.Record, row.ModifiedAt);
        }
        return StepEnd::GoOn;
    }

  private:
    PageListSink& sink_;
    std::vector<ListedRow> rows_; // kept for its room, which the next directory reuses
};

} // namespace

bool ListTree(IndexingRun& Run, PageListSink& Sink) {
    ListVisitor listing(Run, Sink);
    return WalkTree(Run, listing);
}

} // namespace sarnaby::scan
