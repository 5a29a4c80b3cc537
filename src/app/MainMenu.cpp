// The menu commands, the labels that act like them, and how the dialogs are shown.
#include "app/ClickLabel.h"
#include "app/Help.h"
#include "app/Main.h"
#include "app/QtText.h"
#include "common/UGeneral.h"
#include "common/UMessage.h"
#include "dialogs/About.h"
#include "dialogs/OptDrives.h"
#include "dialogs/Options.h"
#include "dialogs/Select.h"
#include "settings/UIni.h"

#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

// Dividing by 2.0 keeps the half until the sum is cut toward zero: edge 100, sizes 801 and 400
// give 300.5, so 300; edge 0, sizes 400 and 601 give -100.5, so -100.
int CentredEdge(int MainEdge, int MainSize, int DialogSize) {
    return static_cast<int>(std::trunc(MainEdge + (MainSize - DialogSize) / 2.0));
}

// The dialog keeps its size; one larger than the main window starts left of or above it.
void TfrmMain::ShowCentredDialog(QDialog& Dialog) {
    // Pending layout changes must be applied first, or the size measured below could be out of
    // date.
    if (QLayout* layout = Dialog.layout()) {
        layout->activate();
    }
    // A dialog given an explicit size keeps it; another is fitted to its contents.
    if (!Dialog.testAttribute(Qt::WA_Resized)) {
        Dialog.adjustSize();
    }
    const QRect main = frameGeometry();
    const QSize size = Dialog.frameGeometry().size();
    Dialog.move(CentredEdge(main.left(), main.width(), size.width()),
                CentredEdge(main.top(), main.height(), size.height()));
    // Blocks until the dialog closes, so callers can use what it changed right after the call.
    Dialog.exec();
}

void TfrmMain::mOptionsClick() {
    ShowCentredDialog(*dialogs_.frmOptions);
}

// The label is refreshed however the dialog was closed, since its result is not looked at.
void TfrmMain::mDriveClick() {
    ShowCentredDialog(*dialogs_.frmOptDrive);
    lblAllDrives->setText(ToQt(SelectedDrives));
}

void TfrmMain::lblAllDrivesClick() {
    mDriveClick();
}

// During a search this only asks for the stop; saving and closing follow when the search has
// returned.
void TfrmMain::mExitClick() {
    SaveSettingsAndClose();
}

void TfrmMain::mContentClick() {
    OpenHelp(HelpPlace::Contents);
}

void TfrmMain::mAboutClick() {
    try {
        ShowCentredDialog(*dialogs_.frmAbout);
    } catch (...) {
        ShowError("52", GetMsg(5));
    }
}

void TfrmMain::lblActDriveClick() {
    optActDrive->setChecked(true);
}

void TfrmMain::lblActDirClick() {
    optActDir->setChecked(true);
}

void TfrmMain::cmdSelectCacheClick() {
    ShowCentredDialog(*dialogs_.frmSelect);
    // With no folder chosen, the field keeps its text.
    if (!ManualCacheDir.empty()) {
        SetCacheFieldText(ManualCacheDir);
    }
}
