// The start of an indexing run, the stop and end button, the batch run and opening the index.
#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "desktop/widgets/ClickLabel.h"
#include "desktop/widgets/DirectoryControls.h"
#include "desktop/widgets/QtText.h"
#include "desktop/window/BrowserStart.h"
#include "desktop/window/MainWindow.h"
#include "indexpage/IndexPage.h"
#include "platform/FileSystem.h"
#include "scan/IndexRemoval.h"
#include "scan/IndexingRun.h"
#include "scan/OutputFolder.h"
#include "settings/Settings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>

namespace sarnaby::desktop {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::GetMsg, base::JoinTexts, base::RunMode, base::ShowError;
using scan::RunScope;

// One indexing run at a time, with a run object of its own: while one goes, the commands that
// would start another or change what it walks are disabled. "Stop" (and Esc), the about box and
// help stay usable; they reach the run under way.
class MainWindow::RunBusy {
  public:
    explicit RunBusy(MainWindow& window) : window_(window) {
        Enable(false);
        window_.activeRun_ = &run_;
    }
    ~RunBusy() {
        window_.activeRun_ = nullptr;
        Enable(true);
    }
    RunBusy(const RunBusy&) = delete;
    RunBusy& operator=(const RunBusy&) = delete;

    scan::IndexingRun& Run() { return run_; }

  private:
    void Enable(bool enabled) {
        window_.running_ = !enabled;
        window_.startButton->setEnabled(enabled);
        window_.scopeGroup->setEnabled(enabled);
        window_.optionsAction->setEnabled(enabled);
        window_.drivesAction->setEnabled(enabled);
        window_.removeIndexPagesAction->setEnabled(enabled);
    }

    MainWindow& window_;
    scan::IndexingRun run_;
};

namespace {

// With the setting OutputDir, Run writes into that folder once it and the trees Dirs pass its
// checks; false, after the failure was shown, when they do not.
bool WritesWhereChosen(scan::IndexingRun& Run, const std::vector<std::string>& Dirs) {
    const std::string& output = settings::CurrentSettings().OutputDir;
    return output.empty() || base::ShowIfFailed(scan::UseOutputFolder(Run, output, Dirs));
}

// After a run into the output folder, its top page lists the trees.
void FinishOutput(scan::IndexingRun& Run) {
    if (Run.Output()) {
        scan::WriteOutputTopPage(Run, *Run.Output());
    }
}

} // namespace

scan::ScopeChoice MainWindow::CurrentScopeChoice() const {
    scan::ScopeChoice choice;
    if (allDrivesButton->isChecked()) {
        choice.Scope = RunScope::AllDrives;
    } else if (currentDriveButton->isChecked()) {
        choice.Scope = RunScope::CurrentDrive;
    } else if (currentDirectoryButton->isChecked()) {
        choice.Scope = RunScope::CurrentDirectory;
    } else {
        choice.Scope = RunScope::BrowserCache;
    }
    choice.Drive = driveBox->Drive();
    choice.Directory = directoryList->Directory();
    choice.Browser = browserBox->currentIndex();
    choice.CachePath = CacheFieldText();
    return choice;
}

void MainWindow::startRun() {
    if (running_) {
        return;
    }
    {
        RunBusy busy(*this);
        try {
            const scan::ScopeChoice choice = CurrentScopeChoice();
            if (WritesWhereChosen(
                    busy.Run(),
                    scan::ScopeDirectories(choice, settings::CurrentSettings().SelectedDrives))) {
                scan::RunIndexing(busy.Run(), choice, FromQt(maskField->text()));
                FinishOutput(busy.Run());
            }
        } catch (...) {
            ShowRunMode(RunMode::AtRest);
            ShowError(ErrorCode::ScopeRun, GetMsg(Msg::Error));
        }
    }
    startButton->setFocus();
    FinishPendingClose();
}

// "&End" ends the program with the settings stored; "Stop" ends the running walk at the start
// of its next directory.
void MainWindow::onStopOrEndClicked() {
    if (stopOrEndButton->text() == ToQt(GetMsg(Msg::EndButton))) {
        SaveSettingsAndClose();
    } else if (activeRun_ != nullptr) {
        activeRun_->StopRun();
    }
}

// A batch run that failed leaves the window at rest, so that the exit button ends the program
// again.
void MainWindow::StartBatch() {
    bool closeAtEnd = false;
    {
        RunBusy busy(*this);
        try {
            busy.Run().SetParams(params_);
            if (WritesWhereChosen(
                    busy.Run(),
                    scan::BatchDirectories(params_, settings::CurrentSettings().SelectedDrives))) {
                closeAtEnd = scan::RunBatch(busy.Run(), FromQt(maskField->text()));
                FinishOutput(busy.Run());
            }
        } catch (...) {
            ShowError(ErrorCode::Batch, GetMsg(Msg::Error));
        }
    }
    if (ClosePending()) {
        FinishPendingClose();
    } else if (closeAtEnd) {
        SaveSettingsAndClose();
    } else {
        ShowRunMode(RunMode::AtRest);
    }
}

void MainWindow::openTopIndex() {
    const std::string& output = settings::CurrentSettings().OutputDir;
    const std::string path = output.empty()
                                 ? ScopeIndexPath(CurrentScopeChoice())
                                 : indexpage::IndexPathOf(platform::CanonicalPath(output));
    std::error_code notFound;
    if (path.empty() || !std::filesystem::is_regular_file(path, notFound)) {
        QMessageBox::information(this, ToQt(GetMsg(Msg::ProgramName)),
                                 ToQt(GetMsg(Msg::NoIndexFile)));
        return;
    }
    OpenInBrowser(path);
}

void MainWindow::removeIndexPages() {
    if (running_) {
        return;
    }
    const std::vector<std::string> dirs =
        scan::ScopeDirectories(CurrentScopeChoice(), settings::CurrentSettings().SelectedDrives);
    // With an output folder, the pages of the trees there go, and nothing in the trees.
    const bool fromOutput = !settings::CurrentSettings().OutputDir.empty();
    int pages = 0;
    {
        RunBusy busy(*this);
        if (!WritesWhereChosen(busy.Run(), {})) {
            return;
        }
        ShowRunMode(RunMode::Interactive);
        pages = fromOutput ? scan::CountOutputPages(busy.Run(), dirs)
                           : scan::CountIndexPages(busy.Run(), dirs);
        ShowRunMode(RunMode::AtRest);
    }
    if (ClosePending() || pages < 0) {
        FinishPendingClose();
        return;
    }
    const QString question =
        ToQt(GetMsg(Msg::RemoveIndexQuestion, JoinTexts(dirs, ", "), std::to_string(pages)));
    if (QMessageBox::question(this, ToQt(GetMsg(Msg::ProgramName)), question,
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    {
        RunBusy busy(*this);
        if (!WritesWhereChosen(busy.Run(), {})) {
            return;
        }
        ShowRunMode(RunMode::Interactive);
        if (fromOutput) {
            scan::RemoveOutputPages(busy.Run(), dirs);
            FinishOutput(busy.Run()); // without the trees removed
        } else {
            scan::RemoveIndexPages(busy.Run(), dirs);
        }
        ShowRunMode(RunMode::AtRest);
    }
    FinishPendingClose();
}

} // namespace sarnaby::desktop
