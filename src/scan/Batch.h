// The search command and the batch run that the command line starts.
#pragma once

#include "scan/Scopes.h"

#include <array>
#include <string>
#include <vector>

constexpr int MaxCmdParams = 10;

// Slots 1 to 10 (slot 0 unused); an empty slot ends the list.
extern std::array<std::string, MaxCmdParams + 1> CmdParams;

// Set by a front end that must end the batch run after the walk that is running (Ctrl-C in
// the console): no further parameter is searched. The batch lets the front end's pending
// messages run before each parameter, so a cancel between two parameters counts as well.
extern bool BatchCancelled;

// Fills CmdParams from the parameters; true when there is at least one. Throws
// std::length_error for an eleventh parameter.
bool ReadCommandLine(const std::vector<std::string>& Params);

// What the main window's controls say when a search starts.
struct ScopeChoice {
    SearchScope Scope = SearchScope::CurrentDirectory;
    char Drive = 'C';            // current drive
    std::string Directory;       // current directory
    int Browser = NetscapeCache; // browser choice
    std::string CachePath;       // text of the cache field
};

void ResetSearchState();
// The search command: resets, runs the chosen scope with its result, reports "50" on failure.
void RunSearch(const ScopeChoice& Choice, const std::string& Mask);
// The batch run over CmdParams. True when the program should save its settings and end (the
// last parameter was not "/S" and nothing failed).
bool RunBatch(const std::string& Mask);

// The result that the next ShowResult shows.
void SetResultDirectory(const std::string& Directory, const std::string& Message);
// Writes the index of a walk left inside a sub-directory, then shows the result. Always true.
bool ShowResult();
