// The menu commands, the labels that act like them, and how the dialogs are shown.
#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "desktop/dialogs/AboutDialog.h"
#include "desktop/dialogs/CacheFolderDialog.h"
#include "desktop/dialogs/DrivesDialog.h"
#include "desktop/dialogs/OptionsDialog.h"
#include "desktop/widgets/ClickLabel.h"
#include "desktop/widgets/DirectoryControls.h"
#include "desktop/widgets/QtText.h"
#include "desktop/window/Help.h"
#include "desktop/window/MainWindow.h"
#include "settings/Settings.h"

#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace sarnaby::desktop {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::GetMsg, base::ShowError;
using settings::CurrentSettings;

int CentredEdge(int MainEdge, int MainSize, int DialogSize) {
    return static_cast<int>(std::trunc(MainEdge + (MainSize - DialogSize) / 2.0));
}

// The dialog keeps its size; one larger than the main window starts left of or above it.
void MainWindow::ShowCentredDialog(QDialog& Dialog) {
    if (QLayout* layout = Dialog.layout()) {
        layout->activate();
    }
    if (!Dialog.testAttribute(Qt::WA_Resized)) {
        Dialog.adjustSize();
    }
    const QRect main = frameGeometry();
    const QSize size = Dialog.frameGeometry().size();
    Dialog.move(CentredEdge(main.left(), main.width(), size.width()),
                CentredEdge(main.top(), main.height(), size.height()));
    Dialog.exec();
}

void MainWindow::showOptions() {
    ShowCentredDialog(*dialogs_.optionsDialog);
}

void MainWindow::showDrives() {
    ShowCentredDialog(*dialogs_.drivesDialog);
    ShowSelectedDrives();
}

// The label keeps the "C,D," form, which the all-drives scope reads; the mount points that
// the letters stand for are in its tooltip.
void MainWindow::ShowSelectedDrives() {
    const std::string& drives = CurrentSettings().SelectedDrives;
    selectedDrivesLabel->setText(ToQt(drives));
    QStringList lines;
    for (std::size_t pos = 0; pos < drives.size(); pos += 2) {
        lines << DriveCaption(drives[pos]);
    }
    selectedDrivesLabel->setToolTip(lines.join(QLatin1Char('\n')));
}

void MainWindow::saveAndEnd() {
    SaveSettingsAndClose();
}

void MainWindow::showHelpContents() {
    OpenHelp(HelpPlace::Contents);
}

void MainWindow::showAbout() {
    try {
        ShowCentredDialog(*dialogs_.aboutDialog);
    } catch (...) {
        ShowError(ErrorCode::About, GetMsg(Msg::Error));
    }
}

void MainWindow::checkDriveScope() {
    currentDriveButton->setChecked(true);
}

void MainWindow::checkDirectoryScope() {
    currentDirectoryButton->setChecked(true);
}

// A folder chosen is meant to be searched: the cache scope is checked with it.
void MainWindow::chooseCacheFolder() {
    ShowCentredDialog(*dialogs_.cacheFolderDialog);
    if (dialogs_.cacheFolderDialog->result() == QDialog::Accepted) {
        cacheButton->setChecked(true);
    }
    if (!CurrentSettings().ManualCacheDir.empty()) {
        SetCacheFieldText(CurrentSettings().ManualCacheDir);
    }
}

} // namespace sarnaby::desktop
