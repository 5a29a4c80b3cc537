/*
 * Lets the user pick a directory and hands it over through ManualCacheDir. The constructor builds
 * the list, attaches the drive box to it and wires the buttons. OK stores the list's current
 * directory and accepts; Cancel rejects and leaves ManualCacheDir as it was.
 */
#include "dialogs/Select.h"

#include "app/DirectoryControls.h"
#include "app/QtText.h"
#include "common/UMessage.h"
#include "dialogs/DialogFrame.h"
#include "settings/UIni.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

TfrmSelect::TfrmSelect(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    SetDialogFrame(*this, *layout, "frmSelect", QStringLiteral("Suche Cache"));

    dirSelectCache = new DirectoryList(this);
    dirSelectCache->setObjectName(QStringLiteral("dirSelectCache"));
    dirSelectCache->setFixedSize(300, 220);
    // With an error code, current_path returns an empty path on failure instead of throwing out of
    // the constructor.
    std::error_code noWorkingDirectory;
    dirSelectCache->OpenDirectory(std::filesystem::current_path(noWorkingDirectory).string());
    layout->addWidget(dirSelectCache);

    drvSelectCache = new DriveBox(this);
    drvSelectCache->setObjectName(QStringLiteral("drvSelectCache"));
    drvSelectCache->AttachDirectoryList(dirSelectCache);
    layout->addWidget(drvSelectCache);

    const OkCancelButtons buttons =
        AddOkCancelRow(*this, *layout, "cmdSelectCacheOK", "cmdSelectCacheCancel");
    cmdSelectCacheOK = buttons.Ok;
    cmdSelectCacheCancel = buttons.Cancel;
    connect(cmdSelectCacheOK, &QPushButton::clicked, this, &TfrmSelect::cmdSelectCacheOKClick);
    connect(cmdSelectCacheCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after the buttons are assigned, since it sets their texts through those pointers.
    FormCreate();
}

void TfrmSelect::FormCreate() {
    setWindowTitle(ToQt(GetMsg(160)));
    cmdSelectCacheOK->setText(ToQt(GetMsg(154)));
    cmdSelectCacheCancel->setText(ToQt(GetMsg(155)));
}

void TfrmSelect::cmdSelectCacheOKClick() {
    // Stored before accept(), whose signals may already run code that reads it.
    ManualCacheDir = dirSelectCache->Directory();
    accept();
}
