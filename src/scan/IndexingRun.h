// One indexing run, of a scope or a batch, and everything it keeps: the walk cursor, the entry
// table, the pending index pages and the counts, the reads of its pages with the page cache, the
// batch parameters and the result it shows. A front end makes one for each run it starts and passes
// it down; nothing of it outlives the run, so no run inherits another's state.
#pragma once

#include "base/RunConfig.h"
#include "index/IndexRun.h"
#include "scan/FrontEndReporter.h"
#include "scan/OutputFolder.h"
#include "scan/PageReading.h"
#include "scan/WalkCursor.h"
#include "searchpage/SearchPageRun.h"

#include <optional>
#include <string>
#include <vector>

namespace sarnaby::scan {

class PageListSink;

class IndexingRun {
    // First, so that the stages made below can keep it.
    FrontEndReporter reports_;

  public:
    explicit IndexingRun(const base::RunOptions& Options = {});
    // Out of line, so that a front end that makes a run links only the stages it calls itself.
    ~IndexingRun();
    IndexingRun(const IndexingRun&) = delete;
    IndexingRun& operator=(const IndexingRun&) = delete;

    WalkCursor Cursor;
    index::IndexRun Index;
    PageReading Reading;
    searchpage::SearchPageRun SearchPage;

    // What the stages below the walk say while they work (dry runs' changes, pages kept, failures
    // they go on after), handed to the front end installed at the moment.
    base::Reporter& Reports() { return reports_; }

    // The output folder that the trees' pages go to; none: into the trees themselves.
    const std::optional<OutputFolder>& Output() const { return output_; }
    std::optional<OutputFolder>& Output() { return output_; }
    // From now on the pages go into Folder, which the walks leave out.
    void SetOutputFolder(OutputFolder Folder);

    // The Stop command: ends the walk under way.
    void StopRun() { Cursor.StopRun(); }
    // Ends the batch run after the walk that is running, as the Stop command ends that walk
    // (Ctrl-C in the console, the window closed during a batch): no further parameter is
    // searched. The batch lets the front end's pending input run before each parameter, so a
    // cancel between two parameters counts as well.
    void CancelBatch();
    bool BatchCancelled() const { return cancelled_; }

    // The batch parameters, any number of them. A parameter given as the empty text is a
    // directory that does not exist.
    void SetParams(const std::vector<std::string>& Params);
    const std::vector<std::string>& Params() const { return params_; }

    // What the front end chose for the run, in place of the stored settings.
    const base::RunOptions& Options() const { return options_; }
    // The configuration of the tree being walked: of the run alone (no tree's choices) until
    // a walk enters its top. The pages follow it; nothing changes it but the next top.
    const base::RunConfig& Config() const { return Index.Texts.Config(); }
    // The configuration of the tree whose top is Top, as the stored settings, the tree and the
    // run's options make it now.
    base::RunConfig ConfigOf(const std::string& Top) const;
    // The pages follow the configuration of the tree whose top is Top from now on.
    void ConfigureFor(const std::string& Top);

    // A dry run writes and deletes nothing in the trees it walks, not even the temporary files
    // of killed runs; the front end is shown each index page it would write, rewrite or delete.
    void SetDryRun(bool DryRun);
    bool DryRun() const { return Index.DryRun; }

    // A listing run (the console's --list): each top directory is walked for the pages Sink
    // takes, and nothing is written into the trees, as in a dry run not even the temporary files
    // of killed runs are cleaned up. Null (the default): each is indexed.
    void SetListing(PageListSink* Sink);
    PageListSink* Listing() const { return listing_; }

    // The result that the next ShowResult shows.
    void SetResult(const std::string& Directory, const std::string& Message);
    // Shows the result with the run's counts. It writes nothing: the walks write their pages.
    void ShowResult() const;

    // A new batch parameter or run starts with an empty entry table, no pending index page,
    // zero counts and the run's configuration from the stored settings as they are now; the
    // user's style sheet, read once for the run, stays.
    void ResetIndexTables();

  private:
    base::RunOptions options_;
    std::vector<std::string> params_;
    bool cancelled_ = false;
    PageListSink* listing_ = nullptr;
    std::optional<OutputFolder> output_;
    std::string resultDirectory_;
    std::string resultMessage_;
};

} // namespace sarnaby::scan
