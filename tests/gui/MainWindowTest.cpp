/*
 * Runs the program's main window through the GuiTest fixture and checks what it shows after a
 * start, what each way of ending it stores, and which boxes it raises. A typical test puts
 * registry text in place, calls StartProgram, acts on the public widgets of Main(), and reads the
 * outcome from those widgets or from the text that StoredSettings() returns. The order matters:
 * stored values have to be there before StartProgram, because the window takes its first state
 * from them. Modal boxes are collected in modals_.Seen, so a test can compare them.
 */
#include "desktop/widgets/ClickLabel.h"
#include "desktop/widgets/DirectoryControls.h"
#include "platform/FileSystem.h"
#include "settings/Settings.h"
#include "support/GuiTest.h"
#include "support/SettingsFile.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cerrno>

using namespace sarnaby::desktop;
using sarnaby::platform::Fs, sarnaby::platform::RestoreFileSystemCalls;
using sarnaby::settings::CurrentSettings, sarnaby::settings::RegRoot,
    sarnaby::settings::StoreSettings;
using sarnaby::test::GuiTest, sarnaby::test::SeenModal, sarnaby::test::StoreFileText,
    sarnaby::test::StoreSection;

namespace {

using MainWindowTest = GuiTest;

TEST_F(MainWindowTest, StartReplacesEveryStoredCaptionButTheFixedOnes) {
    StartProgram();
    const MainWindow& w = Main();
    // An ampersand marks the mnemonic letter and is part of the text compared. The two scope
    // buttons with an empty text have their caption in a label of their own beside them, so a
    // click on that label has to check the button; ScopeLabelsCheckTheirButtons covers this.
    const std::pair<QString, const char*> captions[] = {
        {w.windowTitle(), "Sarnaby"},
        {w.maskLabel->text(), "Search:"},
        {w.maskField->text(), "*.HTM"},
        {w.foundLabel->text(), "Found files"},
        {w.foundCountLabel->text(), "0"},
        {w.scopeGroup->title(), "Directory"},
        {w.allDrivesButton->text(), "Drives"},
        {w.currentDriveButton->text(), ""},
        {w.currentDriveLabel->text(), "Actual drive"},
        {w.currentDirectoryButton->text(), ""},
        {w.currentDirectoryLabel->text(), "Actual directory"},
        {w.cacheButton->text(), "Cache"},
        {w.cacheFolderButton->text(), "C&ache..."},
        {w.searchHeadingLabel->text(), "Search:"},
        {w.searchPathLabel->text(), ""},
        {w.startButton->text(), "&Start"},
        {w.startBrowserButton->text(), "Start &Browser"},
        {w.stopOrEndButton->text(), "&End"},
        {w.settingsMenu->title(), "Se&ttings"},
        {w.optionsAction->text(), "&Options..."},
        {w.drivesAction->text(), "Drives..."},
        {w.removeIndexPagesAction->text(), "&Remove index pages\u2026"},
        {w.endAction->text(), "End"},
        {w.helpMenu->title(), "&Help"},
        {w.helpContentsAction->text(), "&Content"},
        {w.aboutAction->text(), "Sarnaby Info"},
        {w.browserBox->itemText(0), "Netscape Navigator 3"},
        {w.browserBox->itemText(1), "Microsoft Internet Explorer"},
        {w.browserBox->itemText(2), "Search Cache manual"},
    };
    // EXPECT instead of ASSERT lets the loop go on, so one run lists all the captions that differ.
    for (const auto& [shown, expected] : captions) {
        EXPECT_EQ(shown, expected);
    }
    EXPECT_TRUE(w.settingsSeparator->isSeparator());
    EXPECT_TRUE(w.helpSeparator->isSeparator());
    // The search mask is shown but cannot be edited.
    EXPECT_FALSE(w.maskField->isEnabled());
    EXPECT_TRUE(modals_.Seen.empty());
}

TEST_F(MainWindowTest, FirstStartShowsTheDefaultsAndCreatesTheSettingsKey) {
    StartProgram();
    const MainWindow& w = Main();
    EXPECT_TRUE(w.currentDirectoryButton->isChecked());
    EXPECT_EQ(w.browserBox->currentText(), "Netscape Navigator 3");
    EXPECT_EQ(w.selectedDrivesLabel->text(), "C,D,E,");
    EXPECT_EQ(w.cacheField->text(), "Cache not found");
    EXPECT_FALSE(w.cacheField->isEnabled());
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parents,
    // while isVisible() would also be false in a window that is not on screen.
    EXPECT_TRUE(w.cacheFolderButton->isHidden());
    EXPECT_EQ(CurrentSettings().SortOrder, 1);
    EXPECT_EQ(w.directoryList->Directory(), std::filesystem::current_path().string());
    // The start creates the key, but the sort order of 1 seen above is only a default in memory:
    // no "Sort" value is written until an end command stores the settings.
    EXPECT_NE(StoredSettings().find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brisquel\\Sarnaby\\Options]"),
              std::string::npos);
    EXPECT_EQ(StoredSettings().find("\"Sort\""), std::string::npos);
}

