// The settings kept in the registry store and their in-memory copy, which this module owns:
// front ends read it through CurrentSettings() and change it through the Set functions.
#pragma once

#include "base/Failure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sarnaby::settings {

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
    std::string StyleSheet;           // a file whose CSS follows the built-in CSS of modern pages
    std::vector<std::string> Exclude; // the names of directories and pages the window leaves out
    std::string OutputDir;            // the folder the index pages go to; empty: into the trees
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
void SetStyleSheet(const std::string& StyleSheet);
void SetExclude(const std::vector<std::string>& Exclude);
void SetOutputDir(const std::string& Dir);
// Back to the values before any settings were read.
void ResetSettings();

void EnsureSettingsKey();
// The window's own settings, read as it starts; a read that fails gives the default.
base::WithFailure<int32_t> ReadBrowserChoice(); // "Cache", default 0
base::WithFailure<int32_t> ReadDefaultScope();  // "DefaultDir", default 3
base::WithFailure<int32_t> ReadWatchChoice();   // "Watch", default 0

// The folders whose Start asks nothing before it writes ("NoAskFolders"), and one more of
// them, written at once.
base::WithFailure<std::vector<std::string>> ReadNoAskFolders();
std::optional<base::Failure> AddNoAskFolder(const std::string& Folder);

// What the window stores as it closes beside the in-memory settings.
struct WindowChoices {
    int32_t DefaultScope = 3;
    int32_t BrowserChoice = 0;
    int32_t Watch = 0; // 1: the window keeps the index pages current after Start
};

// Stores every setting: the in-memory ones and the window's Choices, each tried in the order
// the settings file has always been written in. A value the store refuses fails with its write
// code and "b"; an unforeseen failure with the code alone. The failures, in that order.
std::vector<base::Failure> StoreSettings(const WindowChoices& Choices);

// Builds AvailableDrives from the drive table and, when SelectedDrives is empty, makes it a
// copy. Gives the caption of the all-drives label (SelectedDrives afterwards).
base::Expected<std::string> BuildAvailableDrives();

// What every front end reads at start, without writing anything: ManualCacheDir,
// SelectedDrives with AvailableDrives, SortOrder, the three field flags, PageCache, Links,
// SearchPage, SearchText, Style, StyleSheet, Exclude and OutputDir. A setting that cannot be read
// takes its default, but for the field flags, which keep theirs except those before a bad digit
// of "Fields"; the failures, in reading order, for the caller to report.
std::vector<base::Failure> ReadStartupSettings();

} // namespace sarnaby::settings
