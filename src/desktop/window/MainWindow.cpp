// The main window's creation, its settings, the cache field and how it closes.
#include "desktop/window/MainWindow.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "desktop/widgets/ClickLabel.h"
#include "desktop/widgets/DirectoryControls.h"
#include "desktop/widgets/QtText.h"
#include "scan/IndexingRun.h"
#include "scan/Scopes.h"
#include "settings/BrowserCaches.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <filesystem>

namespace sarnaby::desktop {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::GetMsg, base::RunMode, base::ShowError, base::ShowFailures, base::ShownValue;
using scan::RunScope;

MainWindow::MainWindow(const std::vector<std::string>& Params, QWidget* parent)
    : QMainWindow(parent), params_(Params) {
    BuildControls();
    std::error_code noWorkingDirectory;
    directoryList->OpenDirectory(std::filesystem::current_path(noWorkingDirectory).string());
    ConnectHandlers();
    ReadSettingsAndCommandLine();
}

void MainWindow::AttachDialogs(const MainDialogs& Dialogs) {
    dialogs_ = Dialogs;
}

void MainWindow::ConnectHandlers() {
    connect(optionsAction, &QAction::triggered, this, &MainWindow::showOptions);
    connect(drivesAction, &QAction::triggered, this, &MainWindow::showDrives);
    connect(removeIndexPagesAction, &QAction::triggered, this, &MainWindow::removeIndexPages);
    connect(endAction, &QAction::triggered, this, &MainWindow::saveAndEnd);
    connect(helpContentsAction, &QAction::triggered, this, &MainWindow::showHelpContents);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    connect(selectedDrivesLabel, &ClickLabel::clicked, this, &MainWindow::showDrives);
    connect(currentDriveLabel, &ClickLabel::clicked, this, &MainWindow::checkDriveScope);
    connect(currentDirectoryLabel, &ClickLabel::clicked, this, &MainWindow::checkDirectoryScope);
    connect(driveBox, &DriveBox::DriveChanged, this, &MainWindow::onDriveChanged);
    connect(directoryList, &DirectoryList::DirectoryOpened, this, &MainWindow::onDirectoryOpened);
    connect(browserBox, &QComboBox::currentIndexChanged, this, &MainWindow::onBrowserChanged);
    connect(cacheFolderButton, &QPushButton::clicked, this, &MainWindow::chooseCacheFolder);
    connect(startButton, &QPushButton::clicked, this, &MainWindow::startRun);
    connect(stopOrEndButton, &QPushButton::clicked, this, &MainWindow::onStopOrEndClicked);
    connect(startBrowserButton, &QPushButton::clicked, this, &MainWindow::openTopIndex);
    connect(keepCurrentCheckBox, &QCheckBox::toggled, this, &MainWindow::onKeepCurrentToggled);
}

// A failure skips the remaining steps (and so the batch run); the window opens with what was
// set up so far.
void MainWindow::ReadSettingsAndCommandLine() {
    try {
        SetMainCaptions();
        // The cache folder, the drives (available and selected), the sort order and the
        // columns: what every front end reads at start. Reading them before the settings key
        // is made sure of changes nothing, since a missing key reads as the defaults.
        ShowFailures(settings::ReadStartupSettings());
        ShowSelectedDrives();
        searchPathLabel->clear();
        setWindowTitle(ToQt(GetMsg(Msg::ProgramName)));
        settings::EnsureSettingsKey();
        CheckDefaultScope(ShownValue(settings::ReadDefaultScope()));
        FillBrowserBox(ShownValue(settings::ReadBrowserChoice()));
        keepCurrentCheckBox->setChecked(ShownValue(settings::ReadWatchChoice()) == 1);
        ApplyCacheFieldRule();
        batchDue_ = scan::IsBatchCommandLine(params_);
    } catch (...) {
        ShowError(ErrorCode::Batch, GetMsg(Msg::Error));
    }
}

void MainWindow::SetMainCaptions() {
    startButton->setText(ToQt(GetMsg(Msg::StartButton)));
    stopOrEndButton->setText(ToQt(GetMsg(Msg::EndButton)));
    searchHeadingLabel->setText(ToQt(GetMsg(Msg::SearchHeading)));
    settingsMenu->setTitle(ToQt(GetMsg(Msg::SettingsMenu)));
    optionsAction->setText(ToQt(GetMsg(Msg::OptionsMenu)));
    drivesAction->setText(ToQt(GetMsg(Msg::DrivesMenu)));
    removeIndexPagesAction->setText(ToQt(GetMsg(Msg::RemoveIndexMenu)));
    endAction->setText(ToQt(GetMsg(Msg::EndMenu)));
    helpMenu->setTitle(ToQt(GetMsg(Msg::HelpMenu)));
    helpContentsAction->setText(ToQt(GetMsg(Msg::ContentsMenu)));
    aboutAction->setText(ToQt(GetMsg(Msg::InfoMenu)));
    maskLabel->setText(ToQt(GetMsg(Msg::SearchCriteria)));
    foundLabel->setText(ToQt(GetMsg(Msg::FoundFiles)));
    scopeGroup->setTitle(ToQt(GetMsg(Msg::DirectoryLabel)));
    allDrivesButton->setText(ToQt(GetMsg(Msg::DrivesScope)));
    currentDriveLabel->setText(ToQt(GetMsg(Msg::DriveScope)));
    currentDirectoryLabel->setText(ToQt(GetMsg(Msg::DirectoryScope)));
    cacheButton->setText(ToQt(GetMsg(Msg::CacheScope)));
    cacheFolderButton->setText(ToQt(GetMsg(Msg::CacheFolderButton)));
    startBrowserButton->setText(ToQt(GetMsg(Msg::StartBrowserButton)));
    keepCurrentCheckBox->setText(ToQt(GetMsg(Msg::KeepCurrentOption)));
}

void MainWindow::CheckDefaultScope(int32_t Scope) {
    // The stored "DefaultDir" numbers the scopes as RunScope does; any other value is the cache.
    switch (static_cast<RunScope>(Scope)) {
    case RunScope::AllDrives:
        allDrivesButton->setChecked(true);
        break;
    case RunScope::CurrentDrive:
        currentDriveButton->setChecked(true);
        break;
    case RunScope::CurrentDirectory:
        currentDirectoryButton->setChecked(true);
        break;
    default:
        cacheButton->setChecked(true);
    }
}

// A choice outside the three items selects none.
void MainWindow::FillBrowserBox(int32_t Choice) {
    const QSignalBlocker quiet(browserBox);
    browserBox->clear();
    browserBox->addItem(ToQt(GetMsg(Msg::NetscapeBrowser)));
    browserBox->addItem(ToQt(GetMsg(Msg::IEBrowser)));
    browserBox->addItem(ToQt(GetMsg(Msg::SearchCacheManual)));
    browserBox->setCurrentIndex(Choice >= 0 && Choice < browserBox->count() ? Choice : -1);
}

// A browser's cache is found, not chosen: its field is read-only. The folder chosen by hand
// (or no choice) can be typed and picked with the cache folder button.
void MainWindow::ApplyCacheFieldRule() {
    const int choice = browserBox->currentIndex();
    if (choice == scan::NetscapeCache || choice == scan::IECache) {
        const std::string cache =
            ShownValue(choice == scan::NetscapeCache ? settings::ReadNetscapeCacheDir()
                                                     : settings::ReadIECacheDir());
        SetCacheFieldText(cache.empty() ? GetMsg(Msg::CacheNotFound) : cache);
        cacheField->setEnabled(false);
        cacheFolderButton->hide();
    } else {
        SetCacheFieldText(settings::CurrentSettings().ManualCacheDir);
        cacheField->setEnabled(true);
        cacheFolderButton->show();
    }
}

void MainWindow::onBrowserChanged() {
    ApplyCacheFieldRule();
}

void MainWindow::ClearRunDisplay() {
    foundCountLabel->setText(QStringLiteral("0"));
    searchPathLabel->clear();
}

// The directory list has already moved to the drive (or the box has gone back to its drive).
void MainWindow::onDriveChanged() {
    ClearRunDisplay();
}

void MainWindow::onDirectoryOpened() {
    ClearRunDisplay();
}

void MainWindow::SetCacheFieldText(const std::string& Text) {
    cacheFieldBytes_ = Text;
    cacheField->setText(ToQt(Text));
}

std::string MainWindow::CacheFieldText() const {
    const QString shown = cacheField->text();
    return shown == ToQt(cacheFieldBytes_) ? cacheFieldBytes_ : FromQt(shown);
}

int32_t MainWindow::CheckedScopeNumber() const {
    RunScope scope = RunScope::AllDrives; // also when none is checked
    if (currentDriveButton->isChecked()) {
        scope = RunScope::CurrentDrive;
    } else if (currentDirectoryButton->isChecked()) {
        scope = RunScope::CurrentDirectory;
    } else if (cacheButton->isChecked()) {
        scope = RunScope::BrowserCache;
    }
    return static_cast<int32_t>(scope);
}

void MainWindow::WriteSettings() {
    ShowFailures(settings::StoreSettings({.DefaultScope = CheckedScopeNumber(),
                                          .BrowserChoice = browserBox->currentIndex(),
                                          .Watch = keepCurrentCheckBox->isChecked() ? 1 : 0}));
}

void MainWindow::SaveSettingsAndClose() {
    if (running_) {
        CloseAfterRun(PendingClose::SaveAndClose);
        return;
    }
    StopWatching();
    WriteSettings();
    close();
}

// The close box saves nothing. During an indexing run the walk is stopped first; the window
// closes when the run has returned. While it watches, it may go on watching in the tray.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (running_) {
        CloseAfterRun(PendingClose::Close);
        event->ignore();
        return;
    }
    if (Watching() && HidesToTray()) {
        hide();
        event->ignore();
        return;
    }
    StopWatching();
    QMainWindow::closeEvent(event);
}

