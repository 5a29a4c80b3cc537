// A run's search pages: for the top directory of each walk, whether it gets one, its data
// written as the walk goes under new names, and the page switched to them once the walk is
// done. The set in place stays whole until then: a walk that ends early or fails deletes what it
// wrote, and only after the switch are the files of the old set deleted. Data files of ours
// that no page of ours loads (those of a killed run) are deleted as the walk begins.
#pragma once

#include "base/Failure.h"
#include "base/RunConfig.h"
#include "page/PageRecord.h"
#include "searchpage/SearchData.h"
#include "searchpage/SearchTextData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sarnaby::base {
class Reporter;
} // namespace sarnaby::base

namespace sarnaby::searchpage {

// What the tree TopDir shows of its search page: true for a search page of ours, false for an
// index page of ours without one, none for neither (or a top that cannot be opened).
std::optional<bool> SearchPageShownBy(const std::string& TopDir);
// Whether the search page of ours in the tree TopDir searches the pages' text too; none where
// there is no such page (or a top that cannot be opened).
std::optional<bool> SearchTextShownBy(const std::string& TopDir);
// The language of the search page of ours in the tree TopDir; none where there is no such page,
// or it tells no page language.
std::optional<std::string> SearchPageLanguageShownBy(const std::string& TopDir);

class SearchPageRun {
  public:
    // What the run has to say (a page that cannot be written, a dry run's changes) goes to
    // Reports, which outlives it.
    explicit SearchPageRun(base::Reporter& Reports) : reports_(Reports) {}
    ~SearchPageRun();
    SearchPageRun(const SearchPageRun&) = delete;
    SearchPageRun& operator=(const SearchPageRun&) = delete;

    // A dry run writes and deletes no search file; Reports is told the search page that would be
    // written, and each file that would be deleted.
    void SetDryRun(bool DryRun) { dryRun_ = DryRun; }

    // The walk of the tree TopDir (a full path) begins, with its search page when Chosen (the
    // run's configuration for the tree says so), which searches the pages' text too when
    // SearchText. With the search page off, the top's search page of an earlier run is
    // deleted. A page of the user's under the search page's name keeps the tree from getting
    // one: a failure told to Reports. PageDir, unless empty, is the directory that holds the
    // page and its data in place of TopDir (an output folder's mirror of the tree).
    void Begin(const std::string& TopDir, bool Chosen, bool SearchText,
               const std::string& PageDir = {});
    // The next page of the directory being walked, handed to the search over the pages' text
    // as the walk takes it, so that a directory's texts are never held together: its text is
    // let go of once its words are taken. Where the record left its words in the page cache
    // and the data in place does not hold them, Load fills them in first. The directory's
    // AddDirectory then gives the same records, in the same order, first.
    void TakeText(page::PageRecord& Page, const SearchTextWriter::WordsLoader& Load);
    // The pages of Dir, a directory of the tree being walked, each handed to TakeText before.
    void AddDirectory(const std::string& Dir, std::span<const page::PageRecord> Pages);
    // The walk is over; Completed false when it ended early, which leaves the search page and
    // its data as they were. Where there was none and the index pages
    // link it (Linked: their search box), it is written of the pages read so far, so that no
    // box leads nowhere. Pages is the configuration of the run's index pages, whose links and
    // language the page takes. A page that cannot be written is a failure told to Reports.
    void End(bool Completed, const base::RunConfig& Pages, bool Linked);

    // Whether the tree being walked gets a search page, and its full path: what an index page
    // of the tree needs to link it (RelativeAddress(Dir, PagePath()) with relative links).
    bool On() const { return on_; }
    std::string PagePath() const;
    // The search page that the walk of TopDir, another top of the run, gives its tree when its
    // configuration has one (Chosen); empty when it gives none.
    static std::string PagePathFor(const std::string& TopDir, bool Chosen);

    // The search pages in place after the walks so far, in their order.
    const std::vector<std::string>& Pages() const { return pages_; }

  private:
    bool HasUsersPage() const;
    // Ends the data of the tree after a failure told to Reports: what was written is deleted.
    void DropData(const base::Failure& Failed);
    // Writes the page over the data written; fails with code "21" and the page's path.
    base::Expected<> WritePage(const base::RunConfig& Pages);
    // Deletes the files Names of ours in the top, or tells them in a dry run; a file that cannot
    // be deleted is told to the reporter as a failure.
    void RemoveOwnFiles(const std::vector<std::string>& Names);
    // Switches the page to the new data, or leaves the old page and data as they were.
    void SwitchToNewData(const base::RunConfig& Pages);
    // Ends the walk of the tree without its page: its data and its directory are let go.
    void LetGoOfTop();
    // Finishes the new data, or deletes what it wrote when it cannot be finished (reported).
    bool FinishData();
    void RemoveNewData();
    // Every file of the new data.
    std::vector<std::string> NewDataFiles() const;

    base::Reporter& reports_;
    std::string topDir_;
    std::string pageDir_; // where the page and its data lie: topDir_ but in a mirror
    int topFd_ = -1;
    bool dryRun_ = false;
    bool on_ = false;
    std::unique_ptr<SearchDataWriter> data_;
    std::unique_ptr<SearchTextWriter> text_; // with the search over the pages' text
    std::vector<std::string> oldFiles_;      // the data files that the page in place loads
    std::vector<std::string> pages_;
};

} // namespace sarnaby::searchpage
