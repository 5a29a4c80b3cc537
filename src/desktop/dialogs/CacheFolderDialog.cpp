#include "desktop/dialogs/CacheFolderDialog.h"

#include "base/Messages.h"
#include "desktop/widgets/DialogFrame.h"
#include "desktop/widgets/DirectoryControls.h"
#include "desktop/widgets/QtText.h"
#include "settings/Settings.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

CacheFolderDialog::CacheFolderDialog(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    SetDialogFrame(*this, *layout, "cacheFolderDialog", QStringLiteral("Suche Cache"));

    dirSelectCache = new DirectoryList(this);
    dirSelectCache->setObjectName(QStringLiteral("dirSelectCache"));
    dirSelectCache->setFixedSize(300, 220);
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
    connect(cmdSelectCacheOK, &QPushButton::clicked, this, &CacheFolderDialog::takeCacheFolder);
    connect(cmdSelectCacheCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void CacheFolderDialog::FormCreate() {
    setWindowTitle(ToQt(GetMsg(Msg::CacheFolderCaption)));
    cmdSelectCacheOK->setText(ToQt(GetMsg(Msg::ResultOk)));
    cmdSelectCacheCancel->setText(ToQt(GetMsg(Msg::ResultCancel)));
}

void CacheFolderDialog::takeCacheFolder() {
    SetManualCacheDir(dirSelectCache->Directory());
    accept();
}
