#include "settings/Settings.h"
#include "base/Messages.h"
#include "platform/FileSystem.h"
#include "settings/RegistryValues.h"
#include "support/RecordingFrontEnd.h"
#include "support/ScopedEnv.h"
#include "support/SettingsFile.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

namespace {

constexpr RegRoot LM = RegRoot::LocalMachine;

const std::string OptionsKey = "SOFTWARE\\Brisquel\\Sarnaby\\Options";

// A fresh store, a recorder for the reports, a known drive table and the in-memory settings
// as the program starts with them.
class SettingsTest : public ::testing::Test {
  protected:
    SettingsTest() {
        ResetSettings();
        SetIndexOptions(1, 1, 1, 1);
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const ErrorReport& report : frontEnd.Errors) {
            captions.push_back(report.Caption);
        }
        return captions;
    }

    void SaveAllSettings() {
        EXPECT_TRUE(WriteIndexFields(CurrentSettings().FieldFileName, CurrentSettings().FieldSize,
                                     CurrentSettings().FieldDate));
        EXPECT_TRUE(WriteManualCacheDir());
        EXPECT_TRUE(WriteSortOrder(CurrentSettings().SortOrder));
        EXPECT_TRUE(WriteDefaultScope(3));
        EXPECT_TRUE(WriteBrowserChoice(0));
        EXPECT_TRUE(WriteSelectedDrives(CurrentSettings().SelectedDrives));
        EXPECT_TRUE(WritePageCacheChoice(CurrentSettings().PageCache));
        EXPECT_TRUE(WriteLinks(CurrentSettings().Links));
        EXPECT_TRUE(WriteSearchPage(CurrentSettings().SearchPage));
        EXPECT_TRUE(WriteSearchText(CurrentSettings().SearchText));
        EXPECT_TRUE(WriteStyle(CurrentSettings().Style));
        EXPECT_TRUE(WriteStyleSheet());
    }

    TempRegistry registry;
    RecordingFrontEnd frontEnd;
    ScopedDriveSetting drives{"C=/;D=/data;E=/cd:cdrom;F=/net:remote;G=/usb:removable;"
                              "H=/ram:ramdisk"};
};

} // namespace

TEST_F(SettingsTest, FirstStartReadsTheDefaultsWithoutWritingAndTheEndStoresThem) {
    ReadStartupSettings();
    EXPECT_EQ(CurrentSettings().ManualCacheDir, "");
    EXPECT_EQ(CurrentSettings().AvailableDrives, "C,D,F,");
    EXPECT_EQ(CurrentSettings().SelectedDrives, "C,D,F,");
    EXPECT_EQ(CurrentSettings().SortOrder, 1);
    EXPECT_EQ(CurrentSettings().FieldFileName, 1);
    EXPECT_EQ(CurrentSettings().FieldSize, 1);
    EXPECT_EQ(CurrentSettings().FieldDate, 1);
    EXPECT_EQ(CurrentSettings().PageCache, 1);
    EXPECT_EQ(CurrentSettings().Links, AbsoluteLinks);
    EXPECT_EQ(CurrentSettings().SearchPage, 0);
    EXPECT_EQ(CurrentSettings().SearchText, 0);
    EXPECT_EQ(CurrentSettings().Style, ClassicStyle);
    EXPECT_EQ(CurrentSettings().StyleSheet, "");
    EXPECT_EQ(ReadDefaultScope(), 3);
    EXPECT_EQ(ReadBrowserChoice(), 0);
    EXPECT_FALSE(registry.FileExists(LM)) << "reading never writes";

    EnsureSettingsKey();
    EXPECT_TRUE(RegKeyExists(LM, SettingsKey));
    SaveAllSettings();
    EXPECT_TRUE(frontEnd.Errors.empty());
    EXPECT_EQ(registry.ReadFile(LM),
              StoreFileText(StoreSection("HKEY_LOCAL_MACHINE", "SOFTWARE", "") +
                            StoreSection("HKEY_LOCAL_MACHINE", "SOFTWARE\\Brisquel", "") +
                            StoreSection("HKEY_LOCAL_MACHINE", "SOFTWARE\\Brisquel\\Sarnaby", "") +
                            StoreSection("HKEY_LOCAL_MACHINE", OptionsKey,
                                         "\"Fields\"=\"111\"\r\n"
                                         "\"MCache\"=\"\"\r\n"
                                         "\"Sort\"=dword:00000001\r\n"
                                         "\"DefaultDir\"=dword:00000003\r\n"
                                         "\"Cache\"=dword:00000000\r\n"
                                         "\"Drives\"=\"C,D,F,\"\r\n"
                                         "\"PageCache\"=dword:00000001\r\n"
                                         "\"Links\"=dword:00000000\r\n"
                                         "\"SearchPage\"=dword:00000000\r\n"
                                         "\"SearchText\"=dword:00000000\r\n"
                                         "\"Style\"=dword:00000000\r\n"
                                         "\"StyleSheet\"=\"\"\r\n")));
}

