/*
 * Shows the directory, a message and the counts of new, changed and deleted entries, then closes
 * itself after three seconds. SetResultDirectory supplies the directory and message before the
 * dialog is shown. Showing it runs FormShow, which starts the timer and fetches the captions and
 * counts. The timer ends the dialog through accept(), and hiding it by any route stops the timer.
 */
#include "dialogs/Result.h"

#include "app/QtText.h"
#include "common/UMessage.h"
#include "dialogs/DialogFrame.h"
#include "index/UIndex.h"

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

// Hands back two controls: the field as the result and its label through the reference, so
// FormShow can later set the texts of both.
QLineEdit* AddCountRow(QWidget* parent, QFormLayout* rows, QLabel*& label, const char* labelName,
                       const QString& caption, const char* fieldName) {
    label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(labelName));
    auto* field = new QLineEdit(QStringLiteral("0"), parent);
    field->setObjectName(QLatin1String(fieldName));
    field->setReadOnly(true);
    field->setEnabled(false);
    field->setFixedWidth(80);
    rows->addRow(label, field);
    return field;
}

} // namespace

TfrmResult::TfrmResult(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    SetDialogFrame(*this, *layout, "frmResult", QStringLiteral("Status"));

    lblResultDir = AddLabel(this, layout, "lblResultDir", QStringLiteral("Sarnaby"));
    QFont heading = lblResultDir->font();
    heading.setBold(true);
    // The heading follows the label's own font size: 10 points become 14.
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    lblResultDir->setFont(heading);
    lblResultDirVal = AddLabel(this, layout, "lblResultDirVal", QString());
    // With the width fixed and word wrap on, a long directory makes the dialog taller, not wider.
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
    // The timer fires once for each start, and FormShow starts it anew for each showing.
    ResultShow->setSingleShot(true);
    connect(ResultShow, &QTimer::timeout, this, &TfrmResult::ResultShowTimer);
}

// Call this before each showing. FormShow leaves these two labels alone, so they would otherwise
// still hold the previous directory and message.
void TfrmResult::SetResultDirectory(const std::string& Directory, const std::string& Message) {
    lblResultDirVal->setText(ToQt(Directory));
    lblResultErrMsg->setText(ToQt(Message));
}

void TfrmResult::FormShow() {
    // Starting a timer that is already running restarts it, so the full 3000 ms count from here.
    ResultShow->start();
    lblResultCreate->setText(ToQt(GetMsg(12)));
    lblResultChange->setText(ToQt(GetMsg(13)));
    lblResultDelete->setText(ToQt(GetMsg(14)));
    setWindowTitle(ToQt(GetMsg(15)));
    lblResultDir->setText(ToQt(GetMsg(16)));
    std::string created, changed, deleted;
    // The counts are read at the moment of showing and arrive as text. Later changes do not reach
    // the fields until the next showing.
    GetIndexCounts(created, changed, deleted);
    txtResultCreateVal->setText(ToQt(created));
    txtResultChangeVal->setText(ToQt(changed));
    txtResultDeleteVal->setText(ToQt(deleted));
}

void TfrmResult::ResultShowTimer() {
    ResultShow->stop();
    // Closes the dialog with the result Accepted, which also leads to hideEvent.
    accept();
}

void TfrmResult::showEvent(QShowEvent* event) {
    // The texts are filled in before the base class handles the event.
    FormShow();
    QDialog::showEvent(event);
}

// Closed early through its close box: the timer must not close the next showing early.
void TfrmResult::hideEvent(QHideEvent* event) {
    ResultShow->stop();
    QDialog::hideEvent(event);
}
