/*
 * Tests the dialog for choosing drives against two global strings, AvailableDrives and
 * SelectedDrives, in which each letter is followed by a comma. Both are set before the dialog is
 * built. Showing it turns the strings into list items and a selection but writes nothing back; a
 * toggle by mouse or space bar rebuilds SelectedDrives from the selected items.
 */
#include "dialogs/OptDrives.h"
#include "common/UMessage.h"
#include "settings/UIni.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class OptDrivesTest : public ::testing::Test {
  protected:
    OptDrivesTest() { InitMessages(); }

    static QStringList Items(const TfrmOptDrive& dialog) {
        QStringList items;
        for (int row = 0; row < dialog.lstDrives->count(); ++row) {
            items << dialog.lstDrives->item(row)->text();
        }
        return items;
    }

    static QStringList Selected(const TfrmOptDrive& dialog) {
        QStringList selected;
        for (int row = 0; row < dialog.lstDrives->count(); ++row) {
            if (dialog.lstDrives->item(row)->isSelected()) {
                selected << dialog.lstDrives->item(row)->text();
            }
        }
        return selected;
    }

    static void ClickItem(TfrmOptDrive& dialog, int row) {
        QListWidget* list = dialog.lstDrives;
        // An item view receives mouse events on its viewport, and visualItemRect gives coordinates
        // relative to it. The dialog should be shown first, so that the rows have been laid out.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
};

TEST_F(OptDrivesTest, ADragOverSeveralDrivesTogglesOnlyTheFirst) {
    AvailableDrives = "C,D,E,F,";
    SelectedDrives = "";
    TfrmOptDrive dialog;
    dialog.show();
    QListWidget* list = dialog.lstDrives;
    const auto centreOf = [&](int row) { return list->visualItemRect(list->item(row)).center(); };
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centreOf(0));
    for (int row = 1; row < 4; ++row) {
        // Qt reports a drag as a move with no button of its own and the left one among those held,
        // which is what this event imitates.
        QMouseEvent move(QEvent::MouseMove, centreOf(row),
                         list->viewport()->mapToGlobal(centreOf(row)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
    }
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centreOf(3));
    EXPECT_EQ(Selected(dialog), QStringList({"C"}));
    EXPECT_EQ(SelectedDrives, "C,");
}

TEST_F(OptDrivesTest, ListsTheAvailableDrivesAndSelectsTheChosenOnes) {
    AvailableDrives = "C,D,F,";
    SelectedDrives = "C,F,";
    TfrmOptDrive dialog;
    dialog.show();
    EXPECT_EQ(Items(dialog), QStringList({"C", "D", "F"}));
    EXPECT_EQ(Selected(dialog), QStringList({"C", "F"}));
    EXPECT_EQ(dialog.windowTitle(), "Drives");
    EXPECT_EQ(dialog.cmdDriveClose->text(), "Close");
    EXPECT_EQ(SelectedDrives, "C,F,");
}

// G matches no item and holds the cursor, so H stays unselected; showing changes nothing, and
// the first click rebuilds the setting from the list.
TEST_F(OptDrivesTest, ALetterWithoutItemStopsTheSelectionAndTheFirstClickDropsIt) {
    AvailableDrives = "C,D,H,";
    SelectedDrives = "C,G,H,";
    TfrmOptDrive dialog;
    dialog.show();
    // C selects the first row, then G finds no item and H is not reached, although the list
    // contains it.
    EXPECT_EQ(Selected(dialog), QStringList({"C"}));
    dialog.cmdDriveClose->click();
    EXPECT_EQ(SelectedDrives, "C,G,H,");

    dialog.show();
    ClickItem(dialog, 1);
    // Clicking row 1 adds D to the selected C. The rebuilt string drops both G, which has no item,
    // and H, which was not selected.
    EXPECT_EQ(SelectedDrives, "C,D,");
}

TEST_F(OptDrivesTest, ClicksAndSpaceToggleSingleDrives) {
    AvailableDrives = "C,D,";
    SelectedDrives = "C,D,";
    TfrmOptDrive dialog;
    dialog.show();
    ClickItem(dialog, 0);
    EXPECT_EQ(SelectedDrives, "D,");
    // NoUpdate moves the keyboard position to D without touching the selection, so the space key
    // alone does the toggling.
    dialog.lstDrives->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    QTest::keyClick(dialog.lstDrives, Qt::Key_Space);
    EXPECT_EQ(SelectedDrives, "");
    ClickItem(dialog, 0);
    EXPECT_EQ(SelectedDrives, "C,");
}

} // namespace
