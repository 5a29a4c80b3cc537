// The files of a search page on disk: the page _search.htm in the top directory of a tree and
// its data files beside it, named and told to be ours as page/OwnFileNames.h says, written,
// found and deleted. A file of the user's under one of these names is never written or deleted.
#pragma once

#include "page/OwnFileNames.h"

#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::searchpage {

// How writing a file of the search page went.
enum class FileWrite { Unchanged, Written, Refused, Failed };

// Writes Text as the file Name in the directory open as DirFd unless it holds Text already. A
// file of that name that is not ours is the user's: Refused, nothing written. Failed: the write
// failed, errno says why.
FileWrite WriteOurFileAt(int DirFd, const std::string& Name, std::string_view Text);

// The data files of ours in the directory open as DirFd, whatever page they belong to.
std::vector<std::string> OwnSearchDataFilesAt(int DirFd);

// The data files that the search page of ours in the directory open as DirFd loads, of those
// there; none when there is no page of ours.
std::vector<std::string> LoadedSearchDataFilesAt(int DirFd);

// How deleting a search page went: whether a page of ours was there and went (it counts as one
// page with its data), and the files that could not be deleted, for the caller to report.
struct SearchPageRemoval {
    int Pages = 0;
    std::vector<base::Failure> Failures;
};

// Deletes the search page of ours in the directory Dir, open as DirFd, and then every data file
// of ours there, with or without their page; a page that cannot be deleted keeps its data. A dry
// run deletes none and tells Reports each.
SearchPageRemoval RemoveSearchPageAt(base::Reporter& Reports, int DirFd, const std::string& Dir,
                                     bool DryRun);

} // namespace sarnaby::searchpage
