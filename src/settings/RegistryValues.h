// Typed reads and writes of single registry values over the store. None of them lets an error
// escape, and none reports: a failure is returned.
#pragma once

#include "base/Failure.h"
#include "settings/RegistryStore.h"

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace sarnaby::settings {

// The reads leave Value untouched when the key is missing or the value has another type;
// ReadRegStr empties Value for a missing value and answers true only for a non-empty text.
// The writes never create a key and answer false when the store refuses; WriteRegStr refuses
// a text of 256 characters or more.
bool ReadRegInt(RegRoot Root, const std::string& Key, const std::string& Name, int32_t& Value);
bool WriteRegInt(RegRoot Root, const std::string& Key, const std::string& Name, int32_t Value);
bool ReadRegStr(RegRoot Root, const std::string& Key, const std::string& Name, std::string& Value);
bool WriteRegStr(RegRoot Root, const std::string& Key, const std::string& Name,
                 const std::string& Value);
// A list of texts; a value of another type reads as no list. The write refuses an empty text.
bool ReadRegStrings(RegRoot Root, const std::string& Key, const std::string& Name,
                    std::vector<std::string>& Values);
bool WriteRegStrings(RegRoot Root, const std::string& Key, const std::string& Name,
                     const std::vector<std::string>& Values);
bool RegKeyExists(RegRoot Root, const std::string& Key);
bool CreateRegKey(RegRoot Root, const std::string& Key);

// Reads in which a missing key or value is no failure (Default, or the empty text); anything
// else that goes wrong gives the same with a failure of Code, for the caller to report.
base::WithFailure<int32_t> ReadGuardedInt(RegRoot Root, const std::string& Key,
                                          const std::string& Name, int32_t Default,
                                          const char* Code);
base::WithFailure<std::string> ReadGuardedText(RegRoot Root, const std::string& Key,
                                               const std::string& Name, const char* Code);
base::WithFailure<std::vector<std::string>>
ReadGuardedTexts(RegRoot Root, const std::string& Key, const std::string& Name, const char* Code);

// The failure of a setting that could not be read or written for an unforeseen reason: Code,
// with the text "Error ".
base::Failure SettingFailure(const char* Code);

// Runs a read. Missing entries are no failure (the read gives its default itself); anything
// else that goes wrong gives Fallback with the failure of Code.
template <typename Result, typename Read>
base::WithFailure<Result> GuardedRead(const char* Code, Result Fallback, Read read) {
    try {
        return {.Value = read()};
    } catch (const std::exception&) {
        return {.Value = std::move(Fallback), .Failed = SettingFailure(Code)};
    }
}

} // namespace sarnaby::settings
