#include "desktop/dialogs/AboutDialog.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Version.h"
#include "desktop/widgets/DialogFrame.h"
#include "desktop/widgets/ProgramIcon.h"
#include "desktop/widgets/QtText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    auto* layout = new QGridLayout(this);
    SetDialogFrame(*this, *layout, "aboutDialog", QStringLiteral("Über Sarnaby"));
    layout->setHorizontalSpacing(16);

    imgAbout = new QLabel(this);
    imgAbout->setObjectName(QStringLiteral("imgAbout"));
    imgAbout->setPixmap(ProgramPixmap(64));
    layout->addWidget(imgAbout, 0, 0, 3, 1, Qt::AlignTop);

    lblTitle = new QLabel(QStringLiteral("Sarnaby"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont title = lblTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 2);
    lblTitle->setFont(title);
    layout->addWidget(lblTitle, 0, 1);

    lblVersion = new QLabel(QStringLiteral("Version"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(lblVersion, 1, 1);

    Label1 = new QLabel(QStringLiteral("Copyright © Brisquel Software"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1, 2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    cmdOK = buttons->button(QDialogButtonBox::Ok);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    layout->addWidget(buttons, 3, 0, 1, 2);
    connect(cmdOK, &QPushButton::clicked, this, &AboutDialog::closeAbout);
}

void AboutDialog::FormShow() {
    try {
        setWindowTitle(ToQt(GetMsg(Msg::AboutCaption)));
        lblVersion->setText(ToQt(GetMsg(Msg::Version) + " " + ProgramVersion));
        cmdOK->setText(ToQt(GetMsg(Msg::ResultOk)));
    } catch (...) {
        ShowError("92", GetMsg(Msg::Error));
    }
}

void AboutDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void AboutDialog::closeAbout() {
    accept();
}
