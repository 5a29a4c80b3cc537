// The search scopes: which trees a search walks and which directory its result names.
#pragma once

#include "base/Messages.h"

#include <stdexcept>
#include <string>
#include <vector>

class SearchRun;

// A top directory that cannot be entered: the failure reaches the search command, with the
// directory and the system's error number (0 when there is none).
struct ScopeFailure : std::runtime_error {
    ScopeFailure(const std::string& Dir, int SystemError)
        : std::runtime_error(GetMsg(Msg::CannotEnterDirectory, Dir)), Path(Dir),
          Error(SystemError) {}
    std::string Path;
    int Error;
};

enum class SearchScope { AllDrives = 1, CurrentDrive = 2, CurrentDirectory = 3, BrowserCache = 4 };

// Browser choice, the index of the browser box's item; -1 when none is selected.
enum BrowserChoice { NetscapeCache = 0, IECache = 1, ManualCache = 2, NoBrowser = -1 };

// The roots of the selected drives, in their order; always at least the first one. A selected
// letter without a drive (or no letter at all) gives the empty text, which names no directory.
std::vector<std::string> SelectedDriveRoots();
// The root of the first selected drive: the index that Start Browser opens.
std::string FirstSelectedDriveRoot();

// Makes Dir (a full path, or a path relative to the working directory) Run's current directory
// as the top of a new walk, listed afresh, with the run's configuration for that tree. Throws
// ScopeFailure when it cannot be entered.
void EnterTopDir(SearchRun& Run, const std::string& Dir);

// Enters Dir as EnterTopDir does and indexes its tree, with the tree's search page when the run
// chooses one; a listing run lists its pages instead.
void WalkTopDirectory(SearchRun& Run, const std::string& Dir);

void ScanAllDrives(SearchRun& Run);
void ScanCurrentDrive(SearchRun& Run, char Letter);
void ScanCurrentDirectory(SearchRun& Run, const std::string& Dir);
void ScanCache(SearchRun& Run, int Choice, const std::string& CachePath);
