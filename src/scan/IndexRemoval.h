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

// The top directories that the batch parameters Params name, "/S" left out.
std::vector<std::string> BatchDirectories(const std::vector<std::string>& Params,
                                          const std::string& SelectedDrives);
// The number of index pages that the program wrote in the trees of Dirs, walked with Run's
// cursor; a missing directory adds none. -1 when Stop ended the walk.
int CountIndexPages(IndexingRun& Run, const std::vector<std::string>& Dirs);

// Deletes those pages and shows one result for each directory, as a search does: the directory
// with the number deleted, or the message of a missing one. A page that cannot be deleted is
// an error report with its path and the system's reason. False when a directory was missing
// or a deletion failed. Stop (Ctrl-C) ends the walk.
bool RemoveIndexPages(IndexingRun& Run, const std::vector<std::string>& Dirs);

// With Run's output folder: deletes the pages of ours in the sub-folders of the trees Dirs, or
// of every tree the folder holds when Dirs is empty, then each folder left empty, and forgets
// those trees; without Dirs also the top page, and the output folder itself where nothing but
// its marker is left. One result for each tree; a tree the folder does not hold is a result with
// a message. False when one was not held or a deletion failed.
bool RemoveOutputPages(IndexingRun& Run, const std::vector<std::string>& Dirs);
// The number of pages of ours that RemoveOutputPages would delete in the sub-folders of the trees
// Dirs (every tree without Dirs), or -1 when Stop ended the walk.
int CountOutputPages(IndexingRun& Run, const std::vector<std::string>& Dirs);

} // namespace sarnaby::scan
