// A front end for tests: records every report and result instead of showing it. It serves as
// the reporter of a stage below the walk too, so that a stage's test needs no run.
#pragma once

#include "base/FrontEnd.h"
#include "base/Reporter.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sarnaby::test {

struct ErrorReport {
    std::string Caption;
    std::string Body;
};

struct ShownResult {
    std::string Directory;
    std::string Message;
    std::string NewCount;
    std::string ChangedCount;
    std::string DeletedCount;
};

class RecordingFrontEnd : public base::FrontEnd, public base::Reporter {
  public:
    // Installs itself for the lifetime of the object.
    RecordingFrontEnd();
    ~RecordingFrontEnd() override;

    void PollUserInput() override;
    void LetInputThrough() override;
    void ShowWalkedDirectory(const std::string& path) override;
    void ShowFoundCount(int count) override;
    void ShowRunMode(base::RunMode mode) override;
    void ShowResult(const std::string& directory, const std::string& message,
                    const base::RunCounts& counts) override;
    void ShowErrorReport(const std::string& caption, const std::string& body) override;
    void ShowKeptIndexPage(const std::string& indexPath) override;
    void ShowPlannedChange(base::PlannedChange change, const std::string& path) override {
        Planned.emplace_back(change, path);
    }
    void ShowPassedOverDirectory(const std::string& path, base::PassedOver why) override {
        PassedOverDirs.emplace_back(path, why);
    }

    // What a stage tells its reporter is recorded as the front end records it: a failure as the
    // report that the walk would show.
    void ReportFailure(const base::Failure& Failed) override;
    void ReportPlannedChange(base::PlannedChange change, const std::string& path) override {
        ShowPlannedChange(change, path);
    }
    void ReportChangedIndexPage(const std::string& path) override { ShowChangedIndexPage(path); }
    void ReportKeptIndexPage(const std::string& path) override { ShowKeptIndexPage(path); }

    // Runs at every PollUserInput, with the number of the call (1 for the first):
    // tests press "Stop" from here.
    std::function<void(int)> OnPendingMessages;
    // Runs at every LetInputThrough, between the pages of a directory.
    std::function<void()> OnInputTurn;

    int PendingMessageRuns = 0;
    std::vector<ErrorReport> Errors;
    std::vector<ShownResult> Results;
    std::vector<std::string> Paths;
    std::vector<std::string> KeptIndexPages;
    std::vector<base::RunMode> Modes;
    std::vector<std::pair<base::PlannedChange, std::string>> Planned; // of a dry run
    std::vector<std::pair<std::string, base::PassedOver>> PassedOverDirs;
    int LastFoundCount = -1;
};

} // namespace sarnaby::test