TEST_F(MainWindowTest, StoredSettingsChooseScopeBrowserAndDrives) {
    // Each value differs from what a first start shows: scope 2 is the actual drive instead of the
    // directory, browser 2 is the third entry, and that entry takes its folder from MCache and
    // lets the user edit it.
    StoreSettings("\"DefaultDir\"=dword:00000002\r\n\"Cache\"=dword:00000002\r\n"
                  "\"MCache\"=\"/my/cache\"\r\n\"Drives\"=\"D,\"");
    StartProgram();
    const MainWindow& w = Main();
    EXPECT_TRUE(w.currentDriveButton->isChecked());
    EXPECT_EQ(w.browserBox->currentIndex(), 2);
    EXPECT_EQ(w.cacheField->text(), "/my/cache");
    EXPECT_TRUE(w.cacheField->isEnabled());
    EXPECT_FALSE(w.cacheFolderButton->isHidden());
    EXPECT_EQ(w.selectedDrivesLabel->text(), "D,");
}

TEST_F(MainWindowTest, BrowserBoxFillsTheCacheFieldByItsRule) {
    // Both numbers lie outside the usual choices. EndCommandsStoreTheSettingsAndClose stores the
    // cache scope as 4, yet 5 checks the cache button too. The browser box has no entry 7, so
    // nothing is selected (-1), and the field then falls back to MCache and stays editable.
    StoreSettings("\"DefaultDir\"=dword:00000005\r\n\"Cache\"=dword:00000007\r\n"
                  "\"MCache\"=\"/my/cache\"");
    // Only Netscape gets a cache folder here, so choice 0 finds one and choice 1 ends with "Cache
    // not found".
    registry_.WriteFile(RegRoot::CurrentUser,
                        StoreFileText(StoreSection("HKEY_CURRENT_USER",
                                                   "SOFTWARE\\Netscape\\Netscape Navigator\\Cache",
                                                   "\"Cache Dir\"=\"/home/n/cache\"\r\n")));
    StartProgram();
    MainWindow& w = Main();
    EXPECT_TRUE(w.cacheButton->isChecked());
    EXPECT_EQ(w.browserBox->currentIndex(), -1);
    EXPECT_EQ(w.cacheField->text(), "/my/cache");
    EXPECT_TRUE(w.cacheField->isEnabled());

    struct Case {
        int Choice;
        const char* Field;
        bool Enabled;
    };
    const Case cases[] = {
        {0, "/home/n/cache", false}, {1, "Cache not found", false}, {2, "/my/cache", true}};
    // The box starts at -1, so even choice 0 is a change. Had it stood at 0 already,
    // setCurrentIndex(0) would emit no signal and the field would not be filled again.
    for (const Case& c : cases) {
        w.browserBox->setCurrentIndex(c.Choice);
        EXPECT_EQ(w.cacheField->text(), c.Field) << c.Choice;
        EXPECT_EQ(w.cacheField->isEnabled(), c.Enabled) << c.Choice;
        EXPECT_EQ(w.cacheFolderButton->isHidden(), !c.Enabled) << c.Choice;
    }
}

