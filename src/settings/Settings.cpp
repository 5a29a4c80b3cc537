#include "settings/Settings.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "platform/DriveTable.h"
#include "settings/RegistryValues.h"

#include <exception>
#include <iterator>

namespace {

IndexSettings Settings;

// Writes one setting. A write the store refused is reported with Code + "b" and counts as
// done; an unexpected failure is reported with Code and answers false.
template <typename Write> bool WriteSetting(const char* Code, Write write) {
    try {
        if (!write()) {
            ShowError(std::string(Code) + "b", GetMsg(Msg::RegistryWriteError));
        }
        return true;
    } catch (const std::exception&) {
        ShowError(Code, GetMsg(Msg::Error));
        return false;
    }
}

bool WriteIntSetting(const std::string& Name, int32_t Value, const char* Code) {
    return WriteSetting(
        Code, [&] { return WriteRegInt(RegRoot::LocalMachine, SettingsKey, Name, Value); });
}

bool WriteTextSetting(const std::string& Name, const std::string& Value, const char* Code) {
    return WriteSetting(
        Code, [&] { return WriteRegStr(RegRoot::LocalMachine, SettingsKey, Name, Value); });
}

} // namespace

const IndexSettings& CurrentSettings() {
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

void ResetSettings() {
    Settings = {};
}

void EnsureSettingsKey() {
    if (!RegKeyExists(RegRoot::LocalMachine, SettingsKey)) {
        CreateRegKey(RegRoot::LocalMachine, SettingsKey);
    }
}

int32_t ReadBrowserChoice() {
    return ReadReportedInt(RegRoot::LocalMachine, SettingsKey, "Cache", 0, ErrorCode::ReadBrowser);
}

int32_t ReadDefaultScope() {
    return ReadReportedInt(RegRoot::LocalMachine, SettingsKey, "DefaultDir", 3,
                           ErrorCode::ReadDefaultScope);
}

int32_t ReadSortOrder() {
    return ReadReportedInt(RegRoot::LocalMachine, SettingsKey, "Sort", 1, ErrorCode::ReadSort);
}

bool ReadIndexFields(int32_t& FileName, int32_t& Size, int32_t& Date) {
    return GuardedRead(ErrorCode::ReadFields, false, [&] {
        std::string fields;
        if (!ReadRegStr(RegRoot::LocalMachine, SettingsKey, "Fields", fields)) {
            FileName = Size = Date = 1;
            return true;
        }
        // Digit by digit: the flags before a bad or missing digit keep their new values.
        int32_t* const flags[] = {&FileName, &Size, &Date};
        for (std::size_t i = 0; i < std::size(flags); ++i) {
            if (i >= fields.size() || fields[i] < '0' || fields[i] > '9') {
                ShowError(ErrorCode::ReadFields, GetMsg(Msg::Error));
                return false;
            }
            *flags[i] = fields[i] - '0';
        }
        return true;
    });
}

std::string ReadManualCacheDir() {
    return ReadReportedText(RegRoot::LocalMachine, SettingsKey, "MCache",
                            ErrorCode::ReadManualCache);
}

std::string ReadSelectedDrives() {
    return ReadReportedText(RegRoot::LocalMachine, SettingsKey, "Drives", ErrorCode::ReadDrives);
}

int32_t ReadPageCacheChoice() {
    int32_t value = 1;
    try {
        return ReadRegInt(RegRoot::LocalMachine, SettingsKey, "PageCache", value) ? value : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

bool WritePageCacheChoice(int32_t Value) {
    return WriteIntSetting("PageCache", Value, ErrorCode::WritePageCache);
}

int32_t ReadLinks() {
    return ReadReportedInt(RegRoot::LocalMachine, SettingsKey, "Links", AbsoluteLinks,
                           ErrorCode::ReadLinks);
}

int32_t ReadSearchPage() {
    return ReadReportedInt(RegRoot::LocalMachine, SettingsKey, "SearchPage", 0,
                           ErrorCode::ReadSearchPage);
}

int32_t ReadSearchText() {
    return ReadReportedInt(RegRoot::LocalMachine, SettingsKey, "SearchText", 0,
                           ErrorCode::ReadSearchText);
}

int32_t ReadStyle() {
    return ReadReportedInt(RegRoot::LocalMachine, SettingsKey, "Style", ClassicStyle,
                           ErrorCode::ReadStyle);
}

std::string ReadStyleSheet() {
    return ReadReportedText(RegRoot::LocalMachine, SettingsKey, "StyleSheet",
                            ErrorCode::ReadStyleSheet);
}

bool WriteBrowserChoice(int32_t Value) {
    return WriteIntSetting("Cache", Value, ErrorCode::WriteBrowser);
}

bool WriteDefaultScope(int32_t Value) {
    return WriteIntSetting("DefaultDir", Value, ErrorCode::WriteDefaultScope);
}

bool WriteSortOrder(int32_t Value) {
    return WriteIntSetting("Sort", Value, ErrorCode::WriteSort);
}

bool WriteIndexFields(int32_t FileName, int32_t Size, int32_t Date) {
    return WriteTextSetting("Fields",
                            std::to_string(FileName) + std::to_string(Size) + std::to_string(Date),
                            ErrorCode::WriteFields);
}

bool WriteManualCacheDir() {
    return WriteTextSetting("MCache", Settings.ManualCacheDir, ErrorCode::WriteManualCache);
}

bool WriteSelectedDrives(const std::string& Value) {
    return WriteTextSetting("Drives", Value, ErrorCode::WriteDrives);
}

bool WriteLinks(int32_t Value) {
    return WriteIntSetting("Links", Value, ErrorCode::WriteLinks);
}

bool WriteSearchPage(int32_t Value) {
    return WriteIntSetting("SearchPage", Value, ErrorCode::WriteSearchPage);
}

bool WriteSearchText(int32_t Value) {
    return WriteIntSetting("SearchText", Value, ErrorCode::WriteSearchText);
}

bool WriteStyle(int32_t Value) {
    return WriteIntSetting("Style", Value, ErrorCode::WriteStyle);
}

bool WriteStyleSheet() {
    return WriteTextSetting("StyleSheet", Settings.StyleSheet, ErrorCode::WriteStyleSheet);
}

std::string BuildAvailableDrives() {
    try {
        Settings.AvailableDrives.clear();
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const DriveType type = GetDriveType(letter);
            if (type == DriveType::Fixed || type == DriveType::Remote) {
                Settings.AvailableDrives += letter;
                Settings.AvailableDrives += ',';
            }
        }
        if (Settings.SelectedDrives.empty()) {
            Settings.SelectedDrives = Settings.AvailableDrives;
        }
    } catch (const std::exception&) {
        ShowError(ErrorCode::AvailableDrives, GetMsg(Msg::Error));
    }
    return Settings.SelectedDrives;
}

void ReadStartupSettings() {
    Settings.ManualCacheDir = ReadManualCacheDir();
    Settings.SelectedDrives = ReadSelectedDrives();
    BuildAvailableDrives();
    Settings.SortOrder = ReadSortOrder();
    ReadIndexFields(Settings.FieldFileName, Settings.FieldSize, Settings.FieldDate);
    Settings.PageCache = ReadPageCacheChoice();
    Settings.Links = ReadLinks();
    Settings.SearchPage = ReadSearchPage();
    Settings.SearchText = ReadSearchText();
    Settings.Style = ReadStyle();
    Settings.StyleSheet = ReadStyleSheet();
}
