// The console's front end: results and counts on standard output, reports and warnings on
// standard error, and the walk's status line on a terminal.
#pragma once

#include "console/ConsoleOutput.h"

#include "base/FrontEnd.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace sarnaby::scan {
class IndexingRun;
} // namespace sarnaby::scan

namespace sarnaby::console {

// What a run does: what its results show.
enum class ConsoleMode {
    Index,  // the counts
    Remove, // the deleted count
    List,   // nothing on standard output, which holds the listing; a message on standard error
};

class ConsoleFrontEnd final : public base::FrontEnd {
  public:
    // Installs itself; a stop signal cancels Run's batch.
    ConsoleFrontEnd(scan::IndexingRun& Run, OutputCheck& Output, bool statusLine, ConsoleMode Mode);
    ~ConsoleFrontEnd() override;
    ConsoleFrontEnd(const ConsoleFrontEnd&) = delete;
    ConsoleFrontEnd& operator=(const ConsoleFrontEnd&) = delete;

    // Ctrl-C (or SIGTERM, SIGHUP) acts as "Stop" and ends the batch after the walk that is
    // running; the index page being written is finished, so no temporary file is left. A
    // listing that cannot be written ends as well.
    void PollUserInput() override;
    void ShowWalkedDirectory(const std::string& path) override;
    void ShowFoundCount(int count) override;
    void ShowRunMode(base::RunMode) override {}
    void ShowResult(const std::string& directory, const std::string& message,
                    const base::RunCounts& counts) override;
    void ShowErrorReport(const std::string& caption, const std::string& body) override;
    // As find does: one warning, the walk goes on, and the status tells. A directory that is
    // gone since it was listed is passed over as if it had not been listed.
    void ShowSkippedDirectory(const std::string& path, int error) override;
    // A warning, not a failure: the walk leaves it out on purpose.
    void ShowPassedOverDirectory(const std::string& path, base::PassedOver why) override;
    // A warning, not a failure: the user's page is where it should be.
    void ShowKeptIndexPage(const std::string& indexPath) override;
    void ShowPlannedChange(base::PlannedChange change, const std::string& path) override;

    // While watching, the index pages that a round writes or deletes are kept to be shown.
    void ShowChangedIndexPage(const std::string& path) override;
    void StartWatching() { watching_ = true; }
    // One line for each page that the round changed, ten at most; a round that changed none
    // says so, so that every round is seen.
    void ShowRoundEnd();

    bool Failed() const { return failed_; }

  private:
    void ShowListingResult(const std::string& directory, const std::string& message);
    void DrawStatus();
    void ClearStatus();

    scan::IndexingRun& run_;
    OutputCheck& output_;
    bool statusLine_;
    ConsoleMode mode_;
    bool statusShown_ = false;
    bool failed_ = false;
    bool watching_ = false;
    std::vector<std::string> changed_;
    std::string path_;
    int count_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

} // namespace sarnaby::console