TEST_F(MainWindowTest, EndCommandsStoreTheSettingsAndClose) {
    // Three ways to end with storing: Escape in the directory list, the End button and the menu
    // command. Each is paired with another scope button and the number stored for it, so a value
    // left from the round before cannot satisfy the check.
    const std::pair<const char*, std::function<void(MainWindow&)>> ends[] = {
        {"00000001",
         [](MainWindow& w) {
             w.allDrivesButton->setChecked(true);
             QTest::keyClick(w.directoryList, Qt::Key_Escape);
         }},
        {"00000002",
         [](MainWindow& w) {
             w.currentDriveButton->setChecked(true);
             w.stopOrEndButton->click();
         }},
        {"00000004",
         [](MainWindow& w) {
             w.cacheButton->setChecked(true);
             w.endAction->trigger();
         }},
    };
    for (const auto& [scope, end] : ends) {
        StartProgram();
        Main().browserBox->setCurrentIndex(1);
        end(Main());
        EXPECT_FALSE(Main().isVisible());
        const std::string stored = StoredSettings();
        EXPECT_NE(stored.find("\"DefaultDir\"=dword:" + std::string(scope)), std::string::npos)
            << stored;
        EXPECT_NE(stored.find("\"Cache\"=dword:00000001"), std::string::npos);
        EXPECT_NE(stored.find("\"Sort\"=dword:00000001"), std::string::npos);
        EXPECT_NE(stored.find("\"Fields\"=\"111\""), std::string::npos);
        EXPECT_NE(stored.find("\"Drives\"=\"C,D,E,\""), std::string::npos);
        // The cache field shows "Cache not found" for this browser, but that text is a message and
        // must not be stored as a folder.
        EXPECT_NE(stored.find("\"MCache\"=\"\""), std::string::npos);
    }
}

TEST_F(MainWindowTest, TheCacheFieldKeepsTheBytesOfAFolderNameOutsideTheLocaleEncoding) {
    // The byte E9 alone is not valid UTF-8, so decoding it to a QString and encoding it again as
    // UTF-8 would not give it back. The window therefore has to return the stored bytes as long as
    // the field is untouched.
    StoreSettings("\"DefaultDir\"=dword:00000004\r\n\"Cache\"=dword:00000002\r\n"
                  "\"MCache\"=\"/tmp/caf\xe9\"");
    StartProgram();
    MainWindow& w = Main();
    EXPECT_EQ(w.CurrentScopeChoice().CachePath, "/tmp/caf\xe9");
    // Once the field is changed, its text counts and the stored bytes must no longer be returned.
    w.cacheField->setText("/typed/by/hand");
    EXPECT_EQ(w.CurrentScopeChoice().CachePath, "/typed/by/hand");
}

