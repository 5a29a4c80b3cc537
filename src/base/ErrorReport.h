// Error reports: every failure the user is told about goes through ShowError, with one of the
// location codes below as the number behind "Error " in its caption.
#pragma once

#include "base/Failure.h"

#include <string>
#include <utility>
#include <vector>

namespace sarnaby::base {

// Where a report comes from; older scripts and users key on these numbers, so they never
// change.
namespace ErrorCode {
inline constexpr const char* PageLoad = "1";        // a page cannot be read
inline constexpr const char* InvalidCacheDir = "2"; // the cache scope's directory is missing
inline constexpr const char* ChildUpdate = "4";     // the up row of a child index page
inline constexpr const char* EntryTableFull = "20"; // the entry table refused a page
inline constexpr const char* IndexWrite = "21";     // writing the index page
inline constexpr const char* ReadFields = "30";     // the "Fields" setting
inline constexpr const char* WriteFields = "31";
inline constexpr const char* ReadSort = "32"; // the "Sort" setting
inline constexpr const char* WriteSort = "33";
inline constexpr const char* ReadManualCache = "34"; // the "MCache" setting
inline constexpr const char* WriteManualCache = "35";
inline constexpr const char* ReadBrowser = "36"; // the "Cache" setting
inline constexpr const char* WriteBrowser = "37";
inline constexpr const char* ReadDrives = "38"; // the "Drives" setting
inline constexpr const char* WriteDrives = "39";
inline constexpr const char* ReadDefaultScope = "40"; // the "DefaultDir" setting
inline constexpr const char* WriteDefaultScope = "41";
inline constexpr const char* ReadNetscapeCache = "42"; // the browser caches
inline constexpr const char* ReadIECache = "43";
inline constexpr const char* ReadIECacheCount = "44";
inline constexpr const char* ReadIECachePath = "45";
inline constexpr const char* WritePageCache = "47";  // the "PageCache" setting
inline constexpr const char* ScopeRun = "50";        // an indexing run of the chosen scope
inline constexpr const char* Batch = "51";           // the batch run, and the window's start
inline constexpr const char* About = "52";           // showing the About box
inline constexpr const char* AvailableDrives = "54"; // building the drive list
inline constexpr const char* ReadLinks = "56";       // the "Links" setting
inline constexpr const char* WriteLinks = "57";
inline constexpr const char* RemoveIndex = "58";    // deleting an index page
inline constexpr const char* ReturnDir = "59";      // going back up to a directory let go
inline constexpr const char* DirectoryWalk = "60";  // a failure that ended a directory's walk
inline constexpr const char* ReadSearchPage = "61"; // the "SearchPage" setting
inline constexpr const char* WriteSearchPage = "62";
inline constexpr const char* ReadStyle = "63"; // the "Style" setting
inline constexpr const char* WriteStyle = "64";
inline constexpr const char* ReadStyleSheet = "65"; // the "StyleSheet" setting
inline constexpr const char* WriteStyleSheet = "66";
inline constexpr const char* StyleSheetFile = "67"; // reading the user's own style sheet
inline constexpr const char* ReadSearchText = "68"; // the "SearchText" setting
inline constexpr const char* WriteSearchText = "69";
inline constexpr const char* OutputFolder = "70";  // the output folder refused or not written
inline constexpr const char* ReadOutputDir = "71"; // the "OutputDir" setting
inline constexpr const char* WriteOutputDir = "72";
inline constexpr const char* ReadExclude = "80"; // the "Exclude" setting
inline constexpr const char* WriteExclude = "81";
inline constexpr const char* ReadWatch = "82"; // the "Watch" setting
inline constexpr const char* WriteWatch = "83";
inline constexpr const char* ReadNoAskFolders = "84"; // the "NoAskFolders" setting
inline constexpr const char* WriteNoAskFolders = "85";
inline constexpr const char* AboutCaptions = "92"; // the About box's captions
} // namespace ErrorCode

// Shows one error report: caption "Error " + Code, body Text. Returns when dismissed.
void ShowError(const std::string& Code, const std::string& Text);

// The same for a failure at Path: the body is Text, Path, and when SystemError is not 0 ": "
// with the system's text for it ("Error: Create index /a/_dir.htm: Permission denied").
void ShowPathError(const std::string& Code, const std::string& Text, const std::string& Path,
                   int SystemError);
// The same with the reason already as text (empty: none).
void ShowPathError(const std::string& Code, const std::string& Text, const std::string& Path,
                   const std::string& Reason);

// Shows the report of a failure that a stage returned: caption "Error " + its code, body its
// FailureText.
void ShowFailure(const Failure& Failed);
// True when Result holds no failure; else shows the report of its failure, and false.
bool ShowIfFailed(const Expected<>& Result);
// Shows the report of each of Failures, in their order.
void ShowFailures(const std::vector<Failure>& Failures);
// Shows the report of Read's failure, if it met one, and gives its value.
template <typename T> T ShownValue(WithFailure<T> Read) {
    if (Read.Failed) {
        ShowFailure(*Read.Failed);
    }
    return std::move(Read.Value);
}

} // namespace sarnaby::base
