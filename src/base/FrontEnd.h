// The one interface through which the core reaches whoever shows its work: the desktop
// window, the console or a test recorder. The core never knows which one is installed.
#pragma once

#include <cstdint>
#include <string>

namespace sarnaby::base {

// The counts of an indexing run: index pages written new, rewritten and deleted.
struct RunCounts {
    int32_t New = 0;
    int32_t Changed = 0;
    int32_t Deleted = 0;
};

enum class RunMode {
    AtRest,      // exit button reads "&End", path heading "Search:"
    Interactive, // exit button reads "Stop"
    Batch,       // exit button reads "Stop", path heading "Search Batch:"
};

// What a dry run would do to an index page.
enum class PlannedChange { Write, Rewrite, Delete };

// Why the walk passes over a directory that it could enter.
enum class PassedOver {
    OtherFileSystem, // a mount point below the top: another file system, or a bind mount
    TooDeep          // deeper below the top than a walk goes
};

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    // Lets the user's pending commands run; the only moment a "Stop" takes effect.
    virtual void PollUserInput() = 0;
    // Between the pages of a directory, which may be many: lets the user's pending commands run
    // when they have waited long enough. A "Stop" taken here takes effect at the walk's next
    // look at the user's input. The window answers so; the console needs no turn.
    virtual void LetInputThrough() {}
    // The directory being indexed (empty clears the display).
    virtual void ShowWalkedDirectory(const std::string& path) = 0;
    // The found-files count.
    virtual void ShowFoundCount(int count) = 0;
    // The indexing run began or ended; the window changes its button and heading captions.
    virtual void ShowRunMode(RunMode mode) = 0;
    // Shows one result of the run (directory, message, and the run's counts) and returns when
    // it has been dismissed.
    virtual void ShowResult(const std::string& directory, const std::string& message,
                            const RunCounts& counts) = 0;
    // Shows one error report and returns when it has been dismissed.
    virtual void ShowErrorReport(const std::string& caption, const std::string& body) = 0;
    // A sub-directory that the walk passes over because it cannot be opened, with the system's
    // error number. The window passes it over silently; the console warns.
    virtual void ShowSkippedDirectory(const std::string& /*path*/, int /*error*/) {}
    // A directory that the walk passes over on purpose, and why: a warning, not a failure. The
    // window passes it over silently; the console warns.
    virtual void ShowPassedOverDirectory(const std::string& /*path*/, PassedOver /*why*/) {}
    // An index page of the user's own that the walk keeps in place of the program's: its
    // directory gets none. The console warns; the window notes it in the next result.
    virtual void ShowKeptIndexPage(const std::string& /*indexPath*/) {}
    // In a dry run, which changes nothing, what the run would do to the index page at path.
    // Only the console makes dry runs.
    virtual void ShowPlannedChange(PlannedChange /*change*/, const std::string& /*path*/) {}
    // An index page at path that was written, rewritten or deleted (never in a dry run). Only
    // the console's watch shows them.
    virtual void ShowChangedIndexPage(const std::string& /*path*/) {}
};

// Installs the front end that the core reports to; nullptr goes back to the default one,
// which writes error reports to standard error and shows nothing else.
void InstallFrontEnd(FrontEnd* frontEnd);
FrontEnd& CurrentFrontEnd();

} // namespace sarnaby::base
