/*
 * Reads and writes the settings under SettingsKey in the registry store and looks up the browsers'
 * cache directories there. Reads go through GuardedRead, which turns an exception into a shown
 * error and a fallback value; writes go through WriteSetting, which tells a refused write from an
 * exception. ReadStartupSettings fills the global copies in an order that matters, and nothing is
 * written back until a Write function is called. The code strings passed along identify the
 * failing operation in the error shown.
 */
#include "settings/UIni.h"

#include "common/UGeneral.h"
#include "common/UMessage.h"
#include "platform/DriveTable.h"

#include <exception>
#include <iterator>

int32_t SortOrder = 1;
// The column flags start at 0: a "Fields" value cut short keeps 0 for the columns it lacks.
int32_t FieldFileName = 0;
int32_t FieldSize = 0;
int32_t FieldDate = 0;
std::string ManualCacheDir;
std::string SelectedDrives;
std::string AvailableDrives;

namespace {

const std::string NetscapeCacheKey = "SOFTWARE\\Netscape\\Netscape Navigator\\Cache";
const std::string IECachePathsKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache\\Paths";

constexpr int MsgError = 5;
constexpr int MsgWriteErrorRegistry = 171;

// Runs a read. Missing entries are no failure (the read gives its default itself); anything
// else that goes wrong is reported with Code and gives Fallback.
template <typename Result, typename Read>
Result GuardedRead(const std::string& Code, Result Fallback, Read read) {
    try {
        // Only exceptions derived from std::exception are turned into Fallback; any other type
        // passes through to the caller.
        return read();
    } catch (const std::exception&) {
        ShowError(Code, GetMsg(MsgError));
        return Fallback;
    }
}

int32_t ReadIntValue(RegRoot Root, const std::string& Key, const std::string& Name, int32_t Default,
                     const std::string& Code) {
    return GuardedRead(Code, Default, [&] {
        // The result of ReadRegInt is ignored: value starts as Default, so that is what comes back
        // when the call leaves it alone.
        int32_t value = Default;
        ReadRegInt(Root, Key, Name, value);
        return value;
    });
}

std::string ReadTextValue(RegRoot Root, const std::string& Key, const std::string& Name,
                          const std::string& Code) {
    return GuardedRead(Code, std::string(), [&] {
        std::string value;
        ReadRegStr(Root, Key, Name, value);
        return value;
    });
}

// Writes one setting. A write the store refused is reported with Code + "b" and counts as
// done; an unexpected failure is reported with Code and answers false.
template <typename Write> bool WriteSetting(const std::string& Code, Write write) {
    try {
        if (!write()) {
            ShowError(Code + "b", GetMsg(MsgWriteErrorRegistry));
        }
        return true;
    } catch (const std::exception&) {
        ShowError(Code, GetMsg(MsgError));
        return false;
    }
}

bool WriteIntSetting(const std::string& Name, int32_t Value, const std::string& Code) {
    // Capturing by reference is fine here because WriteSetting runs the lambda before it returns
    // and does not keep it.
    return WriteSetting(
        Code, [&] { return WriteRegInt(RegRoot::LocalMachine, SettingsKey, Name, Value); });
}

bool WriteTextSetting(const std::string& Name, const std::string& Value, const std::string& Code) {
    return WriteSetting(
        Code, [&] { return WriteRegStr(RegRoot::LocalMachine, SettingsKey, Name, Value); });
}

} // namespace

void EnsureSettingsKey() {
    // Unlike the reads and writes below, this has no guard: an exception from the store reaches
    // the caller.
    if (!RegKeyExists(RegRoot::LocalMachine, SettingsKey)) {
        CreateRegKey(RegRoot::LocalMachine, SettingsKey);
    }
}

int32_t ReadBrowserChoice() {
    return ReadIntValue(RegRoot::LocalMachine, SettingsKey, "Cache", 0, "36");
}

int32_t ReadDefaultScope() {
    return ReadIntValue(RegRoot::LocalMachine, SettingsKey, "DefaultDir", 3, "40");
}

int32_t ReadSortOrder() {
    return ReadIntValue(RegRoot::LocalMachine, SettingsKey, "Sort", 1, "32");
}

