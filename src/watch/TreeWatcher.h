// Keeps the index pages of a run's trees current: every directory the walk enters is watched
// before it is listed, changes are gathered into rounds, and each round walks again, with the
// page cache, the trees that changed, which rewrites only the pages that come out different.
// Where changes cannot be seen (no watches left, a network file system), the trees are
// rescanned at an interval instead.
#pragma once

#include "watch/DirectoryWatches.h"
#include "watch/OwnFiles.h"
#include "watch/RoundTimer.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class SearchRun;

struct WatchOptions {
    WatchedNames Names;
    std::chrono::seconds Interval{60};
    // True once the watch is to end (a signal came); asked between rounds and by the walks.
    std::function<bool()> Stopped;
    // A round has ended (its walks wrote what they wrote).
    std::function<void()> RoundEnded;
    // A warning for the user, one line: a tree gone, a round that failed, the watch limit.
    std::function<void(const std::string&)> Warn;
};

class TreeWatcher {
  public:
    using Clock = RoundTimer::Clock;

    // Watches the directories that Run's walks list from now on, the first run's included.
    TreeWatcher(SearchRun& Run, WatchOptions Options);
    ~TreeWatcher();
    TreeWatcher(const TreeWatcher&) = delete;
    TreeWatcher& operator=(const TreeWatcher&) = delete;

    // After the first run over Tops (full paths): watches until stopped, which returns 0, or
    // until every top directory is gone, which returns 1.
    int Watch(const std::vector<std::string>& Tops);

    std::size_t WatchCount() const { return watches_.Count(); }

  private:
    void Warn(const std::string& Text) const;
    void BeforeListing(const std::string& Dir);
    void GoOnWithoutWatches();
    void ShowWatchLimitOnce();
    bool WaitForEvents(const sigset_t& Open);
    void ReadEvents();
    void TakeEvent(int Wd, uint32_t Mask, uint32_t Cookie, const std::string& Name);
    void TopGone(const std::string& Top);
    void MarkChanged(const std::string& Dir);
    void MarkAllChanged();
    bool RescansAtInterval(const std::string& Top) const;
    void RescanDueTops(Clock::time_point Now);
    void RunRound();
    void WalkTop(const std::string& Top);
    std::optional<Clock::duration> TimeToWait() const;

    SearchRun& run_;
    WatchOptions options_;
    DirectoryWatches watches_;
    RoundTimer timer_;
    std::vector<std::string> tops_;
    std::set<std::string> changedTops_;
    std::set<std::string> networkTops_; // changes made elsewhere go unseen there
    Clock::time_point nextRescan_{};
    std::map<uint32_t, std::string> movedFrom_; // a directory's first half of a rename
    bool withoutWatches_ = false;               // every tree rescanned at the interval
    bool limitReached_ = false;                 // because the user's watch budget ran out
    bool limitShown_ = false;
    std::size_t listed_ = 0; // directories listed by this round's walks (or the first run's)
};
