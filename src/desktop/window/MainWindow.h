// The main window: the file mask, the found count, the four scopes of a run with their
// controls, the path being indexed, and the start, browser and end buttons. Its creation
// reads the settings and the command line; a run of one scope and the batch start from here.
#pragma once

#include "base/FrontEnd.h"
#include "scan/Batch.h"

#include <QMainWindow>

#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSystemTrayIcon;

namespace sarnaby::base {
struct RunOptions;
} // namespace sarnaby::base

namespace sarnaby::scan {
class IndexingRun;
} // namespace sarnaby::scan

namespace sarnaby::desktop {

class ClickLabel;
class DirectoryList;
class DriveBox;
class AboutDialog;
class DrivesDialog;
class OptionsDialog;
class ResultDialog;
class CacheFolderDialog;
class WindowWatch;

// The dialogs that the main window opens; they are created after it.
struct MainDialogs {
    AboutDialog* aboutDialog = nullptr;
    OptionsDialog* optionsDialog = nullptr;
    DrivesDialog* drivesDialog = nullptr;
    ResultDialog* resultDialog = nullptr;
    CacheFolderDialog* cacheFolderDialog = nullptr;
};

// A dialog's left (or top) edge when centred over the main window: the main window's edge plus
// half the difference of the sizes, rounded toward zero.
int CentredEdge(int MainEdge, int MainSize, int DialogSize);

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Builds the window with its stored captions, then runs ReadSettingsAndCommandLine with
    // Params, the command-line parameters (without the program's name).
    explicit MainWindow(const std::vector<std::string>& Params, QWidget* parent = nullptr);

    void AttachDialogs(const MainDialogs& Dialogs);

    // Start-up: messages, captions, settings, scope and browser controls, command line.
    void ReadSettingsAndCommandLine();
    void SetMainCaptions();
    // True when ReadSettingsAndCommandLine found parameters: the batch run is due once the
    // window shows.
    bool BatchDue() const { return batchDue_; }
    // The batch run over the parameters; ends the program afterwards unless the last one was
    // "/S".
    void StartBatch();

    void SaveSettingsAndClose();
    void ShowCentredDialog(QDialog& Dialog);

    // What the scan engine shows while it works.
    void ShowWalkedDirectory(const std::string& Path);
    void ShowFoundCount(int Count);
    void ShowRunMode(base::RunMode Mode);
    // True while an indexing run goes.
    bool Running() const { return running_; }
    // True when the window is to close as soon as the indexing run has stopped.
    bool ClosePending() const { return pendingClose_ != PendingClose::None; }

    // While the window watches: true during a step of the watch, whose reports become notes
    // in the status line; an index page a round wrote; a note of the watch.
    bool Watching() const { return watch_ != nullptr; }
    bool WatchStepping() const;
    void ShowUpdatedIndexPage(const std::string& Path);
    void ShowWatchNote(const std::string& Note);

    // What the checked scope button and the scope controls say.
    scan::ScopeChoice CurrentScopeChoice() const;

    // Handlers.
    void showOptions();
    void showDrives();
    void saveAndEnd();
    void showHelpContents();
    void showAbout();
    void checkDriveScope();
    void checkDirectoryScope();
    void onDriveChanged();
    void onDirectoryOpened();
    void onBrowserChanged();
    void chooseCacheFolder();
    void startRun();
    void onStopOrEndClicked();
    void openTopIndex();
    // Asks, naming the scope and the number of index pages, then deletes the index pages
    // that the program wrote in the chosen scope and shows the result as an indexing run does.
    void removeIndexPages();
    // Unchecked, the watch stops; checked, the next Start watches.
    void onKeepCurrentToggled(bool Checked);

