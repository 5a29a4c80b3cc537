// The numbered table of every text the user reads, and the shared text constants.
#pragma once

#include <string>

constexpr int MsgTableSize = 500;

// Set by InitMessages; empty before it runs.
extern std::string CRLF;
extern std::string QuoteChar;
extern std::string SettingsKey;

// Fills the table and the constants. Called once at start, before any caption is set.
void InitMessages();

// A copy of slot Number (1 to 500); an unset slot gives the empty text.
// Throws std::out_of_range for a number outside the table.
std::string GetMsg(int Number);
