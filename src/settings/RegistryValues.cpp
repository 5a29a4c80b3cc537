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
    if (stored.Type != RegValueType::String && stored.Type != RegValueType::ExpandString) {
        return false;
    }
    Value = stored.Data;
    return !Value.empty();
}

bool WriteRegStr(RegRoot Root, const std::string& Key, const std::string& Name,
                 const std::string& Value) {
    return Value.size() <= MaxRegTextLength && RegistrySetString(Root, Key, Name, Value);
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

Failure SettingFailure(const char* Code) {
    return {.Code = Code, .Text = GetMsg(Msg::Error)};
}

} // namespace sarnaby::settings