    // Controls.
    QLabel* maskLabel;
    QLineEdit* maskField;
    QLabel* foundLabel;
    QLabel* foundCountLabel;
    QGroupBox* scopeGroup;
    QRadioButton* allDrivesButton;
    ClickLabel* selectedDrivesLabel;
    QRadioButton* currentDriveButton;
    ClickLabel* currentDriveLabel;
    DriveBox* driveBox;
    QRadioButton* currentDirectoryButton;
    ClickLabel* currentDirectoryLabel;
    DirectoryList* directoryList;
    QRadioButton* cacheButton;
    QComboBox* browserBox;
    QLineEdit* cacheField;
    QPushButton* cacheFolderButton;
    QLabel* searchHeadingLabel;
    QLabel* searchPathLabel;
    QPushButton* startButton;
    QPushButton* startBrowserButton;
    QPushButton* stopOrEndButton;
    QCheckBox* keepCurrentCheckBox;
    QSystemTrayIcon* trayIcon = nullptr; // while the window watches, where there is a tray

    QMenu* settingsMenu;
    QAction* optionsAction;
    QAction* drivesAction;
    QAction* removeIndexPagesAction;
    QAction* settingsSeparator;
    QAction* endAction;
    QMenu* helpMenu;
    QAction* helpContentsAction;
    QAction* helpSeparator;
    QAction* aboutAction;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    enum class PendingClose { None, Close, SaveAndClose };
    class RunBusy;

    void BuildControls();
    void BuildScopeControls();
    void BuildButtons();
    void BuildMenu();
    void ConnectHandlers();

    void ShowSelectedDrives();
    void CheckDefaultScope(int32_t Scope);
    void FillBrowserBox(int32_t Choice);
    void ApplyCacheFieldRule();
    // The cache field keeps the bytes of a path the program put there, so a folder name that
    // is not valid in the locale's encoding survives the round trip through the field.
    void SetCacheFieldText(const std::string& Text);
    std::string CacheFieldText() const;
    // The number of the checked scope button: 1, unless another one is checked.
    int32_t CheckedScopeNumber() const;
    void ClearRunDisplay();
    void WriteSettings();
    // Stops the running walk and closes the window once the run has returned.
    void CloseAfterRun(PendingClose Kind);
    void FinishPendingClose();

    // The options of every run of the window: each tree keeps its own choices unless the
    // Options dialog gives its options to trees indexed before.
    base::RunOptions WindowRunOptions() const;
    // Indexes the scope once with Run, the window busy meanwhile.
    void IndexScope(scan::IndexingRun& Run, const scan::ScopeChoice& Choice,
                    const std::string& Mask);
    // Runs the scope once, as a dry run, and asks with its figures when they are worth it.
    // True: Start goes on.
    bool StartAgreed(const scan::ScopeChoice& Choice, const std::string& Mask,
                     const base::RunOptions& Options);
    // The first run of a watch over Choice, then the watch of its trees.
    void RunAndWatch(const scan::ScopeChoice& Choice, const std::string& Mask,
                     const base::RunOptions& Options);
    // Stops the watch first, as every command that runs or ends does.
    void StopWatching();
    void WatchEnded();
    void ShowWatchStatus();
    void ShowTrayIcon(bool Shown);
    // Asks, where there is a tray, whether to keep watching there. True: the window hides.
    bool HidesToTray();

    std::vector<std::string> params_;
    std::string cacheFieldBytes_;
    MainDialogs dialogs_;
    bool batchDue_ = false;
    bool running_ = false;
    scan::IndexingRun* activeRun_ = nullptr; // the run under way, which Stop ends
    PendingClose pendingClose_ = PendingClose::None;
    bool stopAsked_ = false;       // Stop was pressed during the run under way
    WindowWatch* watch_ = nullptr; // while the window keeps the pages current
    std::string updatedPage_;      // what the last round wrote, as the status shows it
    std::string updatedAt_;
    bool updatedInStep_ = false; // the step under way wrote a page
    std::string watchNote_;
    std::vector<std::string> watchedTops_;
};

} // namespace sarnaby::desktop
