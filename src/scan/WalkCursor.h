// The walk cursor: the directory being indexed with the listings held on the way down to
// it, and the state of the running walk. This module owns that state; the walks, the scopes
// and the front ends change it only through the functions below.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The directory being indexed: a full path without a trailing '/', except "/" itself.
const std::string& CurrentDir();

// True while a walk may go on. StopSearch is the Stop command (and Ctrl-C, and a failure that
// ends the walk); each directory step of a walk makes the search active again first, so a
// Stop takes effect at the step's look at the pending messages.
bool SearchActive();
void StopSearch();
void ActivateSearch();

// The depth below the walk's top directory.
int DirDepth();
void DescendDir();
void AscendDir();

// Page files met since the last reset.
int FoundCount();
void CountFoundPage();
void ResetFoundCount();

// The patterns joined by ';' that page files match, set by the search command ("*.HTM").
const std::string& FileMask();
void SetFileMask(const std::string& Mask);

// Back to a walk's start: not active, depth 0, nothing found, no listing held.
void ResetWalkCursor();

// Makes Path (a full path, or the name of a sub-directory of CurrentDir()) the current
// directory and CurrentDir() its full path. A sub-directory of the current directory is opened
// from its descriptor, by name and never through a link; any other directory by its path. False,
// with nothing changed, when it cannot be entered (missing, not a directory, access refused); the
// empty text never names one. The directory is listed once when it is entered; entering a directory
// whose listing the walk still holds (going back up to the parent) lists nothing again.
// Deep down, a directory whose descriptor was let go while the walk was far below it is opened
// again on the way back up, by name from the nearest directory above still open. When it is no
// longer the directory the walk left (removed, or replaced by a link or another directory while
// the walk was below it), going back up is refused: the failure is reported with the path and
// the reason, and false returned with nothing changed; the walk must end there.
bool EnterDir(const std::string& Path);

// Goes back up to the directory Parent (a full path; empty at the top of a walk, where there is
// nothing to go back to) when it goes out of scope, however the walk of the directory below it
// ends, an exception or a search stopped on the way included: the parent's steps never run in a
// child. Only a walk that ends where it is, at once (Stay: a Stop, a failure that ends it), stays
// there, which the result shows. A return that fails (the directory was replaced while the walk
// was below it, which is reported) stops the search and sets Failed, which the caller keeps
// outside the guard's scope and checks: the walk must end there and go on in no other directory.
class ParentReturn {
  public:
    ParentReturn(std::string Parent, bool& Failed);
    ~ParentReturn();
    ParentReturn(const ParentReturn&) = delete;
    ParentReturn& operator=(const ParentReturn&) = delete;

    // The walk ends here: nothing more runs above, so it does not go back up.
    void Stay() { parent_.clear(); }

  private:
    std::string parent_;
    bool& failed_;
};

// Lets go of every listing held, so the next EnterDir reads its directory afresh even when
// it is CurrentDir() already. A new search, and each top directory of it, starts this way.
void ForgetListings();

// The current directory, open while the walk holds it (until it goes back above it or lets
// go of the listings); -1 when nothing is held. The calls of the walk work relative to it.
int CurrentDirFd();

// True when CurrentDirFd() stays open while the walk is in the current directory's sub-tree.
// Whatever the depth, the walk holds open only the directories of the top 64 levels of its way
// down and of the 64 deepest (and a few siblings listed ahead near the top): below the top
// levels, a directory is let go while the walk is far below it, so its descriptor must not be
// used then.
bool CurrentDirHeldWhileBelow();

// The current directory's sub-directories (names, not paths): no hidden (dot) names, no
// links, no virtual file system mount points, no root of another drive. Sorted through the
// locale's collation of the upper-cased copies; names equal there are both kept, by byte value.
const std::vector<std::string>& ListSubDirs();

// The current directory's page files (names): regular files, or links to them, that match
// FileMask() and are not hidden, sorted by their upper-cased copies, ties by byte value.
const std::vector<std::string>& ListPageFiles();

// Goes down into each sub-directory of the current directory Dir, from the last name to the
// first and one level deeper, and calls Visit with its path there; Skipped gets the path and the
// system's error number of one that cannot be entered. Stops once the search is no longer active
// or Visit returns true (the walk has ended), which it then returns too. The walk stays in the
// last directory visited: Visit goes back up to Dir itself. Before each Visit, the next
// sub-directories to be entered are listed ahead (see ForEachSiblingAhead); entering one takes
// that listing.
bool ForEachSubDirectory(const std::string& Dir,
                         const std::function<bool(const std::string&)>& Visit,
                         const std::function<void(const std::string&, int)>& Skipped);

// Calls Visit, in the order ForEachSubDirectory will enter them, for the siblings of the current
// directory listed ahead of the walk that could be opened: with the full path, the directory
// (open until it is entered, or the walk goes back above their parent) and the page files, as
// ListPageFiles() will give them there.
void ForEachSiblingAhead(
    const std::function<void(const std::string&, int, const std::vector<std::string>&)>& Visit);

// The directory whose index page will list the current directory's, as far as the listings
// held tell before any page is read: the nearest one above it that lists a page file other
// than an index page "_dir.htm", else the walk's top directory. Empty at the top.
std::string ExpectedListingDir();
