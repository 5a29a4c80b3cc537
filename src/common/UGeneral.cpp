/*
 * Wraps the registry store in typed reads and writes that answer with a bool, passes error reports
 * to the installed front end, and holds small path and text helpers. A read first looks the value
 * up, then checks its stored type, and only then copies it out, so a caller's default can survive
 * some failures. The path and case helpers work on bytes alone and touch no shared state.
 */
#include "common/UGeneral.h"

#include "common/FrontEnd.h"
#include "common/UMessage.h"

#include <algorithm>

void ShowError(const std::string& Code, const std::string& Text) {
    CurrentFrontEnd().ShowErrorReport(GetMsg(5) + Code, Text);
}

namespace {

// The longest text WriteRegStr stores; a longer one is refused rather than cut, since a cut
// path would name another directory.
constexpr std::size_t MaxRegTextLength = 255;

} // namespace

bool ReadRegInt(RegRoot Root, const std::string& Key, const std::string& Name, int32_t& Value) {
    RegValue stored;
    // The type is tested as well as the lookup, so a text stored under this name leaves the
    // caller's Value as it was.
    if (RegistryGetValue(Root, Key, Name, stored) != RegLookup::Found ||
        stored.Type != RegValueType::Dword) {
        return false;
    }
    // The cast undoes the one in WriteRegInt: -1 is stored as 4294967295 and comes back as -1.
    Value = static_cast<int32_t>(stored.Dword);
    return true;
}

bool WriteRegInt(RegRoot Root, const std::string& Key, const std::string& Name, int32_t Value) {
    return RegistrySetDword(Root, Key, Name, static_cast<uint32_t>(Value));
}

bool ReadRegStr(RegRoot Root, const std::string& Key, const std::string& Name, std::string& Value) {
    RegValue stored;
    // The outcomes differ for the caller: a missing key keeps the old Value, while a missing value
    // under an existing key empties it.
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
    // A stored empty text has been copied to Value by now but still answers false, so false does
    // not mean that Value is unchanged.
    return !Value.empty();
}

bool WriteRegStr(RegRoot Root, const std::string& Key, const std::string& Name,
                 const std::string& Value) {
    // The length is counted in bytes and tested first, so a refused text never reaches the store:
    // 255 bytes pass, 256 do not.
    return Value.size() <= MaxRegTextLength && RegistrySetString(Root, Key, Name, Value);
}

bool RegKeyExists(RegRoot Root, const std::string& Key) {
    return RegistryKeyExists(Root, Key);
}

bool CreateRegKey(RegRoot Root, const std::string& Key) {
    return RegistryCreateKey(Root, Key);
}

std::string LastPathPart(const std::string& Path) {
    const std::string::size_type slash = Path.rfind('/');
    if (slash == std::string::npos || slash + 1 == Path.size()) {
        return Path;
    }
    return Path.substr(slash + 1);
}

std::string RightChars(const std::string& S, int Count) {
    if (Count <= 0 || S.empty()) {
        return {};
    }
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(Count), S.size());
    return S.substr(S.size() - count);
}

std::string JoinPath(const std::string& Dir, std::string_view Name) {
    std::string path = Dir;
    // RightChars gives the empty text for an empty Dir, so a slash is added there too and "a"
    // becomes "/a".
    if (RightChars(Dir, 1) != "/") {
        path += '/';
    }
    path += Name;
    return path;
}

std::string UpperAZ(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = UpperAZ(c);
    }
    return upper;
}

int CompareUpperAZ(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(UpperAZ(a[i]));
        const auto cb = static_cast<unsigned char>(UpperAZ(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}
