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

namespace sarnaby::desktop {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::GetMsg, base::ShowError;

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    auto* layout = new QGridLayout(this);
    SetDialogFrame(*this, *layout, "aboutDialog", QStringLiteral("Über Sarnaby"));
    layout->setHorizontalSpacing(16);

    pictureLabel = new QLabel(this);
    pictureLabel->setObjectName(QStringLiteral("pictureLabel"));
    pictureLabel->setPixmap(ProgramPixmap(64));
    // The picture spans the three text rows, aligned to their top, so its height does not push the
    // lines apart unevenly at the first row.
    layout->addWidget(pictureLabel, 0, 0, 3, 1, Qt::AlignTop);

    titleLabel = new QLabel(ToQt(GetMsg(Msg::ProgramName)), this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont title = titleLabel->font();
    title.setBold(true);
    // Scales the inherited size, so the title follows the user's font setting: 10 points become
    // 20.
    title.setPointSizeF(title.pointSizeF() * 2);
    titleLabel->setFont(title);
    layout->addWidget(titleLabel, 0, 1);

    versionLabel = new QLabel(QStringLiteral("Version"), this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    layout->addWidget(versionLabel, 1, 1);

    copyrightLabel = new QLabel(ToQt(GetMsg(Msg::Copyright)), this);
    copyrightLabel->setObjectName(QStringLiteral("copyrightLabel"));
    layout->addWidget(copyrightLabel, 2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    layout->addWidget(buttons, 3, 0, 1, 2);
    connect(okButton, &QPushButton::clicked, this, &AboutDialog::closeAbout);
}

void AboutDialog::SetCaptions() {
    // An exception must not leave through Qt's event delivery, which calls showEvent. It is
    // reported here instead, and the dialog still appears: texts set before the failure stay new,
    // the others keep what they had.
    try {
        setWindowTitle(ToQt(GetMsg(Msg::AboutCaption)));
        versionLabel->setText(ToQt(GetMsg(Msg::Version) + " " + ProgramVersion));
        okButton->setText(ToQt(GetMsg(Msg::ResultOk)));
    } catch (...) {
        ShowError(ErrorCode::AboutCaptions, GetMsg(Msg::Error));
    }
}

void AboutDialog::showEvent(QShowEvent* event) {
    // Runs before the base class handler, so the texts are current when the dialog appears.
    SetCaptions();
    QDialog::showEvent(event);
}

void AboutDialog::closeAbout() {
    accept();
}

} // namespace sarnaby::desktop
