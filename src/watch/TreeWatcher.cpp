#include "watch/TreeWatcher.h"

#include "base/Paths.h"
#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "scan/Scopes.h"
#include "scan/SearchRun.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fstream>
#include <poll.h>
#include <sys/inotify.h>

namespace {

// The signals that end the watch. They are held back while it waits, and let in only inside
// the wait and the walks, so none can come between a look at the flag and the wait.
class HeldStopSignals {
  public:
    HeldStopSignals() {
        sigemptyset(&held_);
        for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&held_, number);
        }
        ::sigprocmask(SIG_BLOCK, &held_, &open_);
    }
    ~HeldStopSignals() { ::sigprocmask(SIG_SETMASK, &open_, nullptr); }
    HeldStopSignals(const HeldStopSignals&) = delete;
    HeldStopSignals& operator=(const HeldStopSignals&) = delete;

    // The mask of the wait: the signals that end the watch let in.
    const sigset_t& Open() const { return open_; }
    void LetIn() const { ::sigprocmask(SIG_SETMASK, &open_, nullptr); }
    void HoldBack() const { ::sigprocmask(SIG_BLOCK, &held_, nullptr); }
    // A wait that ends with events ready lets no pending signal in: it is taken here.
    void TakePending() const {
        LetIn();
        HoldBack();
    }

  private:
    sigset_t held_{};
    sigset_t open_{};
};

long CurrentWatchLimit() {
    std::ifstream in("/proc/sys/fs/inotify/max_user_watches");
    long limit = 0;
    in >> limit;
    return in ? limit : 0;
}

} // namespace

TreeWatcher::TreeWatcher(SearchRun& Run, WatchOptions Options)
    : run_(Run), options_(std::move(Options)) {
    if (!watches_.Open()) {
        Warn(std::string("cannot watch for changes: ") + std::strerror(errno));
        withoutWatches_ = true;
    }
    run_.Cursor.SetBeforeListing([this](const std::string& dir) { BeforeListing(dir); });
}

TreeWatcher::~TreeWatcher() {
    run_.Cursor.SetBeforeListing({});
}

void TreeWatcher::Warn(const std::string& Text) const {
    if (options_.Warn) {
        options_.Warn(Text);
    }
}

void TreeWatcher::BeforeListing(const std::string& Dir) {
    ++listed_;
    if (!withoutWatches_ && watches_.Add(Dir) == WatchAdd::OutOfWatches) {
        limitReached_ = true;
        GoOnWithoutWatches();
    }
}

// Some watches would be no better than none: changes in the directories left out would go
// unseen. All are let go, which frees them for other programs, and the trees are rescanned.
void TreeWatcher::GoOnWithoutWatches() {
    withoutWatches_ = true;
    watches_.Close();
}

// Said once, after a whole walk, so that the count asked for covers every directory.
void TreeWatcher::ShowWatchLimitOnce() {
    if (!limitReached_ || limitShown_) {
        return;
    }
    limitShown_ = true;
    constexpr long Step = 1024;
    const long wanted = CurrentWatchLimit() + static_cast<long>(listed_);
    const long rounded = (wanted + Step - 1) / Step * Step;
    Warn("no inotify watches left for " + std::to_string(listed_) +
         " directories; rescanning every " + std::to_string(options_.Interval.count()) +
         "s instead. To raise the limit: sysctl fs.inotify.max_user_watches=" +
         std::to_string(rounded));
}

int TreeWatcher::Watch(const std::vector<std::string>& Tops) {
    for (const std::string& top : Tops) {
        if (!IsExistingDirectory(top)) {
            Warn("not watched, no such directory: " + top);
        } else if (std::find(tops_.begin(), tops_.end(), top) == tops_.end()) {
            tops_.push_back(top);
            if (IsOnNetworkFileSystem(top)) {
                networkTops_.insert(top);
            }
        }
    }
    HeldStopSignals signals;
    ShowWatchLimitOnce();
    nextRescan_ = Clock::now() + options_.Interval;
    while (!tops_.empty()) {
        if (options_.Stopped()) {
            return 0;
        }
        const bool signalled = !WaitForEvents(signals.Open());
        signals.TakePending();
        if (signalled) {
            continue; // looked at above
        }
        ReadEvents();
        const Clock::time_point now = Clock::now();
        RescanDueTops(now);
        if (timer_.Due(now)) {
            signals.LetIn();
            RunRound();
            signals.HoldBack();
        }
    }
    Warn("every watched directory is gone");
    return 1;
}

bool TreeWatcher::RescansAtInterval(const std::string& Top) const {
    return withoutWatches_ || networkTops_.contains(Top);
}

// The trees where changes go unseen are redone at once when their interval has passed.
void TreeWatcher::RescanDueTops(Clock::time_point Now) {
    if (Now < nextRescan_) {
        return;
    }
    nextRescan_ = Now + options_.Interval;
    for (const std::string& top : tops_) {
        if (RescansAtInterval(top)) {
            changedTops_.insert(top);
            timer_.Changed(Now - RoundTimer::Longest);
        }
    }
}

