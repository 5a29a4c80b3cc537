#include "settings/RegistryValues.h"

#include "base/Messages.h"

namespace sarnaby::settings {

namespace Msg = base::Msg;
using base::Failure, base::GetMsg, base::WithFailure;

namespace {

// The longest text WriteRegStr stores; a longer one is refused rather than cut, since a cut
// path would name another directory.
constexpr std::size_t MaxRegTextLength = 255;

} // namespace

bool ReadRegInt(RegRoot Root, const std::string& Key, const std::string& Name, int32_t& Value) {
    RegValue stored;
    if (RegistryGetValue(Root, Key, Name, stored) != RegLookup::Found ||
        stored.Type != RegValueType::Dword) {
        return false;
    }
    // The bits are kept both ways: WriteRegInt stores -1 as ffffffff, and it comes back here as
    // -1.
    Value = static_cast<int32_t>(stored.Dword);
    return true;
}

bool WriteRegInt(RegRoot Root, const std::string& Key, const std::string& Name, int32_t Value) {
    return RegistrySetDword(Root, Key, Name, static_cast<uint32_t>(Value));
}

bool ReadRegStr(RegRoot Root, const std::string& Key, const std::string& Name, std::string& Value) {
    RegValue stored;
    switch (RegistryGetValue(Root, Key, Name, stored)) {
    case RegLookup::NoKey:
        return false;
    case RegLookup::NoValue:
        Value.clear();
        return false;
    case RegLookup::Found:
        break;
    }
    // An expandable text is returned as stored, with no variables replaced.
    if (stored.Type != RegValueType::String && stored.Type != RegValueType::ExpandString) {
        return false;
    }
    Value = stored.Data;
    // A stored empty text empties Value but answers false, so callers treat it like a missing one.
    return !Value.empty();
}

bool WriteRegStr(RegRoot Root, const std::string& Key, const std::string& Name,
                 const std::string& Value) {
    // Counts bytes, not characters: 255 bytes are stored, 256 are refused before the store is
    // asked.
    return Value.size() <= MaxRegTextLength && RegistrySetString(Root, Key, Name, Value);
}

bool ReadRegStrings(RegRoot Root, const std::string& Key, const std::string& Name,
                    std::vector<std::string>& Values) {
    RegValue stored;
    if (RegistryGetValue(Root, Key, Name, stored) != RegLookup::Found ||
        stored.Type != RegValueType::MultiString) {
        return false;
    }
    Values.clear();
    std::size_t start = 0;
    // The list ends at its first empty text, as the registry reads it.
    for (std::size_t end = stored.Data.find('\0'); end != std::string::npos && end > start;
         end = stored.Data.find('\0', start)) {
        Values.push_back(stored.Data.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool WriteRegStrings(RegRoot Root, const std::string& Key, const std::string& Name,
                     const std::vector<std::string>& Values) {
    return RegistrySetStrings(Root, Key, Name, Values);
}

bool RegKeyExists(RegRoot Root, const std::string& Key) {
    return RegistryKeyExists(Root, Key);
}

bool CreateRegKey(RegRoot Root, const std::string& Key) {
    return RegistryCreateKey(Root, Key);
}

WithFailure<int32_t> ReadGuardedInt(RegRoot Root, const std::string& Key, const std::string& Name,
                                    int32_t Default, const char* Code) {
    return GuardedRead(Code, Default, [&] {
        int32_t value = Default;
        ReadRegInt(Root, Key, Name, value);
        return value;
    });
}

WithFailure<std::string> ReadGuardedText(RegRoot Root, const std::string& Key,
                                         const std::string& Name, const char* Code) {
    return GuardedRead(Code, std::string(), [&] {
        std::string value;
        ReadRegStr(Root, Key, Name, value);
        return value;
    });
}

WithFailure<std::vector<std::string>> ReadGuardedTexts(RegRoot Root, const std::string& Key,
                                                       const std::string& Name, const char* Code) {
    return GuardedRead(Code, std::vector<std::string>(), [&] {
        std::vector<std::string> values;
        ReadRegStrings(Root, Key, Name, values);
        return values;
    });
}

Failure SettingFailure(const char* Code) {
    return {.Code = Code, .Text = GetMsg(Msg::Error)};
}

} // namespace sarnaby::settings
