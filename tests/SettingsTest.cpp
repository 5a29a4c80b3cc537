/*
 * Checks how the settings travel between the values behind CurrentSettings() and the registry
 * store, a text file of sections and typed values. ReadStartupSettings fills memory from the
 * store, the setters change memory, and StoreSettings writes it back, which succeeds only after
 * EnsureSettingsKey has made the key. The default scope and browser choice are handed to
 * StoreSettings by the caller and read back through functions of their own. Failures return as
 * coded entries in a fixed order, while a recording front end shows that nothing was reported to
 * the user.
 */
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

using namespace sarnaby::settings;
using sarnaby::base::Failure, sarnaby::base::FailureText, sarnaby::base::SettingsKey;
using sarnaby::platform::Fs, sarnaby::platform::RestoreFileSystemCalls;
using sarnaby::test::RecordingFrontEnd, sarnaby::test::ScopedDriveSetting, sarnaby::test::ScopedEnv,
    sarnaby::test::SettingsFileText, sarnaby::test::StoreFileText, sarnaby::test::StoreSection,
    sarnaby::test::TempRegistry;

namespace {

constexpr RegRoot LM = RegRoot::LocalMachine;

const std::string OptionsKey = "SOFTWARE\\Brisquel\\Sarnaby\\Options";

// A fresh store, a recorder for the reports, a known drive table and the in-memory settings
// as the program starts with them.
class SettingsTest : public ::testing::Test {
  protected:
    // The settings are reached through free functions and outlive the fixture, so what an earlier
    // test set must be cleared here. The members are built before this body runs, so the temporary
    // store and the drive table are already in place.
    SettingsTest() {
        ResetSettings();
        SetIndexOptions(1, 1, 1, 1);
    }

    // Keeps the order of the failures, so comparing the result checks which writes failed and also
    // in what sequence.
    static std::vector<std::string> Codes(const std::vector<Failure>& Failures) {
        std::vector<std::string> codes;
        for (const Failure& failed : Failures) {
            codes.push_back(failed.Code);
        }
        return codes;
    }

    TempRegistry registry;
    RecordingFrontEnd frontEnd;
    // C and D name no kind and count as fixed drives, and F is a network drive. The cdrom, the
    // removable drive and the ramdisk are not offered, which is why the tests expect "C,D,F,".
    ScopedDriveSetting drives{"C=/;D=/data;E=/cd:cdrom;F=/net:remote;G=/usb:removable;"
                              "H=/ram:ramdisk"};
};

} // namespace

// The settings report nothing themselves: every failure comes back to the caller.
TEST_F(SettingsTest, FirstStartReadsTheDefaultsWithoutWritingAndTheEndStoresThem) {
    // With nothing stored, each setting takes its default, and the empty drive selection is filled
    // with all the available drives.
    EXPECT_TRUE(ReadStartupSettings().empty());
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
    EXPECT_TRUE(CurrentSettings().Exclude.empty());
    EXPECT_EQ(ReadDefaultScope().Value, 3);
    EXPECT_EQ(ReadBrowserChoice().Value, 0);
    EXPECT_EQ(ReadWatchChoice().Value, 0);
    EXPECT_TRUE(ReadNoAskFolders().Value.empty());
    EXPECT_FALSE(registry.FileExists(LM)) << "reading never writes";

    // StoreSettings does not create the key itself; without this call each of its writes is
    // refused.
    EnsureSettingsKey();
    EXPECT_TRUE(RegKeyExists(LM, SettingsKey));
    EXPECT_TRUE(StoreSettings({.DefaultScope = 3, .BrowserChoice = 0}).empty());
    EXPECT_TRUE(frontEnd.Errors.empty());
    // Comparing the whole file pins the order and type of each value as well as its content.
    // "Fields" joins the file name, size and date digits into "111", "DefaultDir" and "Cache" hold
    // the scope 3 and browser choice 0 passed in, and the empty exclude list is a multi-string of
    // just its closing zero.
    EXPECT_EQ(registry.ReadFile(LM),
              StoreFileText(StoreSection("HKEY_LOCAL_MACHINE", "SOFTWARE", "") +
                            StoreSection("HKEY_LOCAL_MACHINE", "SOFTWARE\\Brisquel", "") +
                            StoreSection("HKEY_LOCAL_MACHINE", "SOFTWARE\\Brisquel\\Sarnaby", "") +
                            StoreSection("HKEY_LOCAL_MACHINE", OptionsKey,
                                         "\"Fields\"=\"111\"\r\n"
                                         "\"MCache\"=\"\"\r\n"
                                         "\"Sort\"=dword:00000001\r\n"
                                         "\"Links\"=dword:00000000\r\n"
                                         "\"SearchPage\"=dword:00000000\r\n"
                                         "\"SearchText\"=dword:00000000\r\n"
                                         "\"Style\"=dword:00000000\r\n"
                                         "\"StyleSheet\"=\"\"\r\n"
                                         "\"OutputDir\"=\"\"\r\n"
                                         "\"DefaultDir\"=dword:00000003\r\n"
                                         "\"Cache\"=dword:00000000\r\n"
                                         "\"Drives\"=\"C,D,F,\"\r\n"
                                         "\"PageCache\"=dword:00000001\r\n"
                                         "\"Exclude\"=hex(7):00\r\n"
                                         "\"Watch\"=dword:00000000\r\n")));
}

