// The search command and the batch run that the command line starts.
#pragma once

#include "scan/Scopes.h"

#include <string>
#include <vector>

namespace sarnaby::scan {

class IndexingRun;

// True when Params hold a batch to run: any number of them.
bool IsBatchCommandLine(const std::vector<std::string>& Params);

// True for "/S" (either case): no directory; as the last parameter it keeps the program open.
bool IsStayOpenParameter(const std::string& Param);

// What the main window's controls say when a search starts.
struct ScopeChoice {
    RunScope Scope = RunScope::CurrentDirectory;
    char Drive = 'C';            // current drive
    std::string Directory;       // current directory
    int Browser = NetscapeCache; // browser choice
    std::string CachePath;       // text of the cache field
};

// The window at rest: "&End", "Search:", the found count 0 and no path.
void ShowAtRest(IndexingRun& Run);
// The search command: runs the chosen scope in Run, from a walk's start with empty tables, and
// shows its result; reports "50" on failure.
void RunIndexing(IndexingRun& Run, const ScopeChoice& Choice, const std::string& Mask);
// The batch run over Run's parameters. True when the program should save its settings and end
// (the last parameter was not "/S" and nothing failed).
bool RunBatch(IndexingRun& Run, const std::string& Mask);

} // namespace sarnaby::scan
