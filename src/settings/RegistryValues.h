// Typed reads and writes of single registry values over the store. None of them lets an error
// escape.
#pragma once

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "settings/RegistryStore.h"

#include <cstdint>
#include <exception>
#include <string>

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

// Reads in which a missing key or value is no failure (Default, or the empty text); anything
// else that goes wrong is reported with Code and gives the same.
int32_t ReadReportedInt(RegRoot Root, const std::string& Key, const std::string& Name,
                        int32_t Default, const char* Code);
std::string ReadReportedText(RegRoot Root, const std::string& Key, const std::string& Name,
                             const char* Code);

// Runs a read. Missing entries are no failure (the read gives its default itself); anything
// else that goes wrong is reported with Code and gives Fallback.
template <typename Result, typename Read>
Result GuardedRead(const char* Code, Result Fallback, Read read) {
    try {
        return read();
    } catch (const std::exception&) {
        ShowError(Code, GetMsg(Msg::Error));
        return Fallback;
    }
}
