#include "desktop/widgets/ClickLabel.h"
#include "desktop/widgets/DirectoryControls.h"
#include "scan/WalkCursor.h"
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

namespace {

using MainWindowTest = GuiTest;

TEST_F(MainWindowTest, StartReplacesEveryStoredCaptionButTheFixedOnes) {
    StartProgram();
    const MainWindow& w = Main();
    const std::pair<QString, const char*> captions[] = {
        {w.windowTitle(), "Sarnaby"},
        {w.lblSearchCriteria->text(), "Search:"},
        {w.txtSearchSpec->text(), "*.HTM"},
        {w.lblSearchFound->text(), "Found files"},
        {w.lblSearchCount->text(), "0"},
        {w.Frame1->title(), "Directory"},
        {w.optAllDrives->text(), "Drives"},
        {w.optActDrive->text(), ""},
        {w.lblActDrive->text(), "Actual drive"},
        {w.optActDir->text(), ""},
        {w.lblActDir->text(), "Actual directory"},
        {w.optNetCacheDir->text(), "Cache"},
        {w.cmdSelectCache->text(), "C&ache..."},
        {w.lblSearchTitle->text(), "Search:"},
        {w.lblSearchPath->text(), ""},
        {w.cmdSearch->text(), "&Start"},
        {w.cmdStartBrowse->text(), "Start &Browser"},
        {w.cmdSearchExit->text(), "&End"},
        {w.mSetup->title(), "Se&ttings"},
        {w.mOptions->text(), "&Options..."},
        {w.mDrive->text(), "Drives..."},
        {w.mRemove->text(), "&Remove index pages\u2026"},
        {w.mExit->text(), "End"},
        {w.mHelp->title(), "&Help"},
        {w.mContent->text(), "&Content"},
        {w.mAbout->text(), "Sarnaby Info"},
        {w.cboBrowser->itemText(0), "Netscape Navigator 3"},
        {w.cboBrowser->itemText(1), "Microsoft Internet Explorer"},
        {w.cboBrowser->itemText(2), "Search Cache manual"},
    };
    for (const auto& [shown, expected] : captions) {
        EXPECT_EQ(shown, expected);
    }
    EXPECT_TRUE(w.mRuler1->isSeparator());
    EXPECT_TRUE(w.mRuler2->isSeparator());
    EXPECT_FALSE(w.txtSearchSpec->isEnabled());
    EXPECT_TRUE(modals_.Seen.empty());
}

TEST_F(MainWindowTest, FirstStartShowsTheDefaultsAndCreatesTheSettingsKey) {
    StartProgram();
    const MainWindow& w = Main();
    EXPECT_TRUE(w.optActDir->isChecked());
    EXPECT_EQ(w.cboBrowser->currentText(), "Netscape Navigator 3");
    EXPECT_EQ(w.lblAllDrives->text(), "C,D,E,");
    EXPECT_EQ(w.txtCachePath->text(), "Cache not found");
    EXPECT_FALSE(w.txtCachePath->isEnabled());
    EXPECT_TRUE(w.cmdSelectCache->isHidden());
    EXPECT_EQ(CurrentSettings().SortOrder, 1);
    EXPECT_EQ(w.dirSelectList->Directory(), std::filesystem::current_path().string());
    EXPECT_NE(StoredSettings().find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brisquel\\Sarnaby\\Options]"),
              std::string::npos);
    EXPECT_EQ(StoredSettings().find("\"Sort\""), std::string::npos);
}

TEST_F(MainWindowTest, StoredSettingsChooseScopeBrowserAndDrives) {
    StoreSettings("\"DefaultDir\"=dword:00000002\r\n\"Cache\"=dword:00000002\r\n"
                  "\"MCache\"=\"/my/cache\"\r\n\"Drives\"=\"D,\"");
    StartProgram();
    const MainWindow& w = Main();
    EXPECT_TRUE(w.optActDrive->isChecked());
    EXPECT_EQ(w.cboBrowser->currentIndex(), 2);
    EXPECT_EQ(w.txtCachePath->text(), "/my/cache");
    EXPECT_TRUE(w.txtCachePath->isEnabled());
    EXPECT_FALSE(w.cmdSelectCache->isHidden());
    EXPECT_EQ(w.lblAllDrives->text(), "D,");
}

TEST_F(MainWindowTest, BrowserBoxFillsTheCacheFieldByItsRule) {
    StoreSettings("\"DefaultDir\"=dword:00000005\r\n\"Cache\"=dword:00000007\r\n"
                  "\"MCache\"=\"/my/cache\"");
    registry_.WriteFile(RegRoot::CurrentUser,
                        StoreFileText(StoreSection("HKEY_CURRENT_USER",
                                                   "SOFTWARE\\Netscape\\Netscape Navigator\\Cache",
                                                   "\"Cache Dir\"=\"/home/n/cache\"\r\n")));
    StartProgram();
    MainWindow& w = Main();
    EXPECT_TRUE(w.optNetCacheDir->isChecked());
    EXPECT_EQ(w.cboBrowser->currentIndex(), -1);
    EXPECT_EQ(w.txtCachePath->text(), "/my/cache");
    EXPECT_TRUE(w.txtCachePath->isEnabled());

    struct Case {
        int Choice;
        const char* Field;
        bool Enabled;
    };
    const Case cases[] = {
        {0, "/home/n/cache", false}, {1, "Cache not found", false}, {2, "/my/cache", true}};
    for (const Case& c : cases) {
        w.cboBrowser->setCurrentIndex(c.Choice);
        EXPECT_EQ(w.txtCachePath->text(), c.Field) << c.Choice;
        EXPECT_EQ(w.txtCachePath->isEnabled(), c.Enabled) << c.Choice;
        EXPECT_EQ(w.cmdSelectCache->isHidden(), !c.Enabled) << c.Choice;
    }
}

