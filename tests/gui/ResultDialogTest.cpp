#include "desktop/dialogs/ResultDialog.h"
#include "base/Messages.h"
#include "index/RunCounts.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ResultDialogTest : public ::testing::Test {
  protected:
};

TEST_F(ResultDialogTest, ShowingPutsCaptionsAndTheRunCountersBesideTheDirectory) {
    ResultDialog dialog;
    EXPECT_EQ(dialog.txtResultCreateVal->text(), "0");
    dialog.SetResult("/web/docs", "Directory does not exist",
                     {.New = 3, .Changed = 12, .Deleted = 0});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Status ");
    EXPECT_EQ(dialog.lblResultDir->text(), "Sarnaby ");
    EXPECT_EQ(dialog.lblResultDirVal->text(), "/web/docs");
    EXPECT_EQ(dialog.lblResultErrMsg->text(), "Directory does not exist");
    EXPECT_EQ(dialog.lblResultCreate->text(), "new: ");
    EXPECT_EQ(dialog.lblResultChange->text(), "changed: ");
    EXPECT_EQ(dialog.lblResultDelete->text(), "deleted: ");
    EXPECT_EQ(dialog.txtResultCreateVal->text(), "3");
    EXPECT_EQ(dialog.txtResultChangeVal->text(), "12");
    EXPECT_EQ(dialog.txtResultDeleteVal->text(), "0");
    // Read-only, not disabled, so the counts can be read and copied.
    for (const QLineEdit* field :
         {dialog.txtResultCreateVal, dialog.txtResultChangeVal, dialog.txtResultDeleteVal}) {
        EXPECT_TRUE(field->isEnabled());
        EXPECT_TRUE(field->isReadOnly());
    }
}

TEST_F(ResultDialogTest, ClosesItselfByItsThreeSecondTimer) {
    ResultDialog dialog;
    EXPECT_EQ(dialog.ResultShow->interval(), 3000);
    // Only a dialog that never closes by itself reaches this guard.
    bool closedByGuard = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        closedByGuard = true;
        dialog.reject();
    });
    guard.start(10000);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(closedByGuard);
    EXPECT_FALSE(dialog.ResultShow->isActive());
}

TEST_F(ResultDialogTest, CloseBoxClosesAtOnceAndStopsTheTimer) {
    ResultDialog dialog;
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(dialog.ResultShow->isActive());
}

} // namespace
