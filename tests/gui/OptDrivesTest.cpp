#include "dialogs/OptDrives.h"
#include "common/UMessage.h"
#include "settings/UIni.h"

#include <QListWidget>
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
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
};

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
    EXPECT_EQ(Selected(dialog), QStringList({"C"}));
    dialog.cmdDriveClose->click();
    EXPECT_EQ(SelectedDrives, "C,G,H,");

    dialog.show();
    ClickItem(dialog, 1);
    EXPECT_EQ(SelectedDrives, "C,D,");
}

TEST_F(OptDrivesTest, ClicksAndSpaceToggleSingleDrives) {
    AvailableDrives = "C,D,";
    SelectedDrives = "C,D,";
    TfrmOptDrive dialog;
    dialog.show();
    ClickItem(dialog, 0);
    EXPECT_EQ(SelectedDrives, "D,");
    dialog.lstDrives->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    QTest::keyClick(dialog.lstDrives, Qt::Key_Space);
    EXPECT_EQ(SelectedDrives, "");
    ClickItem(dialog, 0);
    EXPECT_EQ(SelectedDrives, "C,");
}

} // namespace
