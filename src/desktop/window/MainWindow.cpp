// The main window's creation, its settings, the cache field and how it closes.
#include "desktop/window/MainWindow.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "desktop/widgets/ClickLabel.h"
#include "desktop/widgets/DirectoryControls.h"
#include "desktop/widgets/QtText.h"
#include "scan/WalkCursor.h"
#include "settings/BrowserCaches.h"
#include "settings/Settings.h"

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

MainWindow::MainWindow(const std::vector<std::string>& Params, QWidget* parent)
    : QMainWindow(parent), params_(Params) {
    BuildControls();
    std::error_code noWorkingDirectory;
    dirSelectList->OpenDirectory(std::filesystem::current_path(noWorkingDirectory).string());
    ConnectHandlers();
    FormCreate();
}

void MainWindow::AttachDialogs(const MainDialogs& Dialogs) {
    dialogs_ = Dialogs;
}

void MainWindow::ConnectHandlers() {
    connect(mOptions, &QAction::triggered, this, &MainWindow::showOptions);
    connect(mDrive, &QAction::triggered, this, &MainWindow::showDrives);
    connect(mRemove, &QAction::triggered, this, &MainWindow::removeIndexPages);
    connect(mExit, &QAction::triggered, this, &MainWindow::saveAndEnd);
    connect(mContent, &QAction::triggered, this, &MainWindow::showHelpContents);
    connect(mAbout, &QAction::triggered, this, &MainWindow::showAbout);
    connect(lblAllDrives, &ClickLabel::clicked, this, &MainWindow::checkAllDrivesScope);
    connect(lblActDrive, &ClickLabel::clicked, this, &MainWindow::checkDriveScope);
    connect(lblActDir, &ClickLabel::clicked, this, &MainWindow::checkDirectoryScope);
    connect(drvSelectList, &DriveBox::DriveChanged, this, &MainWindow::driveChanged);
    connect(dirSelectList, &DirectoryList::DirectoryOpened, this, &MainWindow::directoryChanged);
    connect(cboBrowser, &QComboBox::currentIndexChanged, this, &MainWindow::browserChanged);
    connect(cmdSelectCache, &QPushButton::clicked, this, &MainWindow::chooseCacheFolder);
    connect(cmdSearch, &QPushButton::clicked, this, &MainWindow::startSearch);
    connect(cmdSearchExit, &QPushButton::clicked, this, &MainWindow::stopOrEnd);
    connect(cmdStartBrowse, &QPushButton::clicked, this, &MainWindow::openTopIndex);
}

// A failure skips the remaining steps (and so the batch run); the window opens with what was
// set up so far.
void MainWindow::FormCreate() {
    try {
        SetMainCaptions();
        // The cache folder, the drives (available and selected), the sort order and the
        // columns: what every front end reads at start. Reading them before the settings key
        // is made sure of changes nothing, since a missing key reads as the defaults.
        ReadStartupSettings();
        ShowSelectedDrives();
        lblSearchPath->clear();
        setWindowTitle(ToQt(GetMsg(Msg::ProgramName)));
        EnsureSettingsKey();
        CheckDefaultScope(ReadDefaultScope());
        FillBrowserBox(ReadBrowserChoice());
        ApplyCacheFieldRule();
        batchDue_ = ReadCommandLine(params_);
    } catch (...) {
        ShowError("51", GetMsg(Msg::Error));
    }
}

void MainWindow::SetMainCaptions() {
    cmdSearch->setText(ToQt(GetMsg(Msg::StartButton)));
    cmdSearchExit->setText(ToQt(GetMsg(Msg::EndButton)));
    lblSearchTitle->setText(ToQt(GetMsg(Msg::SearchHeading)));
    mSetup->setTitle(ToQt(GetMsg(Msg::SettingsMenu)));
    mOptions->setText(ToQt(GetMsg(Msg::OptionsMenu)));
    mDrive->setText(ToQt(GetMsg(Msg::DrivesMenu)));
    mRemove->setText(ToQt(GetMsg(Msg::RemoveIndexMenu)));
    mExit->setText(ToQt(GetMsg(Msg::EndMenu)));
    mHelp->setTitle(ToQt(GetMsg(Msg::HelpMenu)));
    mContent->setText(ToQt(GetMsg(Msg::ContentsMenu)));
    mAbout->setText(ToQt(GetMsg(Msg::InfoMenu)));
    lblSearchCriteria->setText(ToQt(GetMsg(Msg::SearchCriteria)));
    lblSearchFound->setText(ToQt(GetMsg(Msg::FoundFiles)));
    Frame1->setTitle(ToQt(GetMsg(Msg::DirectoryLabel)));
    optAllDrives->setText(ToQt(GetMsg(Msg::DrivesScope)));
    lblActDrive->setText(ToQt(GetMsg(Msg::DriveScope)));
    lblActDir->setText(ToQt(GetMsg(Msg::DirectoryScope)));
    optNetCacheDir->setText(ToQt(GetMsg(Msg::CacheScope)));
    cmdSelectCache->setText(ToQt(GetMsg(Msg::CacheFolderButton)));
    cmdStartBrowse->setText(ToQt(GetMsg(Msg::StartBrowserButton)));
}

