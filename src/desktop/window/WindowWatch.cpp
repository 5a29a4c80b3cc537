#include "desktop/window/WindowWatch.h"

#include <QSocketNotifier>

#include <chrono>
#include <utility>

namespace sarnaby::desktop {

namespace {

// The window's watch rescans the trees that changes cannot be seen in at the console's
// interval.
constexpr std::chrono::seconds RescanInterval{60};

} // namespace

WindowWatch::WindowWatch(const base::RunOptions& Options, const watch::WatchedNames& Names,
                         WatchHooks Hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(Hooks)), run_(Options),
      watcher_(run_, watch::WatchOptions{.Names = Names,
                                         .Interval = RescanInterval,
                                         .Stopped = [this] { return stopped_; },
                                         .RoundEnded = [] {},
                                         .Warn =
                                             [this](const std::string& text) {
                                                 if (hooks_.Note) {
                                                     hooks_.Note(text);
                                                 }
                                             }}) {
    due_.setSingleShot(true);
    connect(&due_, &QTimer::timeout, this, [this] { TakeStep(false); });
}

WindowWatch::~WindowWatch() = default;

bool WindowWatch::Begin(const std::vector<std::string>& Tops) {
    if (!watcher_.Begin(Tops)) {
        return false;
    }
    watcher_.StartWatching();
    if (watcher_.MountTableFd() >= 0) {
        // The mount table tells of a change by POLLPRI, which Qt names an exception.
        mounts_ = new QSocketNotifier(watcher_.MountTableFd(), QSocketNotifier::Exception, this);
        connect(mounts_, &QSocketNotifier::activated, this, [this] { TakeStep(true); });
    }
    if (watcher_.EventsFd() >= 0) {
        events_ = new QSocketNotifier(watcher_.EventsFd(), QSocketNotifier::Read, this);
        connect(events_, &QSocketNotifier::activated, this, [this] { TakeStep(false); });
    }
    Rearm();
    return true;
}

void WindowWatch::Stop() {
    stopped_ = true;
    run_.StopRun();
    due_.stop();
    for (QSocketNotifier* notifier : {events_, mounts_}) {
        if (notifier != nullptr) {
            notifier->setEnabled(false);
        }
    }
}

// A notifier stays off during the step: a round's walk lets events through, and the step
// must not begin again inside itself.
void WindowWatch::TakeStep(bool MountTableChanged) {
    if (stepping_ || stopped_) {
        return;
    }
    stepping_ = true;
    for (QSocketNotifier* notifier : {events_, mounts_}) {
        if (notifier != nullptr) {
            notifier->setEnabled(false);
        }
    }
    bool goesOn = false;
    hooks_.RunStep([&] { goesOn = watcher_.Step(MountTableChanged); });
    goesOn = goesOn && !stopped_;
    stepping_ = false;
    if (!goesOn) {
        stopped_ = true;
        if (hooks_.Ended) {
            hooks_.Ended();
        }
        return;
    }
    Rearm();
}

void WindowWatch::Rearm() {
    // The watches can be given up in a step (none left, a read that failed): the trees are
    // rescanned at the interval then, which the timer covers.
    if (events_ != nullptr && watcher_.EventsFd() != events_->socket()) {
        delete events_;
        events_ = nullptr;
    }
    for (QSocketNotifier* notifier : {events_, mounts_}) {
        if (notifier != nullptr) {
            notifier->setEnabled(true);
        }
    }
    if (const std::optional<watch::TreeWatcher::Clock::duration> wait = watcher_.TimeToWait()) {
        due_.start(std::chrono::ceil<std::chrono::milliseconds>(*wait));
    } else {
        due_.stop();
    }
}

} // namespace sarnaby::desktop
