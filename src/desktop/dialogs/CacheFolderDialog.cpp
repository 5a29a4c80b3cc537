/*
 * Lets the user pick a folder through a directory list steered by a drive box. Moving about
 * changes only the controls; the setting is written when OK is clicked, so Cancel has nothing to
 * undo.
 */
#include "desktop/dialogs/CacheFolderDialog.h"

#include "base/Messages.h"
#include "desktop/widgets/DialogFrame.h"
#include "desktop/widgets/DirectoryControls.h"
#include "desktop/widgets/QtText.h"
#include "settings/Settings.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace sarnaby::desktop {

namespace Msg = base::Msg;
using base::GetMsg;

CacheFolderDialog::CacheFolderDialog(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    SetDialogFrame(*this, *layout, "cacheFolderDialog", QStringLiteral("Suche Cache"));

    directoryList = new DirectoryList(this);
    directoryList->setObjectName(QStringLiteral("directoryList"));
    directoryList->setFixedSize(300, 220);
    // With an error code, current_path does not throw when the working directory is gone; it
    // returns an empty path, and the list is then asked to open an empty name.
    std::error_code noWorkingDirectory;
    directoryList->OpenDirectory(std::filesystem::current_path(noWorkingDirectory).string());
    layout->addWidget(directoryList);

    driveBox = new DriveBox(this);
    driveBox->setObjectName(QStringLiteral("driveBox"));
    // The box acts on the list, so the list has to be created first.
    driveBox->AttachDirectoryList(directoryList);
    layout->addWidget(driveBox);

    const OkCancelButtons buttons = AddOkCancelRow(*this, *layout, "okButton", "cancelButton");
    okButton = buttons.Ok;
    cancelButton = buttons.Cancel;
    connect(okButton, &QPushButton::clicked, this, &CacheFolderDialog::takeCacheFolder);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it writes to both buttons.
    SetCaptions();
}

void CacheFolderDialog::SetCaptions() {
    setWindowTitle(ToQt(GetMsg(Msg::CacheFolderCaption)));
    okButton->setText(ToQt(GetMsg(Msg::ResultOk)));
    cancelButton->setText(ToQt(GetMsg(Msg::ResultCancel)));
}

void CacheFolderDialog::takeCacheFolder() {
    settings::SetManualCacheDir(directoryList->Directory());
    accept();
}

} // namespace sarnaby::desktop
