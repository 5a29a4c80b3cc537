// The signals that stop a console run as the window's Stop command does: SIGINT (Ctrl-C),
// SIGTERM and SIGHUP.
#pragma once

#include <csignal>
#include <iterator>

namespace sarnaby::console {

// The number of the signal that asked the run to stop, or 0 until one came.
int StopSignal();

// Catches the stop signals while it lives, and puts the earlier handlers back.
class StopSignalHandlers {
  public:
    // A second signal of the same kind ends the program at once.
    StopSignalHandlers();
    ~StopSignalHandlers();
    StopSignalHandlers(const StopSignalHandlers&) = delete;
    StopSignalHandlers& operator=(const StopSignalHandlers&) = delete;

  private:
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[std::size(Signals)]{};
};

} // namespace sarnaby::console
