// The files of a search page on disk: the page _search.htm in the top directory of a tree and
// its data files beside it, named and told to be ours as page/OwnFileNames.h says, written,
// found and deleted. A file of the user's under one of these names is never written or deleted.
#pragma once

#include "base/Failure.h"
#include "page/OwnFileNames.h"
#include "searchpage/SearchPage.h"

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

// The data files of one new set of a search page, written into the top directory TopDir, open
// as TopFd (which stays the caller's), under names of their content: a file that comes out as
// one already there is not written again, and no file of the set in place is written over. A
// dry run writes nothing: it only names the files.
class DataFileSet {
  public:
    DataFileSet(std::string TopDir, int TopFd, bool DryRun)
        : topDir_(std::move(TopDir)), topFd_(TopFd), dryRun_(DryRun) {}

    // Writes File, a whole data file, and gives its name. Fails (code "21") when it cannot be
    // written.
    base::Expected<std::string> Write(const std::string& File);
    // Counts the file of ours Name, which holds what Write would write, as written.
    void Keep(const std::string& Name) { writtenNames_.push_back(Name); }
    // Deletes the files written that were not there before, for a walk that ends without
    // switching its search page to them.
    void RemoveNewFiles();
    const std::string& TopDir() const { return topDir_; }

  private:
    struct FreeName {
        std::string Name;
        bool Present = false; // a file of that name holds the text already
    };
    FreeName NameFor(const std::string& File) const;

    std::string topDir_;
    int topFd_;
    bool dryRun_;
    std::vector<std::string> writtenNames_; // in the order written
    std::vector<std::string> newFiles_;
};

// The data files of ours in the directory open as DirFd, whatever page they belong to.
std::vector<std::string> OwnSearchDataFilesAt(int DirFd);

// The data files that the search page of ours in the directory open as DirFd loads, of those
// there; none when there is no page of ours.
std::vector<std::string> LoadedSearchDataFilesAt(int DirFd);

// The text data that the search page of ours in the directory open as DirFd names, when every
// word file of it and its delta are there and ours; none otherwise.
SearchTextFiles TextFilesInPlaceAt(int DirFd);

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
