// The watch of the window: the same watch as the console's --watch, driven by the window's
// event loop instead of a wait of its own. Its descriptors wake the loop through socket
// notifiers and its next due time through a timer; each wake takes one step, so the window
// answers between steps, and a round's walk lets input through as any run of the window does.
#pragma once

#include "base/RunConfig.h"
#include "scan/IndexingRun.h"
#include "watch/TreeWatcher.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace sarnaby::desktop {

// What the window is told while it watches.
struct WatchHooks {
    // Runs a step (maybe a round), during which the window is busy; a round wrote what it
    // wrote when it returns.
    std::function<void(const std::function<void()>&)> RunStep;
    std::function<void(const std::string&)> Note; // a warning of the watch, one line
    std::function<void()> Ended; // the watch takes no more steps (no tree left, or stopped)
};

class WindowWatch final : public QObject {
    Q_OBJECT
  public:
    // The first run goes through Run(); Names tell the pages and the names left out.
    WindowWatch(const base::RunOptions& Options, const watch::WatchedNames& Names, WatchHooks Hooks,
                QObject* parent = nullptr);
    ~WindowWatch() override;
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    scan::IndexingRun& Run() { return run_; }
    // After the first run over Tops: watches the trees left. False when none is left.
    bool Begin(const std::vector<std::string>& Tops);
    std::size_t WatchCount() const { return watcher_.WatchCount(); }
    // True while a step runs: the watch must not be destroyed then.
    bool Stepping() const { return stepping_; }
    // Ends the walk of a round under way; no step follows.
    void Stop();
    bool Stopped() const { return stopped_; }

  private:
    void TakeStep(bool MountTableChanged);
    // Follows the descriptors and the time the watcher waits for now.
    void Rearm();

    // Before the watcher, which may warn and ask whether it is stopped as it is made.
    WatchHooks hooks_;
    bool stepping_ = false;
    bool stopped_ = false;
    scan::IndexingRun run_;
    watch::TreeWatcher watcher_;
    QSocketNotifier* events_ = nullptr;
    QSocketNotifier* mounts_ = nullptr;
    QTimer due_;
};

} // namespace sarnaby::desktop
