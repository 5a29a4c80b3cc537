// Taking the index pages away again: the same walk as indexing (no hidden names, no links to
// directories, no root of another drive), and only pages that carry the program's marker, so
// that a _dir.htm of the user's own is never touched.
#pragma once

#include "scan/Batch.h"

#include <string>
#include <vector>

namespace sarnaby::scan {

class IndexingRun;

// The top directories that a search of Choice walks: the roots of SelectedDrives ("C,D,"
// form), the drive's root, the directory or the cache folder.
std::vector<std::string> ScopeDirectories(const ScopeChoice& Choice,
                                          const std::string& SelectedDrives);

// The top directories that one command-line parameter names: the roots of SelectedDrives for
// "ALL" (any letter case), else the parameter itself.
std::vector<std::string> ParameterDirectories(const std::string& Param,
                                              const std::string& SelectedDrives);

// The number of index pages that the program wrote in the trees of Dirs, walked with Run's
// cursor; a missing directory adds none. -1 when Stop ended the walk.
int CountIndexPages(IndexingRun& Run, const std::vector<std::string>& Dirs);

// Deletes those pages and shows one result for each directory, as a search does: the directory
// with the number deleted, or the message of a missing one. A page that cannot be deleted is
// an error report with its path and the system's reason. False when a directory was missing
// or a deletion failed. Stop (Ctrl-C) ends the walk.
bool RemoveIndexPages(IndexingRun& Run, const std::vector<std::string>& Dirs);

} // namespace sarnaby::scan
