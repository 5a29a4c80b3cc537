// The start of an indexing run, the stop and end button, the batch run and opening the index.
#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "desktop/dialogs/OptionsDialog.h"
#include "desktop/widgets/ClickLabel.h"
#include "desktop/widgets/DirectoryControls.h"
#include "desktop/widgets/QtText.h"
#include "desktop/window/BrowserStart.h"
#include "desktop/window/MainWindow.h"
#include "desktop/window/StartQuestion.h"
#include "desktop/window/WindowWatch.h"
#include "indexpage/IndexPage.h"
#include "platform/FileSystem.h"
#include "scan/IndexRemoval.h"
#include "scan/IndexingRun.h"
#include "scan/OutputFolder.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace sarnaby::desktop {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::GetMsg, base::JoinTexts, base::RunMode, base::RunOptions, base::SearchPageChoice,
    base::ShowError, base::ShownValue;
using scan::RunScope;

namespace {

// Each watched top as the walks enter it, so that the index pages they write lie below it.
std::vector<std::string> WatchedTops(const std::vector<std::string>& Dirs) {
    std::vector<std::string> tops;
    for (const std::string& dir : Dirs) {
        if (std::string top = platform::CanonicalPath(dir); !top.empty()) {
            tops.push_back(std::move(top));
        }
    }
    return tops;
}

} // namespace

