/*
 * Gives a dialog its modal frame and its button row, working on a dialog and a layout that the
 * caller owns.
 */
#include "desktop/widgets/DialogFrame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace sarnaby::desktop {

void SetDialogFrame(QDialog& Dialog, QLayout& Layout, const char* Name,
                    const QString& StoredCaption) {
    Dialog.setObjectName(QLatin1String(Name));
    Dialog.setWindowTitle(StoredCaption);
    // CustomizeWindowHint switches off the default decorations, so just the ones named here
    // remain.
    Dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Dialog.setModal(true);
    // The dialog follows its layout's size hint: longer captions enlarge it, and the user cannot
    // resize it.
    Layout.setSizeConstraint(QLayout::SetFixedSize);
}

OkCancelButtons AddOkCancelRow(QDialog& Dialog, QBoxLayout& Layout, const char* OkName,
                               const char* CancelName) {
    auto* row = new QHBoxLayout;
    Layout.addLayout(row);
    // The stretch comes first and takes the spare width, which pushes both buttons to the right.
    row->addStretch();
    // No caption of their own: the dialog gives them the table's, in the user's language.
    OkCancelButtons buttons{new QPushButton(&Dialog), new QPushButton(&Dialog)};
    buttons.Ok->setObjectName(QLatin1String(OkName));
    buttons.Ok->setDefault(true);
    buttons.Cancel->setObjectName(QLatin1String(CancelName));
    row->addWidget(buttons.Ok);
    row->addWidget(buttons.Cancel);
    return buttons;
}

} // namespace sarnaby::desktop