TEST_F(SettingsTest, StoredSettingsComeBackAtTheNextStart) {
    EnsureSettingsKey();
    EXPECT_TRUE(WriteIndexFields(1, 0, 7));
    SetManualCacheDir("/home/u/my \"cache\"");
    EXPECT_TRUE(WriteManualCacheDir());
    EXPECT_TRUE(WriteSortOrder(4));
    EXPECT_TRUE(WriteDefaultScope(5));
    EXPECT_TRUE(WriteBrowserChoice(-1));
    EXPECT_TRUE(WriteSelectedDrives("D,"));
    EXPECT_TRUE(WritePageCacheChoice(0));
    EXPECT_TRUE(WriteLinks(RelativeLinks));
    EXPECT_TRUE(WriteSearchPage(1));
    EXPECT_TRUE(WriteSearchText(1));
    EXPECT_TRUE(WriteStyle(ModernStyle));
    // The style sheet is chosen in the settings file alone; the program writes back what it read.
    ASSERT_TRUE(WriteRegStr(LM, OptionsKey, "StyleSheet", "/home/u/own.css"));

    SetManualCacheDir("");
    ReadStartupSettings();
    EXPECT_EQ(CurrentSettings().ManualCacheDir, "/home/u/my \"cache\"");
    EXPECT_EQ(CurrentSettings().SelectedDrives, "D,") << "a chosen selection is kept";
    EXPECT_EQ(CurrentSettings().AvailableDrives, "C,D,F,");
    EXPECT_EQ(CurrentSettings().SortOrder, 4);
    EXPECT_EQ(CurrentSettings().FieldFileName, 1);
    EXPECT_EQ(CurrentSettings().FieldSize, 0);
    EXPECT_EQ(CurrentSettings().FieldDate, 7);
    EXPECT_EQ(CurrentSettings().Links, RelativeLinks);
    EXPECT_EQ(CurrentSettings().SearchPage, 1);
    EXPECT_EQ(CurrentSettings().SearchText, 1);
    EXPECT_EQ(CurrentSettings().Style, ModernStyle);
    EXPECT_EQ(CurrentSettings().StyleSheet, "/home/u/own.css");
    EXPECT_EQ(ReadDefaultScope(), 5);
    EXPECT_EQ(ReadBrowserChoice(), -1);
    EXPECT_EQ(CurrentSettings().PageCache, 0);
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(SettingsTest, TheStyleSheetIsWrittenBackAsItWasRead) {
    EnsureSettingsKey();
    ASSERT_TRUE(WriteRegStr(LM, OptionsKey, "StyleSheet", "/home/u/own.css"));
    ReadStartupSettings();
    ASSERT_TRUE(WriteRegStr(LM, OptionsKey, "StyleSheet", "/elsewhere.css"));
    EXPECT_TRUE(WriteStyleSheet());
    std::string stored;
    ASSERT_TRUE(ReadRegStr(LM, OptionsKey, "StyleSheet", stored));
    EXPECT_EQ(stored, "/home/u/own.css");
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(SettingsTest, FieldsAreConvertedDigitByDigit) {
    const struct {
        const char* line; // the "Fields" line of the store, or nothing
        int32_t fileName, size, date;
        bool result;
    } cases[] = {
        {"\"Fields\"=\"107\"\r\n", 1, 0, 7, true},
        {"\"Fields\"=\"0001\"\r\n", 0, 0, 0, true},
        {"\"Fields\"=\"10\"\r\n", 1, 0, 9, false},
        {"\"Fields\"=\"1x1\"\r\n", 1, 9, 9, false},
        {"\"Fields\"=\" 11\"\r\n", 9, 9, 9, false},
        {"\"Fields\"=\"\"\r\n", 1, 1, 1, true},
        {"\"Fields\"=dword:0000006f\r\n", 1, 1, 1, true},
        {"", 1, 1, 1, true},
    };
    for (const auto& c : cases) {
        registry.WriteFile(LM, SettingsFileText(c.line));
        frontEnd.Errors.clear();
        int32_t fileName = 9, size = 9, date = 9;
        EXPECT_EQ(ReadIndexFields(fileName, size, date), c.result) << c.line;
        EXPECT_EQ(fileName, c.fileName) << c.line;
        EXPECT_EQ(size, c.size) << c.line;
        EXPECT_EQ(date, c.date) << c.line;
        EXPECT_EQ(Captions(),
                  c.result ? std::vector<std::string>{} : std::vector<std::string>{"Error 30"})
            << c.line;
        for (const ErrorReport& report : frontEnd.Errors) {
            EXPECT_EQ(report.Body, "Error ");
        }
    }
}

TEST_F(SettingsTest, AnIntegerSettingStoredAsTextTakesItsDefault) {
    registry.WriteFile(LM, SettingsFileText("\"Sort\"=\"2\"\r\n"
                                            "\"DefaultDir\"=\"1\"\r\n"
                                            "\"Cache\"=hex(2):32,00\r\n"
                                            "\"MCache\"=dword:00000001\r\n"));
    EXPECT_EQ(ReadSortOrder(), 1);
    EXPECT_EQ(ReadDefaultScope(), 3);
    EXPECT_EQ(ReadBrowserChoice(), 0);
    EXPECT_EQ(ReadManualCacheDir(), "");
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(SettingsTest, RefusedWritesGiveOneReportEachInTheWritingOrder) {
    const std::string blocker = registry.Tree().WriteFile("a-file", "");
    const struct {
        const char* why;
        bool ensureKey;
        const char* storeDir; // nullptr: the test's store
        bool failRename;
    } cases[] = {
        {"no settings key", false, nullptr, false},
        {"store directory cannot be created", true, "a-file/registry", false},
        {"store file cannot be replaced", true, nullptr, true},
    };
    for (const auto& c : cases) {
        std::optional<ScopedEnv> dir;
        if (c.storeDir != nullptr) {
            dir.emplace("SARNABY_REGISTRY_DIR", registry.Tree().Path(c.storeDir).c_str());
        }
        if (c.ensureKey) {
            EnsureSettingsKey();
        }
        if (c.failRename) {
            Fs().Rename = [](const char*, const char*) {
                errno = EROFS;
                return -1;
            };
        }
        frontEnd.Errors.clear();
        SaveAllSettings();
        RestoreFileSystemCalls();
        EXPECT_EQ(Captions(),
                  (std::vector<std::string>{"Error 31b", "Error 35b", "Error 33b", "Error 41b",
                                            "Error 37b", "Error 39b", "Error 47b", "Error 57b",
                                            "Error 62b", "Error 69b", "Error 64b", "Error 66b"}))
            << c.why;
        for (const ErrorReport& report : frontEnd.Errors) {
            EXPECT_EQ(report.Body, "Write error registry") << c.why;
        }
    }
}

TEST_F(SettingsTest, ACacheFolderTooLongForTheStoreIsRefusedAndTheOldOneKept) {
    EnsureSettingsKey();
    SetManualCacheDir("/" + std::string(254, 'a'));
    EXPECT_TRUE(WriteManualCacheDir());
    SetManualCacheDir(CurrentSettings().ManualCacheDir + "b");
    EXPECT_TRUE(WriteManualCacheDir());
    EXPECT_EQ(Captions(), std::vector<std::string>{"Error 35b"});
    EXPECT_EQ(ReadManualCacheDir(), "/" + std::string(254, 'a'));
}

TEST_F(SettingsTest, AvailableDrivesAreTheFixedAndNetworkDrivesInLetterOrder) {
    SetSelectedDrives("F,");
    EXPECT_EQ(BuildAvailableDrives(), "F,");
    EXPECT_EQ(CurrentSettings().AvailableDrives, "C,D,F,");
    SetSelectedDrives("");
    EXPECT_EQ(BuildAvailableDrives(), "C,D,F,");
    EXPECT_EQ(CurrentSettings().SelectedDrives, "C,D,F,");

    ScopedDriveSetting other("Z=/z:remote;B=/b;A=/a:removable");
    EXPECT_EQ(BuildAvailableDrives(), "C,D,F,") << "a selection is not replaced";
    EXPECT_EQ(CurrentSettings().AvailableDrives, "B,Z,");
}
