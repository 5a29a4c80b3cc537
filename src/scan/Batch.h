// The search command and the batch run that the command line starts.
#pragma once

#include "scan/Scopes.h"
#include "scan/SearchResult.h"

#include <array>
#include <string>
#include <vector>

constexpr int MaxCmdParams = 10;

// Fills the parameter slots 1 to 10; true when there is at least one. Throws
// std::length_error for an eleventh parameter.
bool ReadCommandLine(const std::vector<std::string>& Params);
// Slot 1 to 10. A parameter given as the empty text is a directory that does not exist.
const std::string& CmdParam(int Slot);
// The number of parameters given.
int CmdParamCount();

// Ends the batch run after the walk that is running, as the Stop command ends that walk
// (Ctrl-C in the console, the window closed during a batch): no further parameter is
// searched. The batch lets the front end's pending messages run before each parameter, so a
// cancel between two parameters counts as well.
void CancelBatch();
bool BatchCancelled();

// What the main window's controls say when a search starts.
struct ScopeChoice {
    SearchScope Scope = SearchScope::CurrentDirectory;
    char Drive = 'C';            // current drive
    std::string Directory;       // current directory
    int Browser = NetscapeCache; // browser choice
    std::string CachePath;       // text of the cache field
};

void ResetSearchState();
// Everything a search or batch run changes, back to the program's start: the walk cursor, the
// entry table and counts, the pending index pages, the file mask, the parameters.
void ResetRunState();
// The search command: resets, runs the chosen scope with its result, reports "50" on failure.
void RunSearch(const ScopeChoice& Choice, const std::string& Mask);
// The batch run over CmdParams. True when the program should save its settings and end (the
// last parameter was not "/S" and nothing failed).
bool RunBatch(const std::string& Mask);
