// The console's --watch: after the first run, each round's pages on standard output and the
// watch's warnings on standard error, until a stop signal.
#pragma once

#include "console/ConsoleArgs.h"
#include "console/ConsoleFrontEnd.h"
#include "console/ConsoleOutput.h"

#include "watch/TreeWatcher.h"

namespace sarnaby::console {

// The watch's options for Args, its rounds shown by FrontEnd; it stops on a stop signal and
// when standard output fails.
watch::WatchOptions ConsoleWatchOptions(const ConsoleArgs& Args, OutputCheck& Output,
                                        ConsoleFrontEnd& FrontEnd);

// Watches the trees that the first run indexed until stopped; returns the exit status. A watch
// that cannot do its job ends with status 1: when no tree is left after the first run, and
// when standard output fails (the message comes from OutputCheck::Checked, at once).
int WatchOnConsole(watch::TreeWatcher& Watcher, const ConsoleArgs& Args, ConsoleFrontEnd& FrontEnd,
                   OutputCheck& Output);

} // namespace sarnaby::console
