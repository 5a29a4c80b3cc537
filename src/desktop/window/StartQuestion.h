// What Start would do, from a dry run of the same run: the figures the window asks with before
// it writes, and when they are worth a question.
#pragma once

#include "base/FrontEnd.h"
#include "base/RunConfig.h"

#include <map>
#include <string>
#include <vector>

namespace sarnaby::scan {
class IndexingRun;
} // namespace sarnaby::scan

namespace sarnaby::desktop {

struct StartFigures {
    int NewPages = 0;     // index pages in directories that have none of ours yet
    int DeletedPages = 0; // index pages of ours that would go
    int ModernToClassic = 0;
    int ClassicToModern = 0;
    int OtherLinks = 0;      // trees whose links would change form
    int OtherSearchPage = 0; // trees that would gain or lose their search page
};

// Above this many new index pages, a run writes into more directories than a user expects.
inline constexpr int NewPagesAskedAbout = 10;

// Stands before the front end installed, for as long as a dry run lives: it counts the index
// pages the run plans and the trees whose look they would change, and passes on what shows the
// run's progress. Its result and its reports are left to the run that follows, which meets
// them again. A tree inside the walked one counts as a tree of its own where its pages have
// another look than the page above its top.
class DryRunCounter final : public base::FrontEnd {
  public:
    explicit DryRunCounter(const scan::IndexingRun& Run);
    ~DryRunCounter() override;
    DryRunCounter(const DryRunCounter&) = delete;
    DryRunCounter& operator=(const DryRunCounter&) = delete;

    StartFigures Figures() const;

    void PollUserInput() override { previous_.PollUserInput(); }
    void LetInputThrough() override { previous_.LetInputThrough(); }
    void ShowWalkedDirectory(const std::string& path) override {
        previous_.ShowWalkedDirectory(path);
    }
    void ShowFoundCount(int count) override { previous_.ShowFoundCount(count); }
    void ShowRunMode(base::RunMode mode) override { previous_.ShowRunMode(mode); }
    void ShowResult(const std::string& /*directory*/, const std::string& /*message*/,
                    const base::RunCounts& /*counts*/) override {}
    void ShowErrorReport(const std::string& /*caption*/, const std::string& /*body*/) override {}
    void ShowPlannedChange(base::PlannedChange change, const std::string& path) override;

  private:
    // An index page whose look the run would change: what it shows, what it would show.
    struct LookChange {
        base::TreeChoices Now;
        base::PageStyle NextStyle;
        bool OtherStyle;
        bool OtherLinks;
    };

    void NoteLookChange(const std::string& Dir);

    const scan::IndexingRun& run_;
    base::FrontEnd& previous_;
    StartFigures pages_; // the pages written and deleted
    std::map<std::string, LookChange> changes_;
};

// Adds to Figures the tops whose search page of ours the run's configuration would add or
// remove.
void CountSearchPageChanges(const scan::IndexingRun& Run, const std::vector<std::string>& Tops,
                            StartFigures& Figures);

// True when Start is to ask first: it would delete pages of ours, change a tree's look or
// search page, or write into many directories that have no page of ours yet.
bool WorthAsking(const StartFigures& Figures);

// "Index /home/me: 12 new index pages, 1 deleted, 2 trees from modern to classic."
std::string StartQuestionText(const std::vector<std::string>& Tops, const StartFigures& Figures);

} // namespace sarnaby::desktop
