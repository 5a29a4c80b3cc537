// The run's scopes: which trees an indexing run walks and which directory its result names.
#pragma once

#include "base/Failure.h"

#include <string>
#include <vector>

namespace sarnaby::scan {

class IndexingRun;

enum class RunScope { AllDrives = 1, CurrentDrive = 2, CurrentDirectory = 3, BrowserCache = 4 };

// Browser choice, the index of the browser box's item; -1 when none is selected.
enum BrowserChoice { NetscapeCache = 0, IECache = 1, ManualCache = 2, NoBrowser = -1 };

// The roots of the drives SelectedDrives names ("C,D," form), in their order; always at least
// the first one. A letter without a drive (or no letter at all) gives the empty text, which
// names no directory.
std::vector<std::string> SelectedDriveRoots(const std::string& SelectedDrives);
// The root of the first of them: the index that Start Browser opens.
std::string FirstSelectedDriveRoot(const std::string& SelectedDrives);

// Makes Dir (a full path, or a path relative to the working directory) Run's current directory
// as the top of a new walk, listed afresh, with the run's configuration for that tree. A top that
// cannot be entered fails with the search command's code "50", the directory and the system's
// error number (0 when there is none), and ends the scope; the batch reports it as its own,
// "51", and goes on with its next parameter.
base::Expected<> EnterTopDir(IndexingRun& Run, const std::string& Dir);

// Enters Dir as EnterTopDir does and indexes its tree, with the tree's search page when the run
// chooses one; a listing run lists its pages instead.
base::Expected<> WalkTopDirectory(IndexingRun& Run, const std::string& Dir);

// The drives selected in Run's configuration, one after the other.
base::Expected<> IndexAllDrives(IndexingRun& Run);
base::Expected<> IndexCurrentDrive(IndexingRun& Run, char Letter);
base::Expected<> IndexCurrentDirectory(IndexingRun& Run, const std::string& Dir);
// A cache directory that is not one is reported here, and is no failure of the scope.
base::Expected<> IndexBrowserCache(IndexingRun& Run, int Choice, const std::string& CachePath);

} // namespace sarnaby::scan
