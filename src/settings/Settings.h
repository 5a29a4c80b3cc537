// The settings kept in the registry store and their in-memory copy, which this module owns:
// front ends read it through CurrentSettings() and change it through the Set functions.
#pragma once

#include <cstdint>
#include <string>

// How index pages address files and pictures: "FILE:///" addresses, or addresses relative
// to the page with the pictures embedded, so that the tree can be moved or served.
inline constexpr int32_t AbsoluteLinks = 0;
inline constexpr int32_t RelativeLinks = 1;

// The look of index pages: the classic page, or the modern one for today's browsers.
inline constexpr int32_t ClassicStyle = 0;
inline constexpr int32_t ModernStyle = 1;

struct IndexSettings {
    int32_t SortOrder = 1; // 1 title, 2 file name, 3 size, 4 date; other values sort nothing
    // A column is shown exactly when its flag is 1. The flags start at 0: a "Fields" value cut
    // short keeps 0 for the columns it lacks.
    int32_t FieldFileName = 0;
    int32_t FieldSize = 0;
    int32_t FieldDate = 0;
    int32_t PageCache = 1; // 1: unchanged pages are taken from the page cache, not read again
    std::string ManualCacheDir;
    std::string SelectedDrives;  // "C,D," form
    std::string AvailableDrives; // fixed and network drives present at start, same form
    int32_t Links = AbsoluteLinks;
    int32_t SearchPage = 0; // 1: each top directory gets a search page over all its pages
    int32_t SearchText = 0; // 1: the search page searches the pages' text too
    int32_t Style = ClassicStyle;
    std::string StyleSheet; // a file whose CSS follows the built-in CSS of modern pages
};

const IndexSettings& CurrentSettings();

// What the Options dialog changes: the sort order and the three column flags.
void SetIndexOptions(int32_t SortOrder, int32_t FieldFileName, int32_t FieldSize,
                     int32_t FieldDate);
void SetSelectedDrives(const std::string& Drives);
void SetManualCacheDir(const std::string& Dir);
void SetPageCacheChoice(int32_t PageCache);
void SetLinks(int32_t Links);
void SetSearchPage(int32_t SearchPage);
void SetSearchText(int32_t SearchText);
void SetStyle(int32_t Style);
// Back to the values before any settings were read.
void ResetSettings();

void EnsureSettingsKey();
int32_t ReadBrowserChoice();                                           // "Cache", default 0
int32_t ReadDefaultScope();                                            // "DefaultDir", default 3
int32_t ReadSortOrder();                                               // "Sort", default 1
bool ReadIndexFields(int32_t& FileName, int32_t& Size, int32_t& Date); // "Fields"
std::string ReadManualCacheDir();                                      // "MCache"
std::string ReadSelectedDrives();                                      // "Drives"
int32_t ReadPageCacheChoice(); // "PageCache", default 1; never reported, the cache is optional
int32_t ReadLinks();           // "Links", default 0
int32_t ReadSearchPage();      // "SearchPage", default 0
int32_t ReadSearchText();      // "SearchText", default 0
int32_t ReadStyle();           // "Style", default 0
std::string ReadStyleSheet();  // "StyleSheet", default none

bool WriteBrowserChoice(int32_t Value);
bool WriteDefaultScope(int32_t Value);
bool WriteSortOrder(int32_t Value);
bool WriteIndexFields(int32_t FileName, int32_t Size, int32_t Date);
bool WriteManualCacheDir(); // the in-memory ManualCacheDir
bool WriteSelectedDrives(const std::string& Value);
bool WritePageCacheChoice(int32_t Value);
bool WriteLinks(int32_t Value);
bool WriteSearchPage(int32_t Value);
bool WriteSearchText(int32_t Value);
bool WriteStyle(int32_t Value);
bool WriteStyleSheet(); // the in-memory StyleSheet

// Builds AvailableDrives from the drive table and, when SelectedDrives is empty, makes it a
// copy. Returns the caption of the all-drives label (SelectedDrives afterwards).
std::string BuildAvailableDrives();

// What every front end reads at start, without writing anything: ManualCacheDir,
// SelectedDrives with AvailableDrives, SortOrder, the three field flags, PageCache, Links,
// SearchPage, SearchText, Style and StyleSheet.
void ReadStartupSettings();
