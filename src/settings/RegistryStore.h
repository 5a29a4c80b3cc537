// The registry, kept as one file per root in the registry editor's export text format.
//
// The files lie in $SARNABY_REGISTRY_DIR, else $XDG_CONFIG_HOME/sarnaby, else
// ~/.config/sarnaby (looked up at every access). A missing file is a missing key. A file that
// cannot be read or parsed reads as missing and is never overwritten, so a hand-edited file
// with a slip in it is refused rather than destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sarnaby::settings {

enum class RegRoot {
    LocalMachine, // HKEY_LOCAL_MACHINE.reg
    CurrentUser,  // HKEY_CURRENT_USER.reg
};

// The kinds of value the store tells apart, as the file writes them.
enum class RegValueType {
    Dword,        // "Name"=dword:0000000a
    String,       // "Name"="text"
    ExpandString, // "Name"=hex(2):41,00
    Binary,       // "Name"=hex:01,02
    MultiString,  // "Name"=hex(7):61,00,62,00,00: texts, each ended by a zero byte
    Other,        // any other kind: kept as it stands, never read as a number or a text
};

struct RegValue {
    RegValueType Type = RegValueType::Other;
    uint32_t Dword = 0; // Dword only
    // String and ExpandString: the text up to its first zero byte. Binary and MultiString: the
    // bytes.
    // Other: the data as written after '='.
    std::string Data;
};

enum class RegLookup { NoKey, NoValue, Found };

// The directory that holds the store files.
std::string RegistryDirectory();
// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
std::string RegistryRootName(RegRoot Root);

// Key is a path of names joined by '\' below the root; names match without regard to case.
// A key exists when it has a section or a sub-key has one.
bool RegistryKeyExists(RegRoot Root, const std::string& Key);
RegLookup RegistryGetValue(RegRoot Root, const std::string& Key, const std::string& Name,
                           RegValue& Value);

// Create or replace one value of an existing key; every other key and value keeps its text.
// False ("refused") when the key is missing, the file cannot be read or parsed, or it cannot
// be written. A text holding a line break is refused too: the file format has no escape for it.
bool RegistrySetDword(RegRoot Root, const std::string& Key, const std::string& Name,
                      uint32_t Value);
bool RegistrySetString(RegRoot Root, const std::string& Key, const std::string& Name,
                       const std::string& Value);
// Texts that hold no zero byte, written as a list of them; an empty text would end the list.
bool RegistrySetStrings(RegRoot Root, const std::string& Key, const std::string& Name,
                        const std::vector<std::string>& Values);
// Creates Key and its missing parents (or finds it). False when the store refuses.
bool RegistryCreateKey(RegRoot Root, const std::string& Key);

} // namespace sarnaby::settings
