/*
 * Checks the drives dialog through simulated mouse and key events and by painting an item. The
 * items come from the available drives and the selection from the SelectedDrives setting, and a
 * toggle writes the setting back at once, without waiting for the close button. Tests that need a
 * certain selection set it after UseAvailableDrives, which overwrites it, and before the dialog is
 * shown.
 */
#include "desktop/dialogs/DrivesDialog.h"
#include "base/Messages.h"
#include "settings/Settings.h"
#include "support/ScopedEnv.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace sarnaby::desktop;
using sarnaby::settings::BuildAvailableDrives, sarnaby::settings::CurrentSettings,
    sarnaby::settings::SetSelectedDrives;
using sarnaby::test::ScopedDriveSetting;

namespace {

class DrivesDialogTest : public ::testing::Test {
  protected:
    // Drives with the letters of Letters ("C,D,"), as the all-drives list shows them at start.
    void UseAvailableDrives(const std::string& Letters) {
        std::string table;
        // Steps over a letter and its comma at a time: "C,D," becomes "C=/;D=/;", with the root
        // directory behind every letter.
        for (std::size_t pos = 0; pos < Letters.size(); pos += 2) {
            table += std::string(1, Letters[pos]) + "=/;";
        }
        drives_.emplace(table.c_str());
        // Replaces the selection, so a test that needs its own must set it after this call.
        SetSelectedDrives("-");
        BuildAvailableDrives();
    }

    // Optional because each test picks its letters in its body, while the drive table has to last
    // until the test ends.
    std::optional<ScopedDriveSetting> drives_;

    static QStringList Items(const DrivesDialog& dialog) {
        QStringList items;
        for (int row = 0; row < dialog.driveList->count(); ++row) {
            items << dialog.driveList->item(row)->text();
        }
        return items;
    }

    // The letters of the selected items.
    static QStringList Selected(const DrivesDialog& dialog) {
        QStringList selected;
        for (int row = 0; row < dialog.driveList->count(); ++row) {
            if (dialog.driveList->item(row)->isSelected()) {
                selected << dialog.driveList->item(row)->text().left(1);
            }
        }
        return selected;
    }

    static void ClickItem(DrivesDialog& dialog, int row) {
        QListWidget* list = dialog.driveList;
        // Item rectangles are in the coordinates of the viewport, so the click has to go there and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
};

TEST_F(DrivesDialogTest, ADragOverSeveralDrivesTogglesOnlyTheFirst) {
    UseAvailableDrives("C,D,E,F,");
    SetSelectedDrives("");
    DrivesDialog dialog;
    dialog.show();
    QListWidget* list = dialog.driveList;
    // Worked out anew at each call, from where the list has laid out the row.
    const auto centreOf = [&](int row) { return list->visualItemRect(list->item(row)).center(); };
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centreOf(0));
    for (int row = 1; row < 4; ++row) {
        // No button causes the move, but the left one is given as held down, which is what makes
        // it a drag.
        QMouseEvent move(QEvent::MouseMove, centreOf(row),
                         list->viewport()->mapToGlobal(centreOf(row)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        // Delivered at once, so the list has dealt with one row before the next move is made.
        QApplication::sendEvent(list->viewport(), &move);
    }
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centreOf(3));
    EXPECT_EQ(Selected(dialog), QStringList({"C"}));
    // The press on C selected it; passing D and E and letting go over F added nothing.
    EXPECT_EQ(CurrentSettings().SelectedDrives, "C,");
}

TEST_F(DrivesDialogTest, ListsTheAvailableDrivesWithTheirMountPointsAndSelectsTheChosenOnes) {
    UseAvailableDrives("C,D,F,");
    SetSelectedDrives("C,F,");
    DrivesDialog dialog;
    dialog.show();
    EXPECT_EQ(Items(dialog), QStringList({"C:  /", "D:  /", "F:  /"}));
    EXPECT_EQ(Selected(dialog), QStringList({"C", "F"}));
    EXPECT_EQ(dialog.windowTitle(), "Drives");
    EXPECT_EQ(dialog.closeButton->text(), "&Close");
    EXPECT_EQ(CurrentSettings().SelectedDrives, "C,F,");
}

// G matches no item and holds the cursor, so H stays unselected; showing changes nothing, and
// the first click rebuilds the setting from the list.
TEST_F(DrivesDialogTest, ALetterWithoutItemStopsTheSelectionAndTheFirstClickDropsIt) {
    UseAvailableDrives("C,D,H,");
    SetSelectedDrives("C,G,H,");
    DrivesDialog dialog;
    dialog.show();
    EXPECT_EQ(Selected(dialog), QStringList({"C"}));
    // Close writes nothing, so the setting keeps G and H although neither is selected.
    dialog.closeButton->click();
    EXPECT_EQ(CurrentSettings().SelectedDrives, "C,G,H,");

    dialog.show();
    // Row 1 is D. The setting is rebuilt from the selected items C and D, so "C,G,H," becomes
    // "C,D,".
    ClickItem(dialog, 1);
    EXPECT_EQ(CurrentSettings().SelectedDrives, "C,D,");
}

TEST_F(DrivesDialogTest, ClicksAndSpaceToggleSingleDrives) {
    UseAvailableDrives("C,D,");
    SetSelectedDrives("C,D,");
    DrivesDialog dialog;
    dialog.show();
    ClickItem(dialog, 0);
    EXPECT_EQ(CurrentSettings().SelectedDrives, "D,");
    // NoUpdate moves the cursor to D without touching the selection, so the change that follows
    // comes from Space alone. D was the last drive selected, which leaves the setting empty.
    dialog.driveList->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    QTest::keyClick(dialog.driveList, Qt::Key_Space);
    EXPECT_EQ(CurrentSettings().SelectedDrives, "");
    ClickItem(dialog, 0);
    EXPECT_EQ(CurrentSettings().SelectedDrives, "C,");
}

// The focus frame is drawn on a selected drive only: on an unselected one it would look chosen.
TEST_F(DrivesDialogTest, AnUnselectedDriveDoesNotLookFocused) {
    UseAvailableDrives("C,D,");
    DrivesDialog dialog;
    dialog.show();
    // Paints row 1 through the list's delegate into a white image of fixed size, so that two
    // states can be compared pixel by pixel. The state is given by hand and does not depend on
    // which widget really has the focus.
    const auto paint = [&](QStyle::State state) {
        QStyleOptionViewItem option;
        option.initFrom(dialog.driveList->viewport());
        option.rect = QRect(0, 0, 120, 24);
        option.state = QStyle::State_Enabled | QStyle::State_Active | state;
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        dialog.driveList->itemDelegate()->paint(&painter, option,
                                                dialog.driveList->model()->index(1, 0));
        return image;
    };
    // Equal images mean that focus alone leaves no trace on an unselected item.
    EXPECT_EQ(paint(QStyle::State_HasFocus), paint({}));
    // A selected drive keeps its focus frame (which also shows that the style draws one).
    EXPECT_NE(paint(QStyle::State_Selected | QStyle::State_HasFocus),
              paint(QStyle::State_Selected));
}

} // namespace
