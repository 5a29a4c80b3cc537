/*
 * Stores what a run or a stage reports in public lists that a test reads afterwards. The
 * constructor installs the object as the front end, and the destructor installs nullptr rather
 * than whatever was there before, so two such objects should not overlap. The two input calls
 * record no report but run the test's hooks, if set, on the caller's thread.
 */
#include "support/RecordingFrontEnd.h"

#include "base/ErrorReport.h"

namespace sarnaby::test {

using base::Failure, base::InstallFrontEnd, base::RunCounts, base::RunMode, base::ShowFailure;

RecordingFrontEnd::RecordingFrontEnd() {
    InstallFrontEnd(this);
}

RecordingFrontEnd::~RecordingFrontEnd() {
    InstallFrontEnd(nullptr);
}

void RecordingFrontEnd::PollUserInput() {
    // Counted before the hook runs, so the hook sees 1 at the first call.
    ++PendingMessageRuns;
    if (OnPendingMessages) {
        OnPendingMessages(PendingMessageRuns);
    }
}

void RecordingFrontEnd::LetInputThrough() {
    if (OnInputTurn) {
        OnInputTurn();
    }
}

void RecordingFrontEnd::ShowWalkedDirectory(const std::string& path) {
    Paths.push_back(path);
}

void RecordingFrontEnd::ShowFoundCount(int count) {
    // Only the latest count is kept; -1 means that none was shown.
    LastFoundCount = count;
}

void RecordingFrontEnd::ShowRunMode(RunMode mode) {
    Modes.push_back(mode);
}

void RecordingFrontEnd::ShowResult(const std::string& directory, const std::string& message,
                                   const RunCounts& counts) {
    const ShownResult result{directory, message, std::to_string(counts.New),
                             std::to_string(counts.Changed), std::to_string(counts.Deleted)};
    Results.push_back(result);
}

void RecordingFrontEnd::ShowErrorReport(const std::string& caption, const std::string& body) {
    Errors.push_back({caption, body});
}

void RecordingFrontEnd::ShowKeptIndexPage(const std::string& indexPath) {
    KeptIndexPages.push_back(indexPath);
}

void RecordingFrontEnd::ReportFailure(const Failure& Failed) {
    ShowFailure(Failed);
}

} // namespace sarnaby::test
