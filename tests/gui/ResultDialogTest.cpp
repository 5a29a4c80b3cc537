/*
 * Checks what the result dialog shows after SetResult and the two ways it ends. The first test
 * only shows the dialog and reads its widgets. The other two call exec(), which blocks until the
 * dialog closes, so whatever is to close it has to be armed beforehand. The result code tells the
 * endings apart: Accepted from the dialog's own timer, Rejected from the close box.
 */
#include "desktop/dialogs/ResultDialog.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sarnaby::desktop;

namespace {

class ResultDialogTest : public ::testing::Test {
  protected:
};

TEST_F(ResultDialogTest, ShowingPutsCaptionsAndTheRunCountersBesideTheDirectory) {
    ResultDialog dialog;
    EXPECT_EQ(dialog.newCountField->text(), "0");
    // Three different counts, so that swapped fields would fail. The 0 has to appear as a digit,
    // not as an empty field.
    dialog.SetResult("/web/docs", "Directory does not exist",
                     {.New = 3, .Changed = 12, .Deleted = 0});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Status ");
    EXPECT_EQ(dialog.headingLabel->text(), "Sarnaby ");
    EXPECT_EQ(dialog.directoryLabel->text(), "/web/docs");
    EXPECT_EQ(dialog.messageLabel->text(), "Directory does not exist");
    EXPECT_EQ(dialog.newLabel->text(), "new: ");
    EXPECT_EQ(dialog.changedLabel->text(), "changed: ");
    EXPECT_EQ(dialog.deletedLabel->text(), "deleted: ");
    EXPECT_EQ(dialog.newCountField->text(), "3");
    EXPECT_EQ(dialog.changedCountField->text(), "12");
    EXPECT_EQ(dialog.deletedCountField->text(), "0");
    // Read-only, not disabled, so the counts can be read and copied.
    for (const QLineEdit* field :
         {dialog.newCountField, dialog.changedCountField, dialog.deletedCountField}) {
        EXPECT_TRUE(field->isEnabled());
        EXPECT_TRUE(field->isReadOnly());
    }
}

TEST_F(ResultDialogTest, ClosesItselfByItsThreeSecondTimer) {
    ResultDialog dialog;
    EXPECT_EQ(dialog.closeTimer->interval(), 3000);
    // Only a dialog that never closes by itself reaches this guard.
    bool closedByGuard = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        closedByGuard = true;
        dialog.reject();
    });
    // Without the guard, exec() would block for good if the dialog's timer never fired. Its
    // reject() makes both checks on the ending fail.
    guard.start(10000);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(closedByGuard);
    EXPECT_FALSE(dialog.closeTimer->isActive());
}

TEST_F(ResultDialogTest, CloseBoxClosesAtOnceAndStopsTheTimer) {
    ResultDialog dialog;
    // Queued before exec(), the call runs only once the dialog's own event loop turns.
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(dialog.closeTimer->isActive());
}

} // namespace