TEST_F(MainWindowTest, EndCommandsStoreTheSettingsAndClose) {
    const std::pair<const char*, std::function<void(MainWindow&)>> ends[] = {
        {"00000001",
         [](MainWindow& w) {
             w.optAllDrives->setChecked(true);
             QTest::keyClick(w.dirSelectList, Qt::Key_Escape);
         }},
        {"00000002",
         [](MainWindow& w) {
             w.optActDrive->setChecked(true);
             w.cmdSearchExit->click();
         }},
        {"00000004",
         [](MainWindow& w) {
             w.optNetCacheDir->setChecked(true);
             w.mExit->trigger();
         }},
    };
    for (const auto& [scope, end] : ends) {
        StartProgram();
        Main().cboBrowser->setCurrentIndex(1);
        end(Main());
        EXPECT_FALSE(Main().isVisible());
        const std::string stored = StoredSettings();
        EXPECT_NE(stored.find("\"DefaultDir\"=dword:" + std::string(scope)), std::string::npos)
            << stored;
        EXPECT_NE(stored.find("\"Cache\"=dword:00000001"), std::string::npos);
        EXPECT_NE(stored.find("\"Sort\"=dword:00000001"), std::string::npos);
        EXPECT_NE(stored.find("\"Fields\"=\"111\""), std::string::npos);
        EXPECT_NE(stored.find("\"Drives\"=\"C,D,E,\""), std::string::npos);
        EXPECT_NE(stored.find("\"MCache\"=\"\""), std::string::npos);
    }
}

TEST_F(MainWindowTest, TheCacheFieldKeepsTheBytesOfAFolderNameOutsideTheLocaleEncoding) {
    StoreSettings("\"DefaultDir\"=dword:00000004\r\n\"Cache\"=dword:00000002\r\n"
                  "\"MCache\"=\"/tmp/caf\xe9\"");
    StartProgram();
    MainWindow& w = Main();
    EXPECT_EQ(w.CurrentScopeChoice().CachePath, "/tmp/caf\xe9");
    w.txtCachePath->setText("/typed/by/hand");
    EXPECT_EQ(w.CurrentScopeChoice().CachePath, "/typed/by/hand");
}

TEST_F(MainWindowTest, WithNoScopeButtonCheckedTheEndCommandStoresTheDrivesScope) {
    StartProgram();
    MainWindow& w = Main();
    for (QRadioButton* button : {w.optAllDrives, w.optActDrive, w.optActDir, w.optNetCacheDir}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    w.mExit->trigger();
    EXPECT_NE(StoredSettings().find("\"DefaultDir\"=dword:00000001"), std::string::npos);
}

TEST_F(MainWindowTest, CloseBoxEndsWithoutStoringAnything) {
    StartProgram();
    Main().optAllDrives->setChecked(true);
    EXPECT_TRUE(Main().close());
    EXPECT_FALSE(Main().isVisible());
    EXPECT_EQ(StoredSettings().find("\"DefaultDir\""), std::string::npos);
}

TEST_F(MainWindowTest, TenParametersAreTakenAndAnEleventhIsAFailedStart) {
    std::vector<std::string> params(10, "/nothing");
    {
        const DesktopProgram program(params);
        EXPECT_TRUE(program.mainWindow().BatchDue());
        EXPECT_TRUE(modals_.Seen.empty());
    }
    params.push_back("/eleventh");
    const DesktopProgram program(params);
    EXPECT_FALSE(program.mainWindow().BatchDue());
    ASSERT_EQ(modals_.Seen.size(), 1u);
    EXPECT_EQ(modals_.Seen[0].Title, "Error 51");
    EXPECT_EQ(modals_.Seen[0].Lines, QStringList({"Error "}));
}

TEST_F(MainWindowTest, ChoosingADirectoryOrADriveResetsTheFoundCount) {
    StartProgram();
    MainWindow& w = Main();
    const std::function<void()> choices[] = {
        [&] { w.dirSelectList->OpenDirectory(tree_.Path("c")); },
        [&] { w.drvSelectList->ChooseDrive('D'); },
    };
    for (const auto& choose : choices) {
        for (int page = 0; page < 7; ++page) {
            CountFoundPage();
        }
        w.ShowFoundCount(7);
        w.ShowSearchPath("/web");
        choose();
        EXPECT_EQ(FoundCount(), 0);
        EXPECT_EQ(w.lblSearchCount->text(), "0");
        EXPECT_EQ(w.lblSearchPath->text(), "");
    }
    EXPECT_EQ(w.dirSelectList->Directory(), tree_.Path("d"));
}

TEST_F(MainWindowTest, ScopeLabelsCheckTheirButtons) {
    StartProgram();
    MainWindow& w = Main();
    QTest::mouseClick(w.lblActDrive, Qt::LeftButton);
    EXPECT_TRUE(w.optActDrive->isChecked());
    QTest::mouseClick(w.lblActDir, Qt::LeftButton);
    EXPECT_TRUE(w.optActDir->isChecked());
}

} // namespace
