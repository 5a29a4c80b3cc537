// The main window's creation, its settings, the cache field and how it closes.
#include "app/Main.h"

#include "app/ClickLabel.h"
#include "app/DirectoryControls.h"
#include "app/QtText.h"
#include "common/UGeneral.h"
#include "common/UMessage.h"
#include "scan/ScanState.h"
#include "settings/UIni.h"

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

TfrmMain::TfrmMain(const std::vector<std::string>& Params, QWidget* parent)
    : QMainWindow(parent), params_(Params) {
    BuildControls();
    std::error_code noWorkingDirectory;
    dirSelectList->OpenDirectory(std::filesystem::current_path(noWorkingDirectory).string());
    ConnectHandlers();
    FormCreate();
}

void TfrmMain::AttachDialogs(const MainDialogs& Dialogs) {
    dialogs_ = Dialogs;
}

void TfrmMain::ConnectHandlers() {
    connect(mOptions, &QAction::triggered, this, &TfrmMain::mOptionsClick);
    connect(mDrive, &QAction::triggered, this, &TfrmMain::mDriveClick);
    connect(mExit, &QAction::triggered, this, &TfrmMain::mExitClick);
    connect(mContent, &QAction::triggered, this, &TfrmMain::mContentClick);
    connect(mAbout, &QAction::triggered, this, &TfrmMain::mAboutClick);
    connect(lblAllDrives, &ClickLabel::clicked, this, &TfrmMain::lblAllDrivesClick);
    connect(lblActDrive, &ClickLabel::clicked, this, &TfrmMain::lblActDriveClick);
    connect(lblActDir, &ClickLabel::clicked, this, &TfrmMain::lblActDirClick);
    connect(drvSelectList, &DriveBox::DriveChanged, this, &TfrmMain::drvSelectListChange);
    connect(dirSelectList, &DirectoryList::DirectoryOpened, this, &TfrmMain::dirSelectListChange);
    connect(cboBrowser, &QComboBox::currentIndexChanged, this, &TfrmMain::cboBrowserChange);
    connect(cmdSelectCache, &QPushButton::clicked, this, &TfrmMain::cmdSelectCacheClick);
    connect(cmdSearch, &QPushButton::clicked, this, &TfrmMain::cmdSearchClick);
    connect(cmdSearchExit, &QPushButton::clicked, this, &TfrmMain::cmdSearchExitClick);
    connect(cmdStartBrowse, &QPushButton::clicked, this, &TfrmMain::cmdStartBrowseClick);
}

// A failure skips the remaining steps (and so the batch run); the window opens with what was
// set up so far.
void TfrmMain::FormCreate() {
    try {
        InitMessages();
        SetMainCaptions();
        // The cache folder, the drives (available and selected), the sort order and the
        // columns: what every front end reads at start. Reading them before the settings key
        // is made sure of changes nothing, since a missing key reads as the defaults.
        ReadStartupSettings();
        lblAllDrives->setText(ToQt(SelectedDrives));
        lblSearchPath->clear();
        setWindowTitle(ToQt(GetMsg(8)));
        EnsureSettingsKey();
        CheckDefaultScope(ReadDefaultScope());
        FillBrowserBox(ReadBrowserChoice());
        ApplyCacheFieldRule();
        batchDue_ = ReadCommandLine(params_);
    } catch (...) {
        ShowError("51", GetMsg(5));
    }
}

bool TfrmMain::SetMainCaptions() {
    cmdSearch->setText(ToQt(GetMsg(11)));
    cmdSearchExit->setText(ToQt(GetMsg(2)));
    lblSearchTitle->setText(ToQt(GetMsg(63)));
    mSetup->setTitle(ToQt(GetMsg(50)));
    mOptions->setText(ToQt(GetMsg(51)));
    mDrive->setText(ToQt(GetMsg(65)));
    mExit->setText(ToQt(GetMsg(66)));
    mHelp->setTitle(ToQt(GetMsg(53)));
    mContent->setText(ToQt(GetMsg(54)));
    mAbout->setText(ToQt(GetMsg(55)));
    lblSearchCriteria->setText(ToQt(GetMsg(56)));
    lblSearchFound->setText(ToQt(GetMsg(57)));
    Frame1->setTitle(ToQt(GetMsg(58)));
    optAllDrives->setText(ToQt(GetMsg(59)));
    lblActDrive->setText(ToQt(GetMsg(60)));
    lblActDir->setText(ToQt(GetMsg(61)));
    optNetCacheDir->setText(ToQt(GetMsg(62)));
    cmdSelectCache->setText(ToQt(GetMsg(62)));
    return true;
}