// One indexing run at a time: while one goes, the commands that would start another or change
// what it walks are disabled. "Stop" (and Esc), the about box and help stay usable; they reach
// the run under way. Every run of the window leaves out the names the settings hold.
class MainWindow::RunBusy {
  public:
    RunBusy(MainWindow& window, scan::IndexingRun& run) : window_(window), run_(run) {
        Enable(false);
        window_.activeRun_ = &run_;
        run_.Cursor.SetExcludedNames(settings::CurrentSettings().Exclude);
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
    scan::IndexingRun& run_;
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

RunOptions MainWindow::WindowRunOptions() const {
    const bool given =
        dialogs_.optionsDialog != nullptr && dialogs_.optionsDialog->GivesOptionsToIndexedTrees();
    return {.SearchPage = given ? SearchPageChoice::FromSettings : SearchPageChoice::FromTree,
            .TreesKeepTheirLook = !given};
}

void MainWindow::startRun() {
    if (running_) {
        return;
    }
    StopWatching();
    const scan::ScopeChoice choice = CurrentScopeChoice();
    const std::string mask = FromQt(maskField->text());
    const RunOptions options = WindowRunOptions();
    if (StartAgreed(choice, mask, options)) {
        if (keepCurrentCheckBox->isChecked() && choice.Scope != RunScope::BrowserCache) {
            RunAndWatch(choice, mask, options);
        } else {
            scan::IndexingRun run(options);
            IndexScope(run, choice, mask);
        }
        if (dialogs_.optionsDialog != nullptr) {
            dialogs_.optionsDialog->TreesGiven();
        }
    }
    startButton->setFocus();
    FinishPendingClose();
}

void MainWindow::IndexScope(scan::IndexingRun& Run, const scan::ScopeChoice& Choice,
                            const std::string& Mask) {
    RunBusy busy(*this, Run);
    try {
        if (WritesWhereChosen(
                Run, scan::ScopeDirectories(Choice, settings::CurrentSettings().SelectedDrives))) {
            scan::RunIndexing(Run, Choice, Mask);
            FinishOutput(Run);
        }
    } catch (...) {
        ShowRunMode(RunMode::AtRest);
        ShowError(ErrorCode::ScopeRun, GetMsg(Msg::Error));
    }
}

// The dry run writes nothing but fills the page cache, so the run after it reads no page again.
// A folder the user asked not to be asked for again is not looked at.
bool MainWindow::StartAgreed(const scan::ScopeChoice& Choice, const std::string& Mask,
                             const RunOptions& Options) {
    const std::vector<std::string> tops =
        scan::ScopeDirectories(Choice, settings::CurrentSettings().SelectedDrives);
    const std::vector<std::string> noAsk = ShownValue(settings::ReadNoAskFolders());
    if (std::all_of(tops.begin(), tops.end(), [&noAsk](const std::string& top) {
            return std::find(noAsk.begin(), noAsk.end(), top) != noAsk.end();
        })) {
        return true;
    }
    StartFigures figures;
    stopAsked_ = false;
    {
        scan::IndexingRun dryRun(Options);
        RunBusy busy(*this, dryRun);
        dryRun.SetDryRun(true);
        if (!WritesWhereChosen(dryRun, tops)) {
            return false;
        }
        const DryRunCounter counter(dryRun);
        try {
            scan::RunIndexing(dryRun, Choice, Mask);
        } catch (...) {
            ShowRunMode(RunMode::AtRest);
        }
        figures = counter.Figures();
        CountSearchPageChanges(dryRun, tops, figures);
    }
    if (stopAsked_ || ClosePending()) {
        return false;
    }
    if (!WorthAsking(figures)) {
        return true;
    }
    QMessageBox box(QMessageBox::Question, ToQt(GetMsg(Msg::ProgramName)),
                    ToQt(StartQuestionText(tops, figures)), QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setObjectName(QStringLiteral("startQuestion"));
    box.setDefaultButton(QMessageBox::No);
    auto* noAskBox = new QCheckBox(ToQt(GetMsg(Msg::NoAskAgain)), &box);
    noAskBox->setObjectName(QStringLiteral("noAskCheckBox"));
    box.setCheckBox(noAskBox);
    const bool agreed = box.exec() == QMessageBox::Yes;
    if (noAskBox->isChecked()) {
        for (const std::string& top : tops) {
            if (const std::optional<base::Failure> failed = settings::AddNoAskFolder(top)) {
                base::ShowFailure(*failed);
            }
        }
    }
    return agreed;
}

void MainWindow::RunAndWatch(const scan::ScopeChoice& Choice, const std::string& Mask,
                             const base::RunOptions& Options) {
    WatchHooks hooks{.RunStep =
                         [this](const std::function<void()>& step) {
                             {
                                 RunBusy busy(*this, watch_->Run());
                                 updatedInStep_ = false;
                                 step();
                             }
                             ShowWatchStatus();
                         },
                     .Note = [this](const std::string& note) { ShowWatchNote(note); },
                     // Out of the step, which must end before the watch goes.
                     .Ended = [this] { QTimer::singleShot(0, this, &MainWindow::WatchEnded); }};
    watch_ =
        new WindowWatch(Options, {.Mask = Mask, .Excludes = settings::CurrentSettings().Exclude},
                        std::move(hooks), this);
    watchNote_.clear();
    updatedPage_.clear();
    IndexScope(watch_->Run(), Choice, Mask);
    watchedTops_ =
        WatchedTops(scan::ScopeDirectories(Choice, settings::CurrentSettings().SelectedDrives));
    if (watch_->Stopped() || ClosePending() || !keepCurrentCheckBox->isChecked() ||
        !watch_->Begin(watchedTops_)) {
        StopWatching();
        return;
    }
    ShowRunMode(RunMode::Interactive); // the exit button reads "Stop": it ends the watch
    ShowWatchStatus();
    ShowTrayIcon(true);
}

// "&End" ends the program with the settings stored; "Stop" ends the running walk at the start
// of its next directory.
void MainWindow::onStopOrEndClicked() {
    if (stopOrEndButton->text() == ToQt(GetMsg(Msg::EndButton))) {
        SaveSettingsAndClose();
    } else if (activeRun_ != nullptr) {
        stopAsked_ = true;
        activeRun_->StopRun();
        StopWatching();
    } else {
        StopWatching();
    }
}

// A batch run that failed leaves the window at rest, so that the exit button ends the program
// again.
void MainWindow::StartBatch() {
    bool closeAtEnd = false;
    {
        scan::IndexingRun run(WindowRunOptions());
        RunBusy busy(*this, run);
        try {
            run.SetParams(params_);
            if (WritesWhereChosen(run, scan::BatchDirectories(
                                           params_, settings::CurrentSettings().SelectedDrives))) {
                closeAtEnd = scan::RunBatch(run, FromQt(maskField->text()));
                FinishOutput(run);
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
    StopWatching();
    const std::vector<std::string> dirs =
        scan::ScopeDirectories(CurrentScopeChoice(), settings::CurrentSettings().SelectedDrives);
    // With an output folder, the pages of the trees there go, and nothing in the trees.
    const bool fromOutput = !settings::CurrentSettings().OutputDir.empty();
    int pages = 0;
    {
        scan::IndexingRun run;
        RunBusy busy(*this, run);
        if (!WritesWhereChosen(run, {})) {
            return;
        }
        ShowRunMode(RunMode::Interactive);
        pages = fromOutput ? scan::CountOutputPages(run, dirs) : scan::CountIndexPages(run, dirs);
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
        scan::IndexingRun run;
        RunBusy busy(*this, run);
        if (!WritesWhereChosen(run, {})) {
            return;
        }
        ShowRunMode(RunMode::Interactive);
        if (fromOutput) {
            scan::RemoveOutputPages(run, dirs);
            FinishOutput(run); // without the trees removed
        } else {
            scan::RemoveIndexPages(run, dirs);
        }
        ShowRunMode(RunMode::AtRest);
    }
    FinishPendingClose();
}

} // namespace sarnaby::desktop