void MainWindow::CloseAfterRun(PendingClose Kind) {
    if (pendingClose_ == PendingClose::None) {
        pendingClose_ = Kind;
    }
    if (activeRun_ != nullptr) {
        activeRun_->CancelBatch();
    }
    StopWatching();
}

void MainWindow::FinishPendingClose() {
    const PendingClose kind = pendingClose_;
    pendingClose_ = PendingClose::None;
    if (kind == PendingClose::SaveAndClose) {
        SaveSettingsAndClose();
    } else if (kind == PendingClose::Close) {
        close();
    }
}

// Esc presses the exit button in both its roles; Enter presses "Start" unless a button has
// the focus.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        stopOrEndButton->click();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        startButton->click();
        break;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void MainWindow::ShowWalkedDirectory(const std::string& Path) {
    searchPathLabel->setText(ToQt(Path));
}

void MainWindow::ShowFoundCount(int Count) {
    foundCountLabel->setText(QString::number(Count));
}

void MainWindow::ShowRunMode(RunMode Mode) {
    stopOrEndButton->setText(
        ToQt(GetMsg(Mode == RunMode::AtRest ? Msg::EndButton : Msg::StopButton)));
    searchHeadingLabel->setText(
        ToQt(GetMsg(Mode == RunMode::Batch ? Msg::BatchHeading : Msg::SearchHeading)));
}

} // namespace sarnaby::desktop