TEST_F(MainWindowTest, WithNoScopeButtonCheckedTheEndCommandStoresTheDrivesScope) {
    StartProgram();
    MainWindow& w = Main();
    for (QRadioButton* button :
         {w.allDrivesButton, w.currentDriveButton, w.currentDirectoryButton, w.cacheButton}) {
        // Qt refuses to uncheck the checked button of an auto-exclusive group, so the exclusivity
        // has to go first. Without it the actual directory, checked by default, would stay
        // checked.
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    w.endAction->trigger();
    EXPECT_NE(StoredSettings().find("\"DefaultDir\"=dword:00000001"), std::string::npos);
}

// The settings return what failed; the window reports each once, in the order of reading and of
// writing, with the setting's code.
TEST_F(MainWindowTest, SettingsThatCannotBeReadOrStoredAreReportedOnceEachInTheirOrder) {
    // Turns the boxes without an object name into pairs of title and lines, then empties the
    // record, so that each call returns only what came since the last one.
    const auto reports = [this] {
        std::vector<std::pair<QString, QStringList>> seen;
        for (const SeenModal& modal : modals_.SeenNamed("")) {
            seen.emplace_back(modal.Title, modal.Lines);
        }
        modals_.Seen.clear();
        return seen;
    };
    // The "x" is no valid column flag, which gives exactly one report at the start.
    StoreSettings("\"Fields\"=\"1x1\"");
    StartProgram();
    EXPECT_EQ(reports(),
              (std::vector<std::pair<QString, QStringList>>{{"Error 30", QStringList{"Error "}}}));

    // Storing has to pass through Rename, so a failing Rename with EROFS makes each setting fail
    // as on a read-only disk.
    Fs().Rename = [](const char*, const char*) {
        errno = EROFS;
        return -1;
    };
    Main().endAction->trigger();
    // Comes before the comparison, so that the replaced call is gone whatever the checks find.
    RestoreFileSystemCalls();
    std::vector<std::pair<QString, QStringList>> refused;
    // The codes stand in the order of writing, not of their numbers. Comparing the whole list
    // shows that a setting that fails does not keep the later ones from being tried, and that none
    // is reported twice.
    for (const char* code : {"31b", "35b", "33b", "57b", "62b", "69b", "64b", "66b", "72b", "41b",
                             "37b", "39b", "47b", "81b", "83b"}) {
        refused.emplace_back(QStringLiteral("Error ") + code, QStringList{"Write error registry"});
    }
    EXPECT_EQ(reports(), refused);
}

TEST_F(MainWindowTest, CloseBoxEndsWithoutStoringAnything) {
    StartProgram();
    // Changes the scope first, so there is something that the close box could have stored.
    Main().allDrivesButton->setChecked(true);
    EXPECT_TRUE(Main().close());
    EXPECT_FALSE(Main().isVisible());
    EXPECT_EQ(StoredSettings().find("\"DefaultDir\""), std::string::npos);
}

TEST_F(MainWindowTest, AnyNumberOfParametersIsABatch) {
    const std::vector<std::string> params(12, "/nothing");
    const DesktopProgram program(params);
    EXPECT_TRUE(program.mainWindow().BatchDue());
    EXPECT_TRUE(modals_.Seen.empty());
}

TEST_F(MainWindowTest, ChoosingADirectoryOrADriveResetsTheFoundCount) {
    StartProgram();
    MainWindow& w = Main();
    const std::function<void()> choices[] = {
        [&] { w.directoryList->OpenDirectory(tree_.Path("c")); },
        [&] { w.driveBox->ChooseDrive('D'); },
    };
    for (const auto& choose : choices) {
        // Both texts are filled again before each choice, so each choice has to clear them itself.
        w.ShowFoundCount(7);
        w.ShowWalkedDirectory("/web");
        choose();
        EXPECT_EQ(w.foundCountLabel->text(), "0");
        EXPECT_EQ(w.searchPathLabel->text(), "");
    }
    // The drive was chosen last: in the test tree, drive D is the directory "d", and choosing it
    // moves the list there.
    EXPECT_EQ(w.directoryList->Directory(), tree_.Path("d"));
}

TEST_F(MainWindowTest, ScopeLabelsCheckTheirButtons) {
    StartProgram();
    MainWindow& w = Main();
    // The drive label comes first because the directory button is checked at the start. In the
    // other order, the directory check would pass even if its label did nothing.
    QTest::mouseClick(w.currentDriveLabel, Qt::LeftButton);
    EXPECT_TRUE(w.currentDriveButton->isChecked());
    QTest::mouseClick(w.currentDirectoryLabel, Qt::LeftButton);
    EXPECT_TRUE(w.currentDirectoryButton->isChecked());
}

} // namespace
