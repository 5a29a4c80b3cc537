// The front end through which the core reaches the windows: progress in the main window's
// labels, results in the result dialog, error reports in message boxes, and what a round of
// the window's watch writes or reports in the status line.
#pragma once

#include "base/FrontEnd.h"
#include "desktop/window/InputTurns.h"

namespace sarnaby::desktop {

class MainWindow;
class ResultDialog;

class WindowFrontEnd final : public base::FrontEnd {
  public:
    // Error reports can be shown before the windows exist; the rest needs them.
    void Attach(MainWindow* Main, ResultDialog* Result);

    void PollUserInput() override;
    void LetInputThrough() override;
    void ShowWalkedDirectory(const std::string& path) override;
    void ShowFoundCount(int count) override;
    void ShowRunMode(base::RunMode mode) override;
    void ShowResult(const std::string& directory, const std::string& message,
                    const base::RunCounts& counts) override;
    void ShowErrorReport(const std::string& caption, const std::string& body) override;
    void ShowKeptIndexPage(const std::string& indexPath) override;
    void ShowChangedIndexPage(const std::string& path) override;

  private:
    // The notes of the search under way, shown with its result.
    std::string notes_;
    InputTurns turns_;
    MainWindow* main_ = nullptr;
    ResultDialog* result_ = nullptr;
};

} // namespace sarnaby::desktop