// Nothing: no time bounds the wait, as nothing is due until an event comes.
std::optional<TreeWatcher::Clock::duration> TreeWatcher::TimeToWait() const {
    const Clock::time_point now = Clock::now();
    std::optional<Clock::duration> wait = timer_.TimeLeft(now);
    if (std::any_of(tops_.begin(), tops_.end(),
                    [this](const std::string& top) { return RescansAtInterval(top); })) {
        const Clock::duration rescan =
            nextRescan_ > now ? nextRescan_ - now : Clock::duration::zero();
        wait = wait ? std::min(*wait, rescan) : rescan;
    }
    return wait;
}

// Waits for events, a round's time, the next rescan or a stop signal. False: a signal came.
bool TreeWatcher::WaitForEvents(const sigset_t& Open) {
    const std::optional<Clock::duration> wait = TimeToWait();
    timespec timeout{};
    if (wait) {
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(*wait);
        timeout = {.tv_sec = static_cast<time_t>(nanoseconds.count() / 1000000000),
                   .tv_nsec = static_cast<long>(nanoseconds.count() % 1000000000)};
    }
    pollfd events{.fd = watches_.Fd(), .events = POLLIN, .revents = 0};
    return ::ppoll(&events, 1, wait ? &timeout : nullptr, &Open) >= 0 || errno != EINTR;
}

void TreeWatcher::ReadEvents() {
    if (!watches_.IsOpen()) {
        return;
    }
    alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t got = Fs().Read(watches_.Fd(), buffer.data(), buffer.size());
        if (got < 0 && errno != EAGAIN && errno != EINTR) {
            // The events would stay unread and the wait would return at once, for ever.
            Warn(std::string("cannot read the changes: ") + std::strerror(errno) +
                 "; rescanning every " + std::to_string(options_.Interval.count()) + "s");
            GoOnWithoutWatches();
            MarkAllChanged();
            return;
        }
        if (got <= 0) {
            return; // EAGAIN: all read
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            TakeEvent(event->wd, event->mask, event->cookie,
                      event->len > 0 ? std::string(event->name) : std::string());
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void TreeWatcher::TakeEvent(int Wd, uint32_t Mask, uint32_t Cookie, const std::string& Name) {
    if ((Mask & IN_Q_OVERFLOW) != 0) {
        MarkAllChanged(); // what was lost is found by one rescan
        return;
    }
    if ((Mask & IN_IGNORED) != 0) {
        watches_.Forget(Wd);
        return;
    }
    const std::string* watched = watches_.PathOf(Wd);
    if (watched == nullptr) {
        return;
    }
    const std::string dir = *watched;
    if ((Mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
        if (std::find(tops_.begin(), tops_.end(), dir) != tops_.end()) {
            TopGone(dir);
        }
        return; // any other directory's parent tells of it
    }
    const bool isDir = (Mask & IN_ISDIR) != 0;
    if (!MattersToIndex(dir, Name, isDir, options_.Names)) {
        return;
    }
    const std::string path = JoinPath(dir, Name);
    if (isDir && (Mask & IN_MOVED_FROM) != 0) {
        movedFrom_[Cookie] = path;
    } else if (isDir && (Mask & IN_MOVED_TO) != 0) {
        const auto from = movedFrom_.find(Cookie);
        if (from != movedFrom_.end()) {
            watches_.Moved(from->second, path);
            movedFrom_.erase(from);
        }
    }
    MarkChanged(dir);
}

void TreeWatcher::TopGone(const std::string& Top) {
    Warn("watched directory gone: " + Top);
    watches_.RemoveTree(Top);
    std::erase(tops_, Top);
    changedTops_.erase(Top);
}

void TreeWatcher::MarkChanged(const std::string& Dir) {
    for (const std::string& top : tops_) {
        if (IsInTree(Dir, top)) {
            changedTops_.insert(top);
            timer_.Changed(Clock::now());
        }
    }
}

void TreeWatcher::MarkAllChanged() {
    changedTops_.insert(tops_.begin(), tops_.end());
    timer_.Changed(Clock::now());
}

void TreeWatcher::RunRound() {
    timer_.Started();
    listed_ = 0;
    // A directory renamed out of the trees: its watches are of no more use.
    for (const auto& [cookie, from] : movedFrom_) {
        watches_.RemoveTree(from);
    }
    movedFrom_.clear();
    const std::vector<std::string> tops = tops_;
    for (const std::string& top : tops) {
        if (changedTops_.erase(top) > 0 && !options_.Stopped()) {
            WalkTop(top);
        }
    }
    ShowWatchLimitOnce();
    options_.RoundEnded();
}

// A round that fails is reported, and the watch goes on.
void TreeWatcher::WalkTop(const std::string& Top) {
    if (!IsExistingDirectory(Top)) {
        TopGone(Top);
        return;
    }
    try {
        run_.ResetIndexTables();
        WalkTopDirectory(run_, Top);
    } catch (const ScopeFailure& failure) {
        Warn("cannot index " + failure.Path + ": " + std::strerror(failure.Error));
    } catch (const std::exception& failure) {
        Warn("cannot index " + Top + ": " + failure.what());
    }
}
