// The index pages written earlier in the same search that no ancestor's index lists yet.
#pragma once

#include <array>
#include <string>

constexpr int MaxPrevEntries = 1000;
constexpr std::size_t MaxPrevTextLength = 30;

struct TPrevEntry {
    std::string Title;     // at most 200 characters
    std::string IndexPath; // never cut
    std::string SizeText;  // at most 30 characters
    std::string DateText;  // at most 30 characters
};

// Slots 1 to PrevEntryCount, oldest first (slot 0 is unused).
extern std::array<TPrevEntry, MaxPrevEntries + 1> PrevEntries;
extern int PrevEntryCount;
extern int PrevScanPos;

bool ResetPrevEntries();
// Appends a record; false when 1000 are pending (nothing reported here).
bool AddPrevEntry(const std::string& Title, const std::string& IndexPath,
                  const std::string& SizeText, const std::string& DateText);
// Takes the next pending record, newest first, whose page lies in Dir's sub-tree.
bool TakePrevEntry(const std::string& Dir, std::string& Title, std::string& IndexPath,
                   std::string& SizeText, std::string& DateText);
