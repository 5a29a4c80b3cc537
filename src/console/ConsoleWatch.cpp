/*
 * Sets up the console's watch and runs it. ConsoleWatchOptions packs the callbacks by which the
 * watcher learns when to stop, shows the end of a round and warns; they hold Output and FrontEnd
 * by reference, so both must outlive the options. WatchOnConsole then begins the watch, prints how
 * many are watched and leaves control to the watcher, whose result is the exit status.
 */
#include "console/ConsoleWatch.h"

#include "console/StopSignals.h"

#include "base/Messages.h"
#include "platform/FileSystem.h"
#include "scan/Batch.h"

#include <chrono>
#include <string>
#include <vector>

namespace sarnaby::console {

namespace Msg = base::Msg;
using base::GetCountMsg, base::GetMsg;

namespace {

// The watched trees: the directory parameters as full paths.
std::vector<std::string> WatchedTops(const std::vector<std::string>& Params) {
    std::vector<std::string> tops;
    for (const std::string& param : Params) {
        if (!scan::IsStayOpenParameter(param)) {
            tops.push_back(platform::CanonicalPath(param));
        }
    }
    return tops;
}

} // namespace

watch::WatchOptions ConsoleWatchOptions(const ConsoleArgs& Args, OutputCheck& Output,
                                        ConsoleFrontEnd& FrontEnd) {
    // An IntervalSeconds of 0 counts as not given and becomes 60.
    constexpr int DefaultIntervalSeconds = 60;
    return watch::WatchOptions{
        .Names = {.Mask = PageMask(Args), .Excludes = Args.Excludes},
        .Interval = std::chrono::seconds(Args.IntervalSeconds != 0 ? Args.IntervalSeconds
                                                                   : DefaultIntervalSeconds),
        .Stopped = [&Output] { return StopSignal() != 0 || Output.Failed(); },
        .RoundEnded = [&FrontEnd] { FrontEnd.ShowRoundEnd(); },
        .Warn = [](const std::string& text) { WarnOnConsole(OneLine(text)); }};
}

int WatchOnConsole(watch::TreeWatcher& Watcher, const ConsoleArgs& Args, ConsoleFrontEnd& FrontEnd,
                   OutputCheck& Output) {
    if (!Watcher.Begin(WatchedTops(Args.Params))) {
        return ExitFailed;
    }
    const std::size_t watched = Watcher.WatchCount();
    PrintLine(GetCountMsg(Msg::Watching, watched, std::to_string(watched)));
    // Flushed now so that a failed write shows here, before the watch settles into its loop.
    Output.Flush();
    if (Output.Failed()) {
        return ExitFailed;
    }
    FrontEnd.StartWatching();
    return Watcher.Watch();
}

} // namespace sarnaby::console