// Reads one digit per column, in the order file name, size, date: "101" shows the name and the
// date. "1x1" sets FileName to 1, leaves Size and Date as the caller passed them, shows error 30
// and answers false. Characters after the third are ignored.
bool ReadIndexFields(int32_t& FileName, int32_t& Size, int32_t& Date) {
    return GuardedRead("30", false, [&] {
        std::string fields;
        if (!ReadRegStr(RegRoot::LocalMachine, SettingsKey, "Fields", fields)) {
            // No "Fields" value at all shows every column, whereas one that is present but empty
            // fails at the first digit and changes no flag.
            FileName = Size = Date = 1;
            return true;
        }
        // Digit by digit: the flags before a bad or missing digit keep their new values.
        int32_t* const flags[] = {&FileName, &Size, &Date};
        for (std::size_t i = 0; i < std::size(flags); ++i) {
            if (i >= fields.size() || fields[i] < '0' || fields[i] > '9') {
                ShowError("30", GetMsg(MsgError));
                return false;
            }
            *flags[i] = fields[i] - '0';
        }
        return true;
    });
}

std::string ReadManualCacheDir() {
    return ReadTextValue(RegRoot::LocalMachine, SettingsKey, "MCache", "34");
}

std::string ReadSelectedDrives() {
    return ReadTextValue(RegRoot::LocalMachine, SettingsKey, "Drives", "38");
}

bool WriteBrowserChoice(int32_t Value) {
    return WriteIntSetting("Cache", Value, "37");
}

bool WriteDefaultScope(int32_t Value) {
    return WriteIntSetting("DefaultDir", Value, "41");
}

bool WriteSortOrder(int32_t Value) {
    return WriteIntSetting("Sort", Value, "33");
}

bool WriteIndexFields(int32_t FileName, int32_t Size, int32_t Date) {
    // Flags 1, 0, 1 are stored as "101". Each flag must be a single digit from 0 to 9, because
    // ReadIndexFields finds them by position: a 10 would shift the ones after it.
    return WriteTextSetting(
        "Fields", std::to_string(FileName) + std::to_string(Size) + std::to_string(Date), "31");
}

bool WriteManualCacheDir() {
    // Stores the global itself, while the other Write functions store the value they are given.
    return WriteTextSetting("MCache", ManualCacheDir, "35");
}

bool WriteSelectedDrives(const std::string& Value) {
    return WriteTextSetting("Drives", Value, "39");
}

std::string BuildAvailableDrives() {
    try {
        // Starting from empty lets a second call rebuild the list instead of adding to it.
        AvailableDrives.clear();
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const DriveType type = GetDriveType(letter);
            if (type == DriveType::Fixed || type == DriveType::Remote) {
                // Each letter is followed by a comma, the last one too: a fixed C and a network E
                // give "C,E,".
                AvailableDrives += letter;
                AvailableDrives += ',';
            }
        }
        // A selection that was already read or made is kept as it is, even if it names a drive
        // that is not in the new list.
        if (SelectedDrives.empty()) {
            SelectedDrives = AvailableDrives;
        }
    } catch (const std::exception&) {
        // After a failure AvailableDrives keeps the letters gathered so far, and the caller still
        // gets the current SelectedDrives.
        ShowError("54", GetMsg(MsgError));
    }
    return SelectedDrives;
}

void ReadStartupSettings() {
    ManualCacheDir = ReadManualCacheDir();
    // Must come before BuildAvailableDrives, which fills SelectedDrives only if it is empty; the
    // other way round, a missing "Drives" entry would wipe out that copy.
    SelectedDrives = ReadSelectedDrives();
    BuildAvailableDrives();
    SortOrder = ReadSortOrder();
    // The answer can be ignored: the failure has been shown already, and the flags hold usable
    // values either way.
    ReadIndexFields(FieldFileName, FieldSize, FieldDate);
}

std::string ReadNetscapeCacheDir() {
    return ReadTextValue(RegRoot::CurrentUser, NetscapeCacheKey, "Cache Dir", "42");
}

std::string ReadIECacheDir() {
    return ReadTextValue(RegRoot::LocalMachine, IECachePathsKey, "Directory", "43");
}

int32_t ReadIECachePathCount() {
    // Without a "Paths" entry the count is 1, so a caller counting by it still tries one path.
    return ReadIntValue(RegRoot::LocalMachine, IECachePathsKey, "Paths", 1, "44");
}

std::string ReadIECachePath(int32_t n) {
    // The number becomes part of the key name, so n = 2 reads "CachePath" from the subkey "path2".
    // It is not checked against ReadIECachePathCount here.
    return ReadTextValue(RegRoot::LocalMachine, IECachePathsKey + "\\path" + std::to_string(n),
                         "CachePath", "45");
}
