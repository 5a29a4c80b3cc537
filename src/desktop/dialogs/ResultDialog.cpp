/*
 * Shows the outcome of a run in a modal window that accepts itself after three seconds. The
 * constructor builds the widgets with fixed captions and zero counts; SetResult writes the two
 * text lines at once but only stores the counts. A show event then runs StartShowing, which fills
 * in captions and counts. SetResult therefore comes before the showing: counts given to a visible
 * dialog stay unseen until the next one.
 */
#include "desktop/dialogs/ResultDialog.h"

#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "desktop/widgets/DialogFrame.h"
#include "desktop/widgets/QtText.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace sarnaby::desktop {

namespace Msg = base::Msg;
using base::GetMsg, base::RunCounts;

namespace {

QLabel* AddLabel(QWidget* parent, QLayout* layout, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

// Hands the label back through the reference because StartShowing gives it a new caption later;
// the field is the return value.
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

    headingLabel = AddLabel(this, layout, "headingLabel", QStringLiteral("Sarnaby"));
    QFont heading = headingLabel->font();
    heading.setBold(true);
    // Relative to the label's own font: 10 points become 14.
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    headingLabel->setFont(heading);
    directoryLabel = AddLabel(this, layout, "directoryLabel", QString());
    // The dialog takes its size from its layout, so without a fixed width a long path would widen
    // it.
    directoryLabel->setFixedWidth(320);
    messageLabel = AddLabel(this, layout, "messageLabel", QString());

    auto* rows = new QFormLayout;
    layout->addLayout(rows);
    newCountField =
        AddCountRow(this, rows, newLabel, "newLabel", QStringLiteral("neu:"), "newCountField");
    changedCountField = AddCountRow(this, rows, changedLabel, "changedLabel",
                                    QStringLiteral("geändert:"), "changedCountField");
    deletedCountField = AddCountRow(this, rows, deletedLabel, "deletedLabel",
                                    QStringLiteral("gelöscht:"), "deletedCountField");

    closeTimer = new QTimer(this);
    closeTimer->setObjectName(QStringLiteral("closeTimer"));
    closeTimer->setInterval(3000);
    closeTimer->setSingleShot(true);
    connect(closeTimer, &QTimer::timeout, this, &ResultDialog::closeAfterShowing);
}

void ResultDialog::SetResult(const std::string& Directory, const std::string& Message,
                             const RunCounts& Counts) {
    directoryLabel->setText(ToQt(Directory));
    messageLabel->setText(ToQt(Message));
    // Kept as a copy, because the number fields are filled only in StartShowing.
    counts_ = Counts;
}

void ResultDialog::StartShowing() {
    // Starting a timer that is already running begins the full interval again. The captions are
    // fetched on each showing, so they follow what the message table gives at that moment.
    closeTimer->start();
    newLabel->setText(ToQt(GetMsg(Msg::NewCount)));
    changedLabel->setText(ToQt(GetMsg(Msg::ChangedCount)));
    deletedLabel->setText(ToQt(GetMsg(Msg::DeletedCount)));
    setWindowTitle(ToQt(GetMsg(Msg::Status)));
    headingLabel->setText(ToQt(GetMsg(Msg::ResultHeading)));
    newCountField->setText(QString::number(counts_.New));
    changedCountField->setText(QString::number(counts_.Changed));
    deletedCountField->setText(QString::number(counts_.Deleted));
}

void ResultDialog::closeAfterShowing() {
    // After a timeout the single-shot timer has already stopped; this matters when the method is
    // called directly.
    closeTimer->stop();
    accept();
}

void ResultDialog::showEvent(QShowEvent* event) {
    // Runs before the base class, so the texts are in place when the dialog is first painted.
    StartShowing();
    QDialog::showEvent(event);
}

// Closed early through its close box: the timer must not close the next showing early.
void ResultDialog::hideEvent(QHideEvent* event) {
    closeTimer->stop();
    QDialog::hideEvent(event);
}

} // namespace sarnaby::desktop
