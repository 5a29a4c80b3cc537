// Keeps the index pages of a run's trees current: every directory the walk enters is watched
// before it is listed, changes are gathered into rounds, and each round walks again, with the
// page cache, the trees that changed, which rewrites only the pages that come out different.
// Where changes cannot be seen (no watches left, a network file system), the trees are
// rescanned at an interval instead. Mounts coming and going start a round for the trees they
// touch; a tree whose round failed is retried, less and less often, until a round succeeds.
#pragma once

#include "watch/DirectoryWatches.h"
#include "watch/HeldDirectory.h"
#include "watch/OwnFiles.h"
#include "watch/RetryBackoff.h"
#include "watch/RoundTimer.h"
#include "watch/WatchReports.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sarnaby::scan {
class IndexingRun;
} // namespace sarnaby::scan

namespace sarnaby::watch {

struct WatchOptions {
    WatchedNames Names;
    std::chrono::seconds Interval{60};
    // The first wait before a failed round is retried; each further one is twice as long.
    RetryBackoff::Clock::duration FirstRetry = RetryBackoff::DefaultFirst;
    // True once the watch is to end (a signal came, its output failed); asked between rounds.
    std::function<bool()> Stopped;
    // A round has ended (its walks wrote what they wrote).
    std::function<void()> RoundEnded;
    // A warning for the user, one line: a tree gone, a round that failed, the watch limit.
    std::function<void(const std::string&)> Warn;
};

class TreeWatcher {
  public:
    using Clock = RoundTimer::Clock;

    // Watches the directories that Run's walks list from now on, the first run's included, and
    // the reports the first run shows.
    TreeWatcher(scan::IndexingRun& Run, WatchOptions Options);
    ~TreeWatcher();
    TreeWatcher(const TreeWatcher&) = delete;
    TreeWatcher& operator=(const TreeWatcher&) = delete;

    // After the first run over Tops (full paths): takes the trees to watch. A top that does
    // not exist, or whose first run ended on a report (which every round would repeat), is
    // reported and left out. False when none is left.
    bool Begin(const std::vector<std::string>& Tops);
    // Watches the trees taken until stopped, which returns 0, or until none is left (each
    // gone, or moved away from its path), which returns 1.
    int Watch();
    // Both: 1 when Begin leaves nothing to watch.
    int Watch(const std::vector<std::string>& Tops) { return Begin(Tops) ? Watch() : 1; }

    std::size_t WatchCount() const { return watches_.Count(); }

    // The steps of Watch, for a front end that waits in an event loop of its own (the window):
    // StartWatching once after Begin; then, each time EventsFd can be read, MountTableFd tells
    // of a change (POLLPRI) or TimeToWait has passed, Step. Each descriptor is below 0 while
    // there is none; EventsFd can close in any step.
    void StartWatching();
    int EventsFd() const { return watches_.Fd(); }
    int MountTableFd() const { return mountTable_; }
    // Nothing: no time bounds the wait, as nothing is due until an event comes.
    std::optional<Clock::duration> TimeToWait() const;
    // Takes what is ready and runs a round when one is due. False once no tree is left.
    bool Step(bool MountTableChanged);

  private:
    void Warn(const std::string& Text) const;
    void BeforeListing(const std::string& Dir);
    void GoOnWithoutWatches();
    void ShowWatchLimitOnce();
    void OpenMountTable();
    void WatchStyleSheet();
    bool WaitForEvents(const sigset_t& Open, bool& MountsChanged);
    void ReadEvents();
    void TakeEvent(int Wd, uint32_t Mask, uint32_t Cookie, const std::string& Name);
    bool Matters(const std::string& Dir, const std::string& Name, bool IsDir, bool Gone);
    void MountsChanged();
    bool IsTop(const std::string& Dir) const;
    void DropTop(const std::string& Top, const std::string& Why);
    void MarkChanged(const std::string& Dir);
    void MarkAllChanged();
    void MarkDue(const std::string& Top, Clock::time_point Now);
    bool RescansAtInterval(const std::string& Top) const;
    void RescanDueTops(Clock::time_point Now);
    void RetryDueTops(Clock::time_point Now);
    void DropMovedTops();
    void TakeEvents(bool MountTableChanged);
    void RunRound();
    bool ReadStyleSheet(const std::vector<std::string>& Tops);
    void WalkTop(const std::string& Top);
    void Settle(const std::string& Top, bool Failed, const std::string& Reason);

    scan::IndexingRun& run_;
    WatchOptions options_;
    WatchReports reports_;
    DirectoryWatches watches_;
    RoundTimer timer_;
    std::vector<HeldDirectory> tops_;
    std::set<std::string> changedTops_;
    std::set<std::string> networkTops_;           // changes made elsewhere go unseen there
    std::map<std::string, RetryBackoff> retries_; // the trees whose last round failed
    // Files under the program's names that are the user's (seen without its marker): only
    // their going away is a change, as the program's own go away in every round.
    std::set<std::string> usersNamedLikeOurs_;
    std::string styleSheetDir_; // where the user's style sheet lies, when there is one
    std::string styleSheetName_;
    int mountTable_ = -1; // open to be told of mounts that come and go
    Clock::time_point nextRescan_{};
    std::map<uint32_t, std::string> movedFrom_; // a directory's first half of a rename
    bool withoutWatches_ = false;               // every tree rescanned at the interval
    bool limitReached_ = false;                 // because the user's watch budget ran out
    bool limitShown_ = false;
    std::size_t listed_ = 0; // directories listed by this round's walks (or the first run's)
};

} // namespace sarnaby::watch
