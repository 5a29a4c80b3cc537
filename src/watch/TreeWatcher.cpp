#include "watch/TreeWatcher.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "index/UserStyleSheet.h"
#include "platform/DirListing.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "scan/IndexingRun.h"
#include "scan/Scopes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/inotify.h>

namespace sarnaby::watch {

namespace Msg = base::Msg;
using base::Expected, base::Failure, base::GetCountMsg, base::GetMsg, base::IsInsideDirectory,
    base::JoinPath, base::LastPathPart, base::ParentPath, base::ShowIfFailed;
using platform::Fs;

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

TreeWatcher::TreeWatcher(scan::IndexingRun& Run, WatchOptions Options)
    : run_(Run), options_(std::move(Options)), reports_(Run.Cursor) {
    if (!watches_.Open()) {
        Warn(GetMsg(Msg::CannotWatchChanges, std::strerror(errno)));
        withoutWatches_ = true;
    }
    OpenMountTable();
    run_.Cursor.SetBeforeListing([this](const std::string& dir) { BeforeListing(dir); });
}

TreeWatcher::~TreeWatcher() {
    run_.Cursor.SetBeforeListing({});
    if (mountTable_ >= 0) {
        Fs().Close(mountTable_);
    }
}

void TreeWatcher::Warn(const std::string& Text) const {
    if (options_.Warn) {
        options_.Warn(Text);
    }
}

// Mounting raises no inotify event; the mount table tells of every change (POLLPRI).
void TreeWatcher::OpenMountTable() {
    mountTable_ = Fs().Open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC, 0);
    if (mountTable_ < 0) {
        Warn(GetMsg(Msg::CannotWatchMounts, std::strerror(errno)));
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
    Warn(GetCountMsg(Msg::NoWatchesLeft, listed_, std::to_string(listed_),
                     std::to_string(options_.Interval.count()), std::to_string(rounded)));
}

bool TreeWatcher::Begin(const std::vector<std::string>& Tops) {
    for (const std::string& top : Tops) {
        if (IsTop(top)) {
            continue;
        }
        HeldDirectory held;
        if (!platform::IsExistingDirectory(top)) {
            Warn(GetMsg(Msg::NoSuchWatchedDirectory, top));
        } else if (reports_.FirstRunFailed(top)) {
            Warn(GetMsg(Msg::FirstRunFailed, top));
            watches_.RemoveTree(top);
        } else if (!held.Open(top)) {
            Warn(GetMsg(Msg::CannotHoldOpen, top, std::strerror(errno)));
            watches_.RemoveTree(top);
        } else {
            tops_.push_back(std::move(held));
            if (platform::IsOnNetworkFileSystem(top)) {
                networkTops_.insert(top);
            }
        }
    }
    reports_.FirstRunEnded();
    return !tops_.empty();
}

// Editors save by writing a new file and renaming it over the old one, so the style sheet's
// directory is watched, not the file.
void TreeWatcher::WatchStyleSheet() {
    const std::string& styleSheet = run_.Config().StyleSheet;
    const std::string path =
        styleSheet.empty() ? std::string() : platform::CanonicalPath(styleSheet);
    if (path.empty()) {
        return;
    }
    styleSheetDir_ = ParentPath(path);
    styleSheetName_ = LastPathPart(path);
    if (!withoutWatches_ && watches_.Add(styleSheetDir_) == WatchAdd::OutOfWatches) {
        limitReached_ = true;
        GoOnWithoutWatches();
    }
}

void TreeWatcher::StartWatching() {
    WatchStyleSheet();
    ShowWatchLimitOnce();
    nextRescan_ = Clock::now() + options_.Interval;
}

int TreeWatcher::Watch() {
    HeldStopSignals signals;
    StartWatching();
    while (!tops_.empty()) {
        if (options_.Stopped()) {
            return 0;
        }
        bool mountsChanged = false;
        const bool signalled = !WaitForEvents(signals.Open(), mountsChanged);
        signals.TakePending();
        if (signalled) {
            continue; // looked at above
        }
        TakeEvents(mountsChanged);
        if (timer_.Due(Clock::now())) {
            signals.LetIn();
            RunRound();
            signals.HoldBack();
        }
    }
    Warn(GetMsg(Msg::NoWatchedLeft));
    return 1;
}

bool TreeWatcher::Step(bool MountTableChanged) {
    TakeEvents(MountTableChanged);
    if (timer_.Due(Clock::now())) {
        RunRound();
    }
    if (tops_.empty()) {
        Warn(GetMsg(Msg::NoWatchedLeft));
        return false;
    }
    return true;
}

void TreeWatcher::TakeEvents(bool MountTableChanged) {
    ReadEvents();
    if (MountTableChanged) {
        MountsChanged();
    }
    const Clock::time_point now = Clock::now();
    RescanDueTops(now);
    RetryDueTops(now);
}

bool TreeWatcher::IsTop(const std::string& Dir) const {
    return std::any_of(tops_.begin(), tops_.end(),
                       [&](const HeldDirectory& top) { return top.Path() == Dir; });
}

bool TreeWatcher::RescansAtInterval(const std::string& Top) const {
    return withoutWatches_ || networkTops_.contains(Top);
}

// A top is due at once: the round starts as soon as the events read with it are taken.
void TreeWatcher::MarkDue(const std::string& Top, Clock::time_point Now) {
    changedTops_.insert(Top);
    timer_.Changed(Now - RoundTimer::Longest);
}

// The trees where changes go unseen are redone at once when their interval has passed.
void TreeWatcher::RescanDueTops(Clock::time_point Now) {
    if (Now < nextRescan_) {
        return;
    }
    nextRescan_ = Now + options_.Interval;
    for (const HeldDirectory& top : tops_) {
        if (RescansAtInterval(top.Path())) {
            MarkDue(top.Path(), Now);
        }
    }
}

void TreeWatcher::RetryDueTops(Clock::time_point Now) {
    for (const auto& [top, retry] : retries_) {
        if (retry.Due(Now)) {
            MarkDue(top, Now);
        }
    }
}

std::optional<TreeWatcher::Clock::duration> TreeWatcher::TimeToWait() const {
    const Clock::time_point now = Clock::now();
    std::optional<Clock::duration> wait = timer_.TimeLeft(now);
    const auto sooner = [&wait](std::optional<Clock::duration> other) {
        if (other) {
            wait = wait ? std::min(*wait, *other) : *other;
        }
    };
    if (std::any_of(tops_.begin(), tops_.end(),
                    [this](const HeldDirectory& top) { return RescansAtInterval(top.Path()); })) {
        sooner(nextRescan_ > now ? nextRescan_ - now : Clock::duration::zero());
    }
    for (const auto& [top, retry] : retries_) {
        sooner(retry.TimeLeft(now));
    }
    return wait;
}

// Waits for events, a change of the mounts, a round's time, the next rescan or retry, or a
// stop signal. False: a signal came.
bool TreeWatcher::WaitForEvents(const sigset_t& Open, bool& MountsChanged) {
    const std::optional<Clock::duration> wait = TimeToWait();
    timespec timeout{};
    if (wait) {
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(*wait);
        timeout = {.tv_sec = static_cast<time_t>(nanoseconds.count() / 1000000000),
                   .tv_nsec = static_cast<long>(nanoseconds.count() % 1000000000)};
    }
    // A descriptor below 0 (no watches, no mount table) is passed over.
    std::array<pollfd, 2> ready = {{{.fd = watches_.Fd(), .events = POLLIN, .revents = 0},
                                    {.fd = mountTable_, .events = POLLPRI, .revents = 0}}};
    if (::ppoll(ready.data(), ready.size(), wait ? &timeout : nullptr, &Open) < 0) {
        return errno != EINTR;
    }
    MountsChanged = (ready[1].revents & (POLLPRI | POLLERR)) != 0;
    return true;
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
            Warn(GetMsg(Msg::CannotReadChanges, std::strerror(errno),
                        std::to_string(options_.Interval.count())));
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
    if ((Mask & IN_DELETE_SELF) != 0) {
        if (IsTop(dir)) {
            DropTop(dir, GetMsg(Msg::WatchedGone, dir));
        }
        return; // any other directory's parent tells of it
    }
    if (Name.empty()) {
        // The directory itself: its times or permissions (which change what the walk can read),
        // or a top renamed, which the round drops unless it is back by then. Any other
        // directory renamed is told of by its parent.
        if ((Mask & IN_MOVE_SELF) == 0 || IsTop(dir)) {
            MarkChanged(dir);
        }
        return;
    }
    if (dir == styleSheetDir_ && Name == styleSheetName_) {
        MarkAllChanged(); // every page carries it
        return;
    }
    const bool isDir = (Mask & IN_ISDIR) != 0;
    if (!Matters(dir, Name, isDir, (Mask & (IN_DELETE | IN_MOVED_FROM)) != 0)) {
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

// A file under one of the program's names counts as a page unless it carries the program's
// marker, so writing (or chmod-ing) its own files starts no round. What is gone cannot be read
// for the marker: the rounds delete files of their own all the time, so only one known to be
// the user's counts.
bool TreeWatcher::Matters(const std::string& Dir, const std::string& Name, bool IsDir, bool Gone) {
    if (IsDir || !HasOwnName(Name)) {
        return MattersToIndex(Dir, Name, IsDir, options_.Names);
    }
    const std::string path = JoinPath(Dir, Name);
    if (Gone) {
        const bool kept = reports_.ForgetKept(path);
        const bool users = usersNamedLikeOurs_.erase(path) > 0 || kept;
        return users && MattersToIndex(Dir, Name, false, options_.Names);
    }
    if (IsOwnFile(Dir, Name)) {
        usersNamedLikeOurs_.erase(path);
        return false;
    }
    usersNamedLikeOurs_.insert(path);
    return MattersToIndex(Dir, Name, false, options_.Names);
}

// The trees at or below a mount point that came or went, and those it now lies over. A table
// that cannot be read tells nothing of which: every tree is walked.
void TreeWatcher::MountsChanged() {
    const std::vector<platform::MountEntry> before = platform::MountTable();
    platform::ReloadDriveTable();
    const std::vector<platform::MountEntry> after = platform::MountTable();
    if (after.empty()) {
        MarkAllChanged();
        return;
    }
    for (const std::string& point : platform::ChangedMountPoints(before, after)) {
        for (const HeldDirectory& top : tops_) {
            if (IsInsideDirectory(point, top.Path()) || IsInsideDirectory(top.Path(), point)) {
                changedTops_.insert(top.Path());
                timer_.Changed(Clock::now());
            }
        }
    }
}

void TreeWatcher::DropTop(const std::string& Top, const std::string& Why) {
    Warn(Why);
    watches_.RemoveTree(Top);
    changedTops_.erase(Top);
    retries_.erase(Top);
    networkTops_.erase(Top);
    std::erase_if(tops_, [&](const HeldDirectory& top) { return top.Path() == Top; });
}

void TreeWatcher::MarkChanged(const std::string& Dir) {
    for (const HeldDirectory& top : tops_) {
        if (IsInsideDirectory(Dir, top.Path())) {
            changedTops_.insert(top.Path());
            timer_.Changed(Clock::now());
        }
    }
}

void TreeWatcher::MarkAllChanged() {
    for (const HeldDirectory& top : tops_) {
        changedTops_.insert(top.Path());
    }
    timer_.Changed(Clock::now());
}

// Every round first makes sure that each path still leads to the directory watched: a path
// that leads elsewhere now (an ancestor swapped for a link, a mount over it) is never walked.
void TreeWatcher::DropMovedTops() {
    std::vector<std::pair<std::string, HeldPlace>> lost;
    for (const HeldDirectory& top : tops_) {
        const HeldPlace place = top.Place();
        if (place != HeldPlace::Here) {
            lost.emplace_back(top.Path(), place);
        }
    }
    for (const auto& [top, place] : lost) {
        DropTop(top, GetMsg(place == HeldPlace::Gone ? Msg::WatchedGone : Msg::WatchedMoved, top));
    }
}

void TreeWatcher::RunRound() {
    timer_.Started();
    listed_ = 0;
    // A directory renamed out of the trees: its watches are of no more use.
    for (const auto& [cookie, from] : movedFrom_) {
        watches_.RemoveTree(from);
    }
    movedFrom_.clear();
    DropMovedTops();
    std::vector<std::string> tops;
    for (const HeldDirectory& top : tops_) {
        if (changedTops_.erase(top.Path()) > 0) {
            tops.push_back(top.Path());
        }
    }
    if (!tops.empty() && ReadStyleSheet(tops)) {
        for (const std::string& top : tops) {
            if (!options_.Stopped()) {
                WalkTop(top);
            }
        }
    }
    ShowWatchLimitOnce();
    options_.RoundEnded();
}

// The style sheet is read again for every round, as it may have changed; one that cannot be
// read fails the round of every tree, which writes nothing.
bool TreeWatcher::ReadStyleSheet(const std::vector<std::string>& Tops) {
    const bool allFailing = std::all_of(Tops.begin(), Tops.end(), [this](const std::string& top) {
        const auto retry = retries_.find(top);
        return retry != retries_.end() && retry->second.Failing();
    });
    reports_.HoldBack(allFailing);
    const bool read = ShowIfFailed(index::ReadUserStyleSheet(run_.Index.Texts));
    reports_.HoldBack(false);
    if (!read) {
        for (const std::string& top : Tops) {
            Settle(top, true, GetMsg(Msg::StyleSheetUnreadable));
        }
    }
    return read;
}

// A walk that shows a report, or cannot start, failed; the reports of a tree being retried are
// held back, as its first failure was told.
void TreeWatcher::WalkTop(const std::string& Top) {
    const auto retry = retries_.find(Top);
    reports_.HoldBack(retry != retries_.end() && retry->second.Failing());
    const int reportsBefore = reports_.Count();
    std::string reason;
    try {
        run_.ResetIndexTables();
        if (const Expected<> walked = scan::WalkTopDirectory(run_, Top); !walked) {
            const Failure& failed = walked.error();
            reason = GetMsg(Msg::CannotEnter, failed.Path, std::strerror(failed.SystemError));
        }
    } catch (const std::exception& failure) {
        reason = failure.what();
    }
    reports_.HoldBack(false);
    Settle(Top, !reason.empty() || reports_.Count() > reportsBefore, reason);
}

void TreeWatcher::Settle(const std::string& Top, bool Failed, const std::string& Reason) {
    RetryBackoff& retry = retries_.try_emplace(Top, options_.FirstRetry).first->second;
    if (Failed) {
        if (retry.Failed(Clock::now())) {
            const std::string seconds = std::to_string(
                std::chrono::duration_cast<std::chrono::seconds>(retry.Delay()).count());
            Warn(Reason.empty() ? GetMsg(Msg::IndexingFailed, Top, seconds)
                                : GetMsg(Msg::IndexingFailedBecause, Top, Reason, seconds));
        }
        return;
    }
    if (retry.Succeeded()) {
        Warn(GetMsg(Msg::IndexedAgain, Top));
    }
    retries_.erase(Top);
}

} // namespace sarnaby::watch
