// The search scopes: which trees a search walks and which directory its result names.
#pragma once

#include <stdexcept>
#include <string>

// A top directory that cannot be entered: the failure reaches the search command, with the
// directory and the system's error number (0 when there is none).
struct ScopeFailure : std::runtime_error {
    ScopeFailure(const std::string& Dir, int SystemError)
        : std::runtime_error("cannot enter the directory " + Dir), Path(Dir), Error(SystemError) {}
    std::string Path;
    int Error;
};

enum class SearchScope { AllDrives = 1, CurrentDrive = 2, CurrentDirectory = 3, BrowserCache = 4 };

// Browser choice, the index of the browser box's item; -1 when none is selected.
enum BrowserChoice { NetscapeCache = 0, IECache = 1, ManualCache = 2, NoBrowser = -1 };

// The position of the next drive letter in the selected drives: 1, 3, 5, ...
int DrivePos();

// The root of the first selected drive, then of each next one; the empty text after the last.
// A selected letter without a drive gives the empty text as well, which names no directory.
std::string FirstScanDrive();
std::string NextScanDrive();
// The root of the first selected drive, without moving DrivePos: asked for at any time (the
// index that Start Browser opens), also while an all-drives search goes from drive to drive.
std::string FirstSelectedDriveRoot();

// Makes Dir (a full path, or a path relative to the working directory) the current directory
// as the top of a new walk, listed afresh. Throws ScopeFailure when it cannot be entered.
void EnterTopDir(const std::string& Dir);

void ScanAllDrives();
void ScanCurrentDrive(char Letter);
void ScanCurrentDirectory(const std::string& Dir);
void ScanCache(int Choice, const std::string& CachePath);
