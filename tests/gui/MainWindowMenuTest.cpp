/*
 * Drives the main window's menu items, labels and buttons as a user would and checks which dialogs
 * open, where they stand and what they leave behind in the settings and the window. A dialog is
 * handled in modals_.OnModal, which has to be set before the click or trigger that opens it. What
 * was shown is read afterwards from modals_.Seen, and the browser's address from OpenedPath.
 */
#include "desktop/dialogs/CacheFolderDialog.h"
#include "desktop/dialogs/DrivesDialog.h"
#include "desktop/widgets/ClickLabel.h"
#include "desktop/widgets/DirectoryControls.h"
#include "platform/ProgramDir.h"
#include "settings/Settings.h"
#include "support/GuiTest.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace sarnaby::desktop;
using sarnaby::platform::ProgramDirectory;
using sarnaby::settings::CurrentSettings, sarnaby::settings::StoreSettings;
using sarnaby::test::CloseModal, sarnaby::test::GuiTest;

namespace {

using MainWindowMenuTest = GuiTest;

TEST(CentredEdgeTest, HalfTheDifferenceRoundedTowardZero) {
    struct Case {
        int MainEdge, MainSize, DialogSize, Edge;
    };
    // The rounding falls on the finished edge, not on the half difference: for {10, 400, 403} the
    // edge is 10 - 1.5 = 8.5, so 8, while rounding -1.5 to -1 first would give 9.
    const Case cases[] = {
        {200, 400, 500, 150}, // 100 wider: 50 to the left
        {10, 400, 403, 8},    // 8.5 rounded toward zero
        {0, 400, 403, -1},    // -1.5 rounded toward zero
        {10, 400, 300, 60},   {10, 401, 300, 60}, {-20, 100, 100, -20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CentredEdge(c.MainEdge, c.MainSize, c.DialogSize), c.Edge)
            << c.MainEdge << " " << c.MainSize << " " << c.DialogSize;
    }
}

TEST_F(MainWindowMenuTest, DialogsOpenCentredOverTheMainWindowKeepingTheirSize) {
    StartProgram();
    Main().move(10, 30);
    const QRect main = Main().frameGeometry();
    // The positions expected below are worked out from this corner, for example 10 - 50 = -40 and
    // 30 + 50 = 80, so the test stops if the window stands elsewhere.
    ASSERT_EQ(main.topLeft(), QPoint(10, 30));
    QPoint shownAt;
    QSize shownSize;
    // Position and size are taken while the dialog is open and compared once ShowCentredDialog has
    // returned.
    modals_.OnModal = [&](QWidget& dialog) {
        shownAt = dialog.pos();
        shownSize = dialog.size();
        CloseModal(dialog);
    };
    const std::pair<QSize, QPoint> cases[] = {
        {main.size() + QSize(100, -100), {-40, 80}}, // 50 to the left, 50 below
        {main.size() + QSize(3, 3), {8, 28}},        // 8.5 and 28.5 rounded toward zero
    };
    for (const auto& [size, expected] : cases) {
        QDialog dialog;
        dialog.setFixedSize(size);
        Main().ShowCentredDialog(dialog);
        EXPECT_EQ(shownAt, expected);
        EXPECT_EQ(shownSize, size);
    }
}

TEST_F(MainWindowMenuTest, MenuItemsOpenTheirDialogs) {
    StartProgram();
    const std::pair<QAction*, const char*> items[] = {{Main().optionsAction, "optionsDialog"},
                                                      {Main().drivesAction, "drivesDialog"},
                                                      {Main().aboutAction, "aboutDialog"}};
    for (const auto& [item, dialog] : items) {
        item->trigger();
        ASSERT_FALSE(modals_.Seen.empty());
        EXPECT_EQ(modals_.Seen.back().ObjectName, dialog);
    }
    // Index 2 is the about dialog, because the items were triggered in table order and each opened
    // one window.
    EXPECT_EQ(modals_.Seen[2].Title, "Sarnaby Info");
}

TEST_F(MainWindowMenuTest, DrivesChosenThroughTheLabelBecomeItsCaption) {
    StartProgram();
    modals_.OnModal = [](QWidget& dialog) {
        // The cast is unchecked, so the click on the label must open the drives dialog and no
        // other window.
        auto& drives = static_cast<DrivesDialog&>(dialog);
        QListWidget* list = drives.driveList;
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        drives.closeButton->click();
    };
    QTest::mouseClick(Main().selectedDrivesLabel, Qt::LeftButton);
    EXPECT_EQ(CurrentSettings().SelectedDrives, "D,E,");
    EXPECT_EQ(Main().selectedDrivesLabel->text(), "D,E,");
    // The tooltip has one line for each selected drive, its letter and then its directory.
    EXPECT_EQ(Main().selectedDrivesLabel->toolTip().toStdString(),
              "D:  " + tree_.Path("d") + "\nE:  " + tree_.Path("missing"));
}

// Cancel comes first and must change neither the field, the setting nor the scope; OK must then
// change all three.
TEST_F(MainWindowMenuTest, CacheFolderChosenByHandFillsTheCacheField) {
    StoreSettings("\"Cache\"=dword:00000002");
    StartProgram();
    const std::string chosen = tree_.MakeDir("c/cache");
    modals_.OnModal = [&](QWidget& dialog) {
        auto& select = static_cast<CacheFolderDialog&>(dialog);
        select.directoryList->OpenDirectory(chosen);
        select.cancelButton->click();
    };
    // Another scope than the cache is checked first, so that a switch to cacheButton can be seen.
    Main().currentDirectoryButton->setChecked(true);
    Main().cacheFolderButton->click();
    EXPECT_EQ(Main().cacheField->text(), "");
    EXPECT_EQ(CurrentSettings().ManualCacheDir, "");
    EXPECT_TRUE(Main().currentDirectoryButton->isChecked());

    // No folder is opened this time, yet OK is expected to store the chosen one: the dialog still
    // stands at the folder opened before Cancel.
    modals_.OnModal = [](QWidget& dialog) {
        static_cast<CacheFolderDialog&>(dialog).okButton->click();
    };
    Main().currentDirectoryButton->setChecked(true);
    Main().cacheFolderButton->click();
    EXPECT_EQ(CurrentSettings().ManualCacheDir, chosen);
    EXPECT_EQ(Main().cacheField->text().toStdString(), chosen);
    EXPECT_TRUE(Main().cacheButton->isChecked()); // a folder chosen is to be searched
}

TEST_F(MainWindowMenuTest, HelpOpensAtItsContentsFromTheMenuAndAtTopicOneByF1) {
    UseOpener(0);
    StartProgram();
    const std::string help = "file://" + ProgramDirectory() + "/Sarnaby.html";
    Main().helpContentsAction->trigger();
    EXPECT_EQ(OpenedPath(), help + "#contents");
    // The key goes to a child widget, so F1 has to work from inside the window too, not just on
    // the window itself.
    QTest::keyClick(Main().directoryList, Qt::Key_F1);
    EXPECT_EQ(OpenedPath(), help + "#topic1");
    // The opener ends with status 0, so no error window may appear.
    EXPECT_TRUE(modals_.Seen.empty());
}

TEST_F(MainWindowMenuTest, EveryButtonHasAMnemonic) {
    StartProgram();
    modals_.OnModal = [&](QWidget& dialog) {
        // Qt marks a mnemonic with '&' in the text. Only push buttons are held to this; check
        // boxes and radio buttons are passed over by the cast.
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (qobject_cast<const QPushButton*>(button) != nullptr) {
                EXPECT_TRUE(button->text().contains('&'))
                    << dialog.objectName().toStdString() << ": " << button->text().toStdString();
            }
        }
        CloseModal(dialog);
    };
    for (QAction* item : {Main().optionsAction, Main().drivesAction, Main().aboutAction}) {
        item->trigger();
    }
    Main().cacheFolderButton->click();
    for (const QPushButton* button : Main().findChildren<QPushButton*>()) {
        EXPECT_TRUE(button->text().contains('&')) << button->text().toStdString();
    }
}

} // namespace
