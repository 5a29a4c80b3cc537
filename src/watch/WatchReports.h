// Stands between the core and the front end that was installed before it, for as long as a
// watch lives: it passes everything on, and counts the error reports, so the watch can tell
// which trees failed in the first run and in each round. While a failing tree is retried, its
// reports are held back: the user has been told once.
#pragma once

#include "base/FrontEnd.h"

#include <set>
#include <string>

namespace sarnaby::scan {
class WalkCursor;
} // namespace sarnaby::scan

namespace sarnaby::watch {

class WatchReports final : public base::FrontEnd {
  public:
    // Installs itself. Cursor tells, when a tree's result is shown, whether its walk ended early.
    explicit WatchReports(const scan::WalkCursor& Cursor);
    // Puts the front end back that was installed before.
    ~WatchReports() override;
    WatchReports(const WatchReports&) = delete;
    WatchReports& operator=(const WatchReports&) = delete;

    // The error reports shown, or held back, so far.
    int Count() const { return count_; }
    // Holds reports back (true) or shows them again (false).
    void HoldBack(bool Holding) { holding_ = Holding; }
    // True when the first run's walk of Top (a full path) ended on a report: its result came
    // with a message or after a report that ended its walk, or the batch ended on a report
    // before any tree was walked (the style sheet cannot be read).
    bool FirstRunFailed(const std::string& Top) const;
    // The first run is over: the results shown from now on are none of its.
    void FirstRunEnded() { firstRunOver_ = true; }
    // True when a walk kept the index page at IndexPath as the user's own (the page is gone
    // now: it is forgotten).
    bool ForgetKept(const std::string& IndexPath) { return kept_.erase(IndexPath) > 0; }

    void PollUserInput() override { previous_.PollUserInput(); }
    void LetInputThrough() override { previous_.LetInputThrough(); }
    void ShowWalkedDirectory(const std::string& path) override {
        previous_.ShowWalkedDirectory(path);
    }
    void ShowFoundCount(int count) override { previous_.ShowFoundCount(count); }
    void ShowRunMode(base::RunMode mode) override { previous_.ShowRunMode(mode); }
    void ShowResult(const std::string& directory, const std::string& message,
                    const base::RunCounts& counts) override;
    void ShowErrorReport(const std::string& caption, const std::string& body) override;
    void ShowSkippedDirectory(const std::string& path, int error) override {
        previous_.ShowSkippedDirectory(path, error);
    }
    void ShowKeptIndexPage(const std::string& indexPath) override {
        kept_.insert(indexPath);
        previous_.ShowKeptIndexPage(indexPath);
    }
    void ShowPlannedChange(base::PlannedChange change, const std::string& path) override {
        previous_.ShowPlannedChange(change, path);
    }
    void ShowChangedIndexPage(const std::string& path) override {
        previous_.ShowChangedIndexPage(path);
    }

  private:
    const scan::WalkCursor& cursor_;
    base::FrontEnd& previous_;
    int count_ = 0;
    int countAtLastResult_ = 0;
    bool holding_ = false;
    bool firstRunOver_ = false;
    bool anyResult_ = false;
    std::set<std::string> failedTops_;
    std::set<std::string> kept_;
};

} // namespace sarnaby::watch