TEST_F(SettingsTest, StoredSettingsComeBackAtTheNextStart) {
    EnsureSettingsKey();
    // Sort order 4 and the field digits 1, 0 and 7, none of the four a repeat of the defaults as a
    // whole. The 7 must come back as 7, so a field keeps its digit and is not reduced to on or
    // off.
    SetIndexOptions(4, 1, 0, 7);
    // The quotes inside the path would end the quoted value early if the store did not escape
    // them.
    SetManualCacheDir("/home/u/my \"cache\"");
    SetSelectedDrives("D,");
    SetPageCacheChoice(0);
    SetLinks(RelativeLinks);
    SetSearchPage(1);
    SetSearchText(1);
    SetStyle(ModernStyle);
    // The browser choice is stored as an unsigned dword, so -1 has to survive as ffffffff and be
    // read back as a negative number.
    EXPECT_TRUE(StoreSettings({.DefaultScope = 5, .BrowserChoice = -1}).empty());
    // The style sheet is chosen in the settings file alone; the program writes back what it read.
    ASSERT_TRUE(WriteRegStr(LM, OptionsKey, "StyleSheet", "/home/u/own.css"));

    // Drops the values in memory, so that those checked below can only have come from the store.
    ResetSettings();
    EXPECT_TRUE(ReadStartupSettings().empty());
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
    EXPECT_EQ(ReadDefaultScope().Value, 5);
    EXPECT_EQ(ReadBrowserChoice().Value, -1);
    EXPECT_EQ(CurrentSettings().PageCache, 0);
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(SettingsTest, TheStyleSheetIsWrittenBackAsItWasRead) {
    EnsureSettingsKey();
    ASSERT_TRUE(WriteRegStr(LM, OptionsKey, "StyleSheet", "/home/u/own.css"));
    EXPECT_TRUE(ReadStartupSettings().empty());
    // Changes the store behind the program's back after the read. StoreSettings then writes the
    // value in memory over it, so an edit made while the program runs is lost at the next store.
    ASSERT_TRUE(WriteRegStr(LM, OptionsKey, "StyleSheet", "/elsewhere.css"));
    EXPECT_TRUE(StoreSettings({}).empty());
    std::string stored;
    ASSERT_TRUE(ReadRegStr(LM, OptionsKey, "StyleSheet", stored));
    EXPECT_EQ(stored, "/home/u/own.css");
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(SettingsTest, FieldsAreConvertedDigitByDigit) {
    // Conversion goes from left to right and stops at the first character that is no digit, or at
    // the end of a short text. "1x1" sets the file name to 1 and leaves size and date alone,
    // though its last character is valid; "10" sets two fields and fails on the third. In "0001"
    // the fourth digit is ignored, giving 0, 0, 0. An empty text, a value of another type or a
    // missing one gives 1, 1, 1 without a failure.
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
        // No stored line holds a 9, so a field that is still 9 after the read was never assigned.
        SetIndexOptions(1, 9, 9, 9);
        const std::vector<Failure> failures = ReadStartupSettings();
        EXPECT_EQ(CurrentSettings().FieldFileName, c.fileName) << c.line;
        EXPECT_EQ(CurrentSettings().FieldSize, c.size) << c.line;
        EXPECT_EQ(CurrentSettings().FieldDate, c.date) << c.line;
        // A bad line gives a single failure, however many fields were left unconverted.
        EXPECT_EQ(Codes(failures),
                  c.result ? std::vector<std::string>{} : std::vector<std::string>{"30"})
            << c.line;
        for (const Failure& failed : failures) {
            EXPECT_EQ(FailureText(failed), "Error ");
        }
    }
    EXPECT_TRUE(frontEnd.Errors.empty()) << "returned, never reported";
}

TEST_F(SettingsTest, AnIntegerSettingStoredAsTextTakesItsDefault) {
    // The types are wrong in both directions: numbers stored as text, one of them as the
    // expandable string "2" in hex, and the cache folder, a text, stored as a number. Each counts
    // as not stored, not as a failed read.
    registry.WriteFile(LM, SettingsFileText("\"Sort\"=\"2\"\r\n"
                                            "\"DefaultDir\"=\"1\"\r\n"
                                            "\"Cache\"=hex(2):32,00\r\n"
                                            "\"MCache\"=dword:00000001\r\n"));
    // Starts from values other than the defaults, so that the checks below show that the read
    // replaced them.
    SetIndexOptions(3, 1, 1, 1);
    SetManualCacheDir("/old");
    EXPECT_TRUE(ReadStartupSettings().empty());
    EXPECT_EQ(CurrentSettings().SortOrder, 1);
    EXPECT_EQ(CurrentSettings().ManualCacheDir, "");
    EXPECT_EQ(ReadDefaultScope().Value, 3);
    EXPECT_FALSE(ReadDefaultScope().Failed);
    EXPECT_EQ(ReadBrowserChoice().Value, 0);
    EXPECT_FALSE(ReadBrowserChoice().Failed);
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(SettingsTest, RefusedWritesGiveOneFailureEachInTheWritingOrder) {
    // A plain file where the second case needs a directory: "a-file/registry" cannot be created
    // beneath it.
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
    // The order of the cases matters. The first needs a store without the settings key, and the
    // third creates that key in the same store.
    for (const auto& c : cases) {
        // Lives for one pass, so the third case writes to the test's own store again.
        std::optional<ScopedEnv> dir;
        if (c.storeDir != nullptr) {
            dir.emplace("SARNABY_REGISTRY_DIR", registry.Tree().Path(c.storeDir).c_str());
        }
        if (c.ensureKey) {
            EnsureSettingsKey();
        }
        // Comes after EnsureSettingsKey, which must still be able to write the key. The store file
        // is replaced by a rename, so refusing that call refuses the write.
        if (c.failRename) {
            Fs().Rename = [](const char*, const char*) {
                errno = EROFS;
                return -1;
            };
        }
        const std::vector<Failure> failures = StoreSettings({});
        // Put back within the pass, before the checks, so that nothing after the store runs with
        // the refusing rename.
        RestoreFileSystemCalls();
        // One code for each of the fifteen values, in the order they stand in the stored file: a
        // refused write does not keep the later ones from being tried. "35b", the second, belongs
        // to the cache folder, the second value.
        EXPECT_EQ(Codes(failures),
                  (std::vector<std::string>{"31b", "35b", "33b", "57b", "62b", "69b", "64b", "66b",
                                            "72b", "41b", "37b", "39b", "47b", "81b", "83b"}))
            << c.why;
        for (const Failure& failed : failures) {
            EXPECT_EQ(FailureText(failed), "Write error registry") << c.why;
        }
    }
    EXPECT_TRUE(frontEnd.Errors.empty()) << "returned, never reported";
}

TEST_F(SettingsTest, ACacheFolderTooLongForTheStoreIsRefusedAndTheOldOneKept) {
    EnsureSettingsKey();
    // The slash and 254 letters make 255 characters, the longest text the store takes here. The
    // "b" added below makes 256, and only that one value is refused.
    SetManualCacheDir("/" + std::string(254, 'a'));
    EXPECT_TRUE(StoreSettings({}).empty());
    SetManualCacheDir(CurrentSettings().ManualCacheDir + "b");
    EXPECT_EQ(Codes(StoreSettings({})), std::vector<std::string>{"35b"});
    // Replaces the refused 256 characters in memory with the 255 still in the store.
    ReadStartupSettings();
    EXPECT_EQ(CurrentSettings().ManualCacheDir, "/" + std::string(254, 'a'));
}

TEST_F(SettingsTest, AvailableDrivesAreTheFixedAndNetworkDrivesInLetterOrder) {
    // A selection that is not empty is returned as it stands, while the full list of drives is
    // still recorded in AvailableDrives.
    SetSelectedDrives("F,");
    EXPECT_EQ(BuildAvailableDrives().value(), "F,");
    EXPECT_EQ(CurrentSettings().AvailableDrives, "C,D,F,");
    // An empty selection stands for no choice yet, so the available drives become the selection.
    SetSelectedDrives("");
    EXPECT_EQ(BuildAvailableDrives().value(), "C,D,F,");
    EXPECT_EQ(CurrentSettings().SelectedDrives, "C,D,F,");

    // Z comes first in the table but last in the result, and the removable A is left out. The
    // selection stays "C,D,F," although this table has none of those drives.
    ScopedDriveSetting other("Z=/z:remote;B=/b;A=/a:removable");
    EXPECT_EQ(BuildAvailableDrives().value(), "C,D,F,") << "a selection is not replaced";
    EXPECT_EQ(CurrentSettings().AvailableDrives, "B,Z,");
}

// The names left out are a list, stored with the others; a folder not to be asked about again
// is written at once, beside what the store holds.
TEST_F(SettingsTest, TheListsOfTheWindowAreStoredAsListsAndANoAskFolderAtOnce) {
    EnsureSettingsKey();
    // The blank and the asterisk show that a name comes back whole, neither split nor expanded.
    SetExclude({"target", "node modules", "*.tmp"});
    EXPECT_TRUE(StoreSettings({}).empty());
    ResetSettings();
    EXPECT_TRUE(ReadStartupSettings().empty());
    EXPECT_EQ(CurrentSettings().Exclude,
              (std::vector<std::string>{"target", "node modules", "*.tmp"}));

    // No value means that the write succeeded. The second call adds its folder behind the first
    // and does not replace it.
    EXPECT_FALSE(AddNoAskFolder("/home/me").has_value());
    EXPECT_FALSE(AddNoAskFolder("/srv/a b").has_value());
    EXPECT_EQ(ReadNoAskFolders().Value, (std::vector<std::string>{"/home/me", "/srv/a b"}));
    // Looks into the file itself, since AddNoAskFolder has to write without a StoreSettings call.
    EXPECT_NE(registry.ReadFile(LM).find("\"NoAskFolders\"=hex(7):"), std::string::npos);
    EXPECT_EQ(CurrentSettings().Exclude.size(), 3u) << "the write touched nothing else";
}

TEST_F(SettingsTest, ANoAskFolderTheStoreRefusesIsItsWriteFailure) {
    // No settings key yet: the store refuses the write.
    const std::optional<Failure> failed = AddNoAskFolder("/home/me");
    // Stops the test here if there is no failure, because the next line dereferences it.
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->Code, "85b");
    EXPECT_TRUE(ReadNoAskFolders().Value.empty());
}