void MainWindow::CheckDefaultScope(int32_t Scope) {
    switch (Scope) {
    case 1:
        optAllDrives->setChecked(true);
        break;
    case 2:
        optActDrive->setChecked(true);
        break;
    case 3:
        optActDir->setChecked(true);
        break;
    default:
        optNetCacheDir->setChecked(true);
    }
}

// A choice outside the three items selects none.
void MainWindow::FillBrowserBox(int32_t Choice) {
    const QSignalBlocker quiet(cboBrowser);
    cboBrowser->clear();
    cboBrowser->addItem(ToQt(GetMsg(Msg::NetscapeBrowser)));
    cboBrowser->addItem(ToQt(GetMsg(Msg::IEBrowser)));
    cboBrowser->addItem(ToQt(GetMsg(Msg::SearchCacheManual)));
    cboBrowser->setCurrentIndex(Choice >= 0 && Choice < cboBrowser->count() ? Choice : -1);
}

// A browser's cache is found, not chosen: its field is read-only. The folder chosen by hand
// (or no choice) can be typed and picked with the cache folder button.
void MainWindow::ApplyCacheFieldRule() {
    const int choice = cboBrowser->currentIndex();
    if (choice == NetscapeCache || choice == IECache) {
        const std::string cache =
            choice == NetscapeCache ? ReadNetscapeCacheDir() : ReadIECacheDir();
        SetCacheFieldText(cache.empty() ? GetMsg(Msg::CacheNotFound) : cache);
        txtCachePath->setEnabled(false);
        cmdSelectCache->hide();
    } else {
        SetCacheFieldText(CurrentSettings().ManualCacheDir);
        txtCachePath->setEnabled(true);
        cmdSelectCache->show();
    }
}

void MainWindow::browserChanged() {
    ApplyCacheFieldRule();
}

void MainWindow::ClearSearchDisplay() {
    lblSearchCount->setText(QStringLiteral("0"));
    ResetFoundCount();
    lblSearchPath->clear();
}

// The directory list has already moved to the drive (or the box has gone back to its drive).
void MainWindow::driveChanged() {
    ClearSearchDisplay();
}

void MainWindow::directoryChanged() {
    ClearSearchDisplay();
}

void MainWindow::SetCacheFieldText(const std::string& Text) {
    cacheFieldBytes_ = Text;
    txtCachePath->setText(ToQt(Text));
}

std::string MainWindow::CacheFieldText() const {
    const QString shown = txtCachePath->text();
    return shown == ToQt(cacheFieldBytes_) ? cacheFieldBytes_ : FromQt(shown);
}

int32_t MainWindow::CheckedScopeNumber() const {
    if (optActDrive->isChecked()) {
        return 2;
    }
    if (optActDir->isChecked()) {
        return 3;
    }
    return optNetCacheDir->isChecked() ? 4 : 1;
}

void MainWindow::WriteSettings() {
    WriteIndexFields(CurrentSettings().FieldFileName, CurrentSettings().FieldSize,
                     CurrentSettings().FieldDate);
    WriteManualCacheDir();
    WriteSortOrder(CurrentSettings().SortOrder);
    WriteLinks(CurrentSettings().Links);
    WriteDefaultScope(CheckedScopeNumber());
    WriteBrowserChoice(cboBrowser->currentIndex());
    WriteSelectedDrives(CurrentSettings().SelectedDrives);
    WritePageCacheChoice(CurrentSettings().PageCache);
}

void MainWindow::SaveSettingsAndClose() {
    if (searching_) {
        CloseAfterSearch(PendingClose::SaveAndClose);
        return;
    }
    WriteSettings();
    close();
}

// The close box saves nothing. During a search the walk is stopped first; the window closes
// when the search has returned.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (searching_) {
        CloseAfterSearch(PendingClose::Close);
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::CloseAfterSearch(PendingClose Kind) {
    if (pendingClose_ == PendingClose::None) {
        pendingClose_ = Kind;
    }
    CancelBatch();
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
        cmdSearchExit->click();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cmdSearch->click();
        break;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void MainWindow::ShowSearchPath(const std::string& Path) {
    lblSearchPath->setText(ToQt(Path));
}

void MainWindow::ShowFoundCount(int Count) {
    lblSearchCount->setText(QString::number(Count));
}

void MainWindow::ShowSearchMode(SearchMode Mode) {
    cmdSearchExit->setText(
        ToQt(GetMsg(Mode == SearchMode::AtRest ? Msg::EndButton : Msg::StopButton)));
    lblSearchTitle->setText(
        ToQt(GetMsg(Mode == SearchMode::Batch ? Msg::BatchHeading : Msg::SearchHeading)));
}