void TfrmMain::CheckDefaultScope(int32_t Scope) {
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
void TfrmMain::FillBrowserBox(int32_t Choice) {
    const QSignalBlocker quiet(cboBrowser);
    cboBrowser->clear();
    cboBrowser->addItem(ToQt(GetMsg(18)));
    cboBrowser->addItem(ToQt(GetMsg(19)));
    cboBrowser->addItem(ToQt(GetMsg(7)));
    cboBrowser->setCurrentIndex(Choice >= 0 && Choice < cboBrowser->count() ? Choice : -1);
}

// A browser's cache is found, not chosen: its field is read-only. The folder chosen by hand
// (or no choice) can be typed and picked with the cache folder button.
void TfrmMain::ApplyCacheFieldRule() {
    const int choice = cboBrowser->currentIndex();
    if (choice == NetscapeCache || choice == IECache) {
        const std::string cache =
            choice == NetscapeCache ? ReadNetscapeCacheDir() : ReadIECacheDir();
        SetCacheFieldText(cache.empty() ? GetMsg(1) : cache);
        txtCachePath->setEnabled(false);
        cmdSelectCache->hide();
    } else {
        SetCacheFieldText(ManualCacheDir);
        txtCachePath->setEnabled(true);
        cmdSelectCache->show();
    }
}

void TfrmMain::cboBrowserChange() {
    ApplyCacheFieldRule();
}

void TfrmMain::ResetFoundCount() {
    lblSearchCount->setText(QStringLiteral("0"));
    FoundCount = 0;
    lblSearchPath->clear();
}

// The directory list has already moved to the drive (or the box has gone back to its drive).
void TfrmMain::drvSelectListChange() {
    ResetFoundCount();
}

void TfrmMain::dirSelectListChange() {
    ResetFoundCount();
}

void TfrmMain::SetCacheFieldText(const std::string& Text) {
    cacheFieldBytes_ = Text;
    txtCachePath->setText(ToQt(Text));
}

std::string TfrmMain::CacheFieldText() const {
    const QString shown = txtCachePath->text();
    return shown == ToQt(cacheFieldBytes_) ? cacheFieldBytes_ : FromQt(shown);
}

int32_t TfrmMain::CheckedScopeNumber() const {
    if (optActDrive->isChecked()) {
        return 2;
    }
    if (optActDir->isChecked()) {
        return 3;
    }
    return optNetCacheDir->isChecked() ? 4 : 1;
}

void TfrmMain::WriteSettings() {
    WriteIndexFields(FieldFileName, FieldSize, FieldDate);
    WriteManualCacheDir();
    WriteSortOrder(SortOrder);
    WriteDefaultScope(CheckedScopeNumber());
    WriteBrowserChoice(cboBrowser->currentIndex());
    WriteSelectedDrives(SelectedDrives);
}

void TfrmMain::SaveSettingsAndClose() {
    if (searching_) {
        CloseAfterSearch(PendingClose::SaveAndClose);
        return;
    }
    WriteSettings();
    close();
}

// The close box saves nothing. During a search the walk is stopped first; the window closes
// when the search has returned.
void TfrmMain::closeEvent(QCloseEvent* event) {
    if (searching_) {
        CloseAfterSearch(PendingClose::Close);
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TfrmMain::CloseAfterSearch(PendingClose Kind) {
    if (pendingClose_ == PendingClose::None) {
        pendingClose_ = Kind;
    }
    SearchActive = false;
    BatchCancelled = true;
}

void TfrmMain::FinishPendingClose() {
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
void TfrmMain::keyPressEvent(QKeyEvent* event) {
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

void TfrmMain::ShowSearchPath(const std::string& Path) {
    lblSearchPath->setText(ToQt(Path));
}

void TfrmMain::ShowFoundCount(int Count) {
    lblSearchCount->setText(QString::number(Count));
}

void TfrmMain::ShowSearchMode(SearchMode Mode) {
    cmdSearchExit->setText(ToQt(GetMsg(Mode == SearchMode::AtRest ? 2 : 3)));
    lblSearchTitle->setText(ToQt(GetMsg(Mode == SearchMode::Batch ? 64 : 63)));
}
