// Error reports, registry primitives and small text helpers shared by every unit.
#pragma once

#include "platform/RegistryStore.h"

#include <cstdint>
#include <string>
#include <string_view>

// Shows one error report: caption "Error " + Code, body Text. Returns when dismissed.
void ShowError(const std::string& Code, const std::string& Text);

// Registry primitives over the file store. None of them lets an error escape.
// The reads leave Value untouched when the key is missing or the value has another type;
// ReadRegStr empties Value for a missing value and answers true only for a non-empty text.
// The writes never create a key and answer false when the store refuses; WriteRegStr refuses
// a text of 256 characters or more.
bool ReadRegInt(RegRoot Root, const std::string& Key, const std::string& Name, int32_t& Value);
bool WriteRegInt(RegRoot Root, const std::string& Key, const std::string& Name, int32_t Value);
bool ReadRegStr(RegRoot Root, const std::string& Key, const std::string& Name, std::string& Value);
bool WriteRegStr(RegRoot Root, const std::string& Key, const std::string& Name,
                 const std::string& Value);
bool RegKeyExists(RegRoot Root, const std::string& Key);
bool CreateRegKey(RegRoot Root, const std::string& Key);

// The part after the last '/', or the whole path when nothing follows it ("/" gives "/").
std::string LastPathPart(const std::string& Path);
// The last Count characters of S; Count <= 0 or an empty S gives the empty text.
std::string RightChars(const std::string& S, int Count);
// Dir + "/" + Name, without a doubled '/' after the root.
std::string JoinPath(const std::string& Dir, std::string_view Name);

// Letter case as the program ignores it: only a to z are upper-cased, every other byte
// (accented letters included) keeps its code.
inline char UpperAZ(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperAZ(std::string_view text);
// Compares the upper-cased copies byte by byte as unsigned codes; a prefix comes first.
// Negative, zero or positive like strcmp.
int CompareUpperAZ(std::string_view a, std::string_view b);
