#include "settings/Settings.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "platform/DriveTable.h"
#include "settings/RegistryValues.h"

#include <exception>
#include <iterator>
#include <optional>
#include <utility>
#include <variant>

namespace sarnaby::settings {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::Expected, base::Fail, base::Failure, base::GetMsg, base::SettingsKey, base::WithFailure;
using platform::DriveType;

namespace {

IndexSettings Settings;

constexpr RegRoot Store = RegRoot::LocalMachine;

WithFailure<int32_t> ReadSettingInt(const char* Name, int32_t Default, const char* Code) {
    return ReadGuardedInt(Store, SettingsKey, Name, Default, Code);
}

WithFailure<std::string> ReadSettingText(const char* Name, const char* Code) {
    return ReadGuardedText(Store, SettingsKey, Name, Code);
}

// "Fields" into the field flags, digit by digit: the flags before a bad or missing digit take
// their new values, the others keep theirs. No "Fields" text shows every column.
std::optional<Failure> ReadIndexFields() {
    const WithFailure<std::optional<std::string>> stored =
        GuardedRead(ErrorCode::ReadFields, std::optional<std::string>(), [] {
            std::string fields;
            return ReadRegStr(Store, SettingsKey, "Fields", fields) ? std::optional(fields)
                                                                    : std::nullopt;
        });
    if (stored.Failed) {
        return stored.Failed;
    }
    if (!stored.Value) {
        Settings.FieldFileName = Settings.FieldSize = Settings.FieldDate = 1;
        return std::nullopt;
    }
    const std::string& fields = *stored.Value;
    int32_t* const flags[] = {&Settings.FieldFileName, &Settings.FieldSize, &Settings.FieldDate};
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        if (i >= fields.size() || fields[i] < '0' || fields[i] > '9') {
            return SettingFailure(ErrorCode::ReadFields);
        }
        *flags[i] = fields[i] - '0';
    }
    return std::nullopt;
}

// "PageCache"; never a failure, since the page cache is optional.
int32_t ReadPageCacheChoice() {
    int32_t value = 1;
    try {
        return ReadRegInt(Store, SettingsKey, "PageCache", value) ? value : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

// One value of the settings file as it is stored: its name, the code of its write, its value.
struct StoredValue {
    const char* Name;
    const char* Code;
    std::variant<int32_t, std::string, std::vector<std::string>> Value;
};

// Every value StoreSettings writes, in the order the settings file has always been written in.
std::vector<StoredValue> StoredValues(const WindowChoices& Choices) {
    return {
        {"Fields", ErrorCode::WriteFields,
         std::to_string(Settings.FieldFileName) + std::to_string(Settings.FieldSize) +
             std::to_string(Settings.FieldDate)},
        {"MCache", ErrorCode::WriteManualCache, Settings.ManualCacheDir},
        {"Sort", ErrorCode::WriteSort, Settings.SortOrder},
        {"Links", ErrorCode::WriteLinks, Settings.Links},
        {"SearchPage", ErrorCode::WriteSearchPage, Settings.SearchPage},
        {"SearchText", ErrorCode::WriteSearchText, Settings.SearchText},
        {"Style", ErrorCode::WriteStyle, Settings.Style},
        {"StyleSheet", ErrorCode::WriteStyleSheet, Settings.StyleSheet},
        {"OutputDir", ErrorCode::WriteOutputDir, Settings.OutputDir},
        {"DefaultDir", ErrorCode::WriteDefaultScope, Choices.DefaultScope},
        {"Cache", ErrorCode::WriteBrowser, Choices.BrowserChoice},
        {"Drives", ErrorCode::WriteDrives, Settings.SelectedDrives},
        {"PageCache", ErrorCode::WritePageCache, Settings.PageCache},
        {"Exclude", ErrorCode::WriteExclude, Settings.Exclude},
        {"Watch", ErrorCode::WriteWatch, Choices.Watch},
    };
}

bool WriteSettingValue(const std::string& Name, int32_t Value) {
    return WriteRegInt(Store, SettingsKey, Name, Value);
}

bool WriteSettingValue(const std::string& Name, const std::string& Value) {
    return WriteRegStr(Store, SettingsKey, Name, Value);
}

bool WriteSettingValue(const std::string& Name, const std::vector<std::string>& Value) {
    return WriteRegStrings(Store, SettingsKey, Name, Value);
}

// A write the store refused fails with the code and "b"; an unforeseen failure with the code.
std::optional<Failure> WriteStoredValue(const StoredValue& Stored) {
    try {
        const bool written = std::visit(
            [&Stored](const auto& Value) { return WriteSettingValue(Stored.Name, Value); },
            Stored.Value);
        if (!written) {
            return Failure{.Code = std::string(Stored.Code) + "b",
                           .Text = GetMsg(Msg::RegistryWriteError)};
        }
        return std::nullopt;
    } catch (const std::exception&) {
        return SettingFailure(Stored.Code);
    }
}

// Takes Read's value into Into and keeps its failure, if any, in Failures.
template <typename T> void Take(WithFailure<T> Read, T& Into, std::vector<Failure>& Failures) {
    Into = std::move(Read.Value);
    if (Read.Failed) {
        Failures.push_back(std::move(*Read.Failed));
    }
}

} // namespace

const IndexSettings& CurrentSettings() {
    // The reference is to the live copy, so later Set calls show through it. Copy the struct to
    // keep a fixed state.
    return Settings;
}

void SetIndexOptions(int32_t SortOrder, int32_t FieldFileName, int32_t FieldSize,
                     int32_t FieldDate) {
    Settings.SortOrder = SortOrder;
    Settings.FieldFileName = FieldFileName;
    Settings.FieldSize = FieldSize;
    Settings.FieldDate = FieldDate;
}

void SetSelectedDrives(const std::string& Drives) {
    Settings.SelectedDrives = Drives;
}

void SetManualCacheDir(const std::string& Dir) {
    Settings.ManualCacheDir = Dir;
}

void SetPageCacheChoice(int32_t PageCache) {
    Settings.PageCache = PageCache;
}

void SetLinks(int32_t Links) {
    Settings.Links = Links;
}

void SetSearchPage(int32_t SearchPage) {
    Settings.SearchPage = SearchPage;
}

void SetSearchText(int32_t SearchText) {
    Settings.SearchText = SearchText;
}

void SetStyle(int32_t Style) {
    Settings.Style = Style;
}

void SetStyleSheet(const std::string& StyleSheet) {
    Settings.StyleSheet = StyleSheet;
}

void SetExclude(const std::vector<std::string>& Exclude) {
    Settings.Exclude = Exclude;
}

void SetOutputDir(const std::string& Dir) {
    Settings.OutputDir = Dir;
}

void ResetSettings() {
    // The column flags go back to 0 here, whereas ReadIndexFields gives 1 for them when nothing is
    // stored.
    Settings = {};
}

void EnsureSettingsKey() {
    // The result of creating the key is not passed on; if it fails, the next write is refused and
    // reports that with its own code.
    if (!RegKeyExists(RegRoot::LocalMachine, SettingsKey)) {
        CreateRegKey(RegRoot::LocalMachine, SettingsKey);
    }
}

WithFailure<int32_t> ReadBrowserChoice() {
    return ReadSettingInt("Cache", 0, ErrorCode::ReadBrowser);
}

WithFailure<int32_t> ReadDefaultScope() {
    return ReadSettingInt("DefaultDir", 3, ErrorCode::ReadDefaultScope);
}

WithFailure<int32_t> ReadWatchChoice() {
    return ReadSettingInt("Watch", 0, ErrorCode::ReadWatch);
}

WithFailure<std::vector<std::string>> ReadNoAskFolders() {
    return ReadGuardedTexts(Store, SettingsKey, "NoAskFolders", ErrorCode::ReadNoAskFolders);
}

std::optional<Failure> AddNoAskFolder(const std::string& Folder) {
    WithFailure<std::vector<std::string>> folders = ReadNoAskFolders();
    if (folders.Failed) {
        return folders.Failed;
    }
    folders.Value.push_back(Folder);
    return WriteStoredValue({"NoAskFolders", ErrorCode::WriteNoAskFolders, folders.Value});
}

std::vector<Failure> StoreSettings(const WindowChoices& Choices) {
    std::vector<Failure> failures;
    for (const StoredValue& stored : StoredValues(Choices)) {
        if (std::optional<Failure> failed = WriteStoredValue(stored)) {
            failures.push_back(std::move(*failed));
        }
    }
    return failures;
}

Expected<std::string> BuildAvailableDrives() {
    try {
        Settings.AvailableDrives.clear();
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const DriveType type = platform::GetDriveType(letter);
            if (type == DriveType::Fixed || type == DriveType::Remote) {
                Settings.AvailableDrives += letter;
                Settings.AvailableDrives += ',';
            }
        }
        if (Settings.SelectedDrives.empty()) {
            Settings.SelectedDrives = Settings.AvailableDrives;
        }
        return Settings.SelectedDrives;
    } catch (const std::exception&) {
        return Fail(SettingFailure(ErrorCode::AvailableDrives));
    }
}

std::vector<Failure> ReadStartupSettings() {
    std::vector<Failure> failures;
    Take(ReadSettingText("MCache", ErrorCode::ReadManualCache), Settings.ManualCacheDir, failures);
    Take(ReadSettingText("Drives", ErrorCode::ReadDrives), Settings.SelectedDrives, failures);
    if (Expected<std::string> drives = BuildAvailableDrives(); !drives) {
        failures.push_back(std::move(drives.error()));
    }
    Take(ReadSettingInt("Sort", 1, ErrorCode::ReadSort), Settings.SortOrder, failures);
    if (std::optional<Failure> fields = ReadIndexFields()) {
        failures.push_back(std::move(*fields));
    }
    Settings.PageCache = ReadPageCacheChoice();
    Take(ReadSettingInt("Links", AbsoluteLinks, ErrorCode::ReadLinks), Settings.Links, failures);
    Take(ReadSettingInt("SearchPage", 0, ErrorCode::ReadSearchPage), Settings.SearchPage, failures);
    Take(ReadSettingInt("SearchText", 0, ErrorCode::ReadSearchText), Settings.SearchText, failures);
    Take(ReadSettingInt("Style", ClassicStyle, ErrorCode::ReadStyle), Settings.Style, failures);
    Take(ReadSettingText("StyleSheet", ErrorCode::ReadStyleSheet), Settings.StyleSheet, failures);
    Take(ReadGuardedTexts(Store, SettingsKey, "Exclude", ErrorCode::ReadExclude), Settings.Exclude,
         failures);
    Take(ReadSettingText("OutputDir", ErrorCode::ReadOutputDir), Settings.OutputDir, failures);
    return failures;
}

} // namespace sarnaby::settings
