// The one walk of a directory tree, depth first: it enters each directory, goes down into the
// sub-directories from the last to the first, goes back up, and calls its visitor at the points
// a visitor needs. Indexing, the browser-cache scan and the removal of index pages are visitors.
#pragma once

#include <string>

namespace sarnaby::scan {

class DirectoryPages;
class IndexingRun;

// How a visitor's step in a directory leaves the walk.
enum class StepEnd {
    GoOn,      // the walk goes on
    Ended,     // the walk ends where it is, in this directory
    EndedAbove // the walk ends once it is back in the parent directory
};

class WalkVisitor {
  public:
    // True: the visitor takes each directory's page files. The walk then lists the siblings'
    // pages ahead of it, so that workers read them meanwhile, and opens the page cache at its top.
    virtual bool ReadsPages() const = 0;
    // True: a failure in a directory that the called operations did not report ends that
    // directory only; the walk reports it with the directory and why, and goes on. False: it
    // leaves the walk for its caller.
    virtual bool EndsDirectoryOnFailure() const = 0;
    // Dir, the current directory, has been entered; its sub-directories come next.
    virtual void Entered(const std::string& Dir) = 0;
    // A sub-directory that cannot be entered: its path and the system's error number.
    virtual void Skipped(const std::string& SubDir, int Error) = 0;
    // The sub-directories of Dir are done and Dir is the current directory again. Pages holds its
    // page files when the visitor reads pages, else it is null.
    virtual StepEnd SubDirectoriesDone(const std::string& Dir, DirectoryPages* Pages) = 0;
    // The walk has reported a failure that ended the current directory.
    virtual void DirectoryFailed() = 0;

  protected:
    WalkVisitor() = default;
    ~WalkVisitor() = default;
    WalkVisitor(const WalkVisitor&) = default;
    WalkVisitor& operator=(const WalkVisitor&) = default;
};

// Walks the tree of Run's current directory, which Run's cursor has entered as the top of a walk.
// Each directory's step makes the search active again first and looks at the user's input; a
// Stop there ends the walk. True: the walk was ended (a Stop, a visitor's step that ends it, a
// directory that could not be gone back up to).
bool WalkTree(IndexingRun& Run, WalkVisitor& Visitor);

// Within a long step of Run's walk (a directory's pages, its index page written): the user's
// input gets its turn where the front end finds it due. A Stop among it ends the walk once the
// directory is done, as one taken at the next directory's look would.
void LetInputThrough(IndexingRun& Run);

} // namespace sarnaby::scan
