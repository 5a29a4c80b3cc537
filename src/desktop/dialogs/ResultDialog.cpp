#include "desktop/dialogs/ResultDialog.h"

#include "base/Messages.h"
#include "desktop/widgets/DialogFrame.h"
#include "desktop/widgets/QtText.h"
#include "index/RunCounts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* AddLabel(QWidget* parent, QLayout* layout, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

QLineEdit* AddCountRow(QWidget* parent, QFormLayout* rows, QLabel*& label, const char* labelName,
                       const QString& caption, const char* fieldName) {
    label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(labelName));
    auto* field = new QLineEdit(QStringLiteral("0"), parent);
    field->setObjectName(QLatin1String(fieldName));
    // Read-only, not disabled: the counts stay readable and can be copied.
    field->setReadOnly(true);
    field->setFixedWidth(80);
    rows->addRow(label, field);
    return field;
}

} // namespace

ResultDialog::ResultDialog(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    SetDialogFrame(*this, *layout, "resultDialog", QStringLiteral("Status"));

    lblResultDir = AddLabel(this, layout, "lblResultDir", QStringLiteral("Sarnaby"));
    QFont heading = lblResultDir->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    lblResultDir->setFont(heading);
    lblResultDirVal = AddLabel(this, layout, "lblResultDirVal", QString());
    lblResultDirVal->setFixedWidth(320);
    lblResultErrMsg = AddLabel(this, layout, "lblResultErrMsg", QString());

    auto* rows = new QFormLayout;
    layout->addLayout(rows);
    txtResultCreateVal = AddCountRow(this, rows, lblResultCreate, "lblResultCreate",
                                     QStringLiteral("neu:"), "txtResultCreateVal");
    txtResultChangeVal = AddCountRow(this, rows, lblResultChange, "lblResultChange",
                                     QStringLiteral("geändert:"), "txtResultChangeVal");
    txtResultDeleteVal = AddCountRow(this, rows, lblResultDelete, "lblResultDelete",
                                     QStringLiteral("gelöscht:"), "txtResultDeleteVal");

    ResultShow = new QTimer(this);
    ResultShow->setObjectName(QStringLiteral("ResultShow"));
    ResultShow->setInterval(3000);
    ResultShow->setSingleShot(true);
    connect(ResultShow, &QTimer::timeout, this, &ResultDialog::closeAfterShowing);
}

void ResultDialog::SetResult(const std::string& Directory, const std::string& Message,
                             const RunCounts& Counts) {
    lblResultDirVal->setText(ToQt(Directory));
    lblResultErrMsg->setText(ToQt(Message));
    counts_ = Counts;
}

void ResultDialog::FormShow() {
    ResultShow->start();
    lblResultCreate->setText(ToQt(GetMsg(Msg::NewCount)));
    lblResultChange->setText(ToQt(GetMsg(Msg::ChangedCount)));
    lblResultDelete->setText(ToQt(GetMsg(Msg::DeletedCount)));
    setWindowTitle(ToQt(GetMsg(Msg::Status)));
    lblResultDir->setText(ToQt(GetMsg(Msg::ResultHeading)));
    txtResultCreateVal->setText(QString::number(counts_.New));
    txtResultChangeVal->setText(QString::number(counts_.Changed));
    txtResultDeleteVal->setText(QString::number(counts_.Deleted));
}

void ResultDialog::closeAfterShowing() {
    ResultShow->stop();
    accept();
}

void ResultDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// Closed early through its close box: the timer must not close the next showing early.
void ResultDialog::hideEvent(QHideEvent* event) {
    ResultShow->stop();
    QDialog::hideEvent(event);
}
