// The settings kept in the registry store, their in-memory copies, and the discovery of the
// browsers' cache directories.
#pragma once

#include <cstdint>
#include <string>

// In-memory settings, read at start, changed by the dialogs, written back at the End command.
extern int32_t SortOrder;     // 1 title, 2 file name, 3 size, 4 date; other values sort nothing
extern int32_t FieldFileName; // a column is shown exactly when its flag is 1
extern int32_t FieldSize;
extern int32_t FieldDate;
extern std::string ManualCacheDir;
extern std::string SelectedDrives;  // "C,D," form
extern std::string AvailableDrives; // fixed and network drives present at start, same form

void EnsureSettingsKey();

int32_t ReadBrowserChoice();                                           // "Cache", default 0
int32_t ReadDefaultScope();                                            // "DefaultDir", default 3
int32_t ReadSortOrder();                                               // "Sort", default 1
bool ReadIndexFields(int32_t& FileName, int32_t& Size, int32_t& Date); // "Fields"
std::string ReadManualCacheDir();                                      // "MCache"
std::string ReadSelectedDrives();                                      // "Drives"

bool WriteBrowserChoice(int32_t Value);
bool WriteDefaultScope(int32_t Value);
bool WriteSortOrder(int32_t Value);
bool WriteIndexFields(int32_t FileName, int32_t Size, int32_t Date);
bool WriteManualCacheDir();
bool WriteSelectedDrives(const std::string& Value);

// Builds AvailableDrives from the drive table and, when SelectedDrives is empty, makes it a
// copy. Returns the caption of the all-drives label (SelectedDrives afterwards).
std::string BuildAvailableDrives();

// What every front end reads at start, without writing anything: ManualCacheDir,
// SelectedDrives with AvailableDrives, SortOrder and the three field flags.
void ReadStartupSettings();

std::string ReadNetscapeCacheDir();
std::string ReadIECacheDir();
int32_t ReadIECachePathCount();
std::string ReadIECachePath(int32_t n);
