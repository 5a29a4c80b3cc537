#include "console/ConsoleBatch.h"

#include "console/ConsoleFrontEnd.h"
#include "console/ConsoleWatch.h"
#include "console/PageListLine.h"
#include "console/StopSignals.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "pagecache/CacheDirectory.h"
#include "pagecache/PageCache.h"
#include "scan/Batch.h"
#include "scan/IndexRemoval.h"
#include "scan/IndexingRun.h"
#include "scan/OutputFolder.h"
#include "scan/PageListing.h"
#include "settings/Settings.h"
#include "watch/TreeWatcher.h"

#include <ctime>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace sarnaby::console {

namespace Msg = base::Msg;
using base::GetMsg, base::RunOptions, base::ShowFailures;

namespace {

// The listing on standard output: one line of JSON for each page.
class JsonLines final : public scan::PageListSink {
  public:
    explicit JsonLines(OutputCheck& Output) : output_(Output) {}
    void ListPage(const page::PageRecord& Record, std::time_t ModifiedAt) override {
        output_.Write(PageListLine(Record, ModifiedAt) + '\n');
    }

  private:
    OutputCheck& output_;
};

ConsoleMode ModeOf(const ConsoleArgs& Args) {
    return Args.Remove ? ConsoleMode::Remove : Args.List ? ConsoleMode::List : ConsoleMode::Index;
}

// The options of the command line, in place of the stored settings; each tree keeps its own
// style, links and pages' language unless an option chose them.
RunOptions RunOptionsOf(const ConsoleArgs& Args) {
    return {.Jobs = Args.Jobs,
            .UseCache = !Args.NoCache,
            .SearchPage = Args.SearchPage,
            .SearchText = Args.SearchText,
            .TreesKeepTheirLook = true,
            .Sort = Args.SortOrder,
            .Columns = Args.Columns,
            .Style = Args.Style,
            .Links = Args.Links,
            .StyleSheet = Args.StyleSheet,
            .PageLanguage = Args.PageLanguage};
}

// True when every directory was there and every page could be deleted.
bool RemoveOnConsole(scan::IndexingRun& Run, const std::vector<std::string>& Params) {
    const std::vector<std::string> dirs =
        scan::BatchDirectories(Params, Run.Config().SelectedDrives);
    if (!Run.Output()) {
        return scan::RemoveIndexPages(Run, dirs);
    }
    const bool removed = scan::RemoveOutputPages(Run, dirs);
    if (!dirs.empty()) {
        scan::WriteOutputTopPage(Run, *Run.Output()); // without the trees removed
    }
    return removed;
}

// With an output folder, the folder opened and every tree named checked to lie outside it,
// before anything is written; false, after the failure was shown, when either is refused.
bool SetUpOutputFolder(scan::IndexingRun& Run, const ConsoleArgs& Args) {
    if (Args.OutputDir.empty()) {
        return true;
    }
    return base::ShowIfFailed(scan::UseOutputFolder(
        Run, Args.OutputDir, scan::BatchDirectories(Args.Params, Run.Config().SelectedDrives)));
}

} // namespace

int RunBatchOnConsole(const ConsoleArgs& Args, OutputCheck& Output) {
    scan::IndexingRun run(RunOptionsOf(Args));
    StopSignalHandlers stopSignalHandlers;
    ConsoleFrontEnd frontEnd(run, Output, ::isatty(STDERR_FILENO) == 1, ModeOf(Args));
    ShowFailures(settings::ReadStartupSettings());
    run.ResetIndexTables(); // the run's configuration, of the settings just read
    run.SetParams(Args.Params);
    run.Cursor.SetExcludedNames(Args.Excludes);
    run.SetDryRun(Args.DryRun);
    JsonLines listing(Output);
    if (Args.List) {
        run.SetListing(&listing);
    }
    if (!SetUpOutputFolder(run, Args)) {
        return ExitUsage;
    }
    if (Args.Remove) {
        const bool removed = RemoveOnConsole(run, Args.Params);
        if (StopSignal() != 0) {
            return ExitBySignal + StopSignal();
        }
        return removed && !frontEnd.Failed() ? ExitOk : ExitFailed;
    }
    std::optional<watch::TreeWatcher> watcher;
    if (Args.Watch) {
        watcher.emplace(run, ConsoleWatchOptions(Args, Output, frontEnd));
    }
    scan::RunBatch(run, PageMask(Args));
    if (run.Output() && !Args.List) {
        scan::WriteOutputTopPage(run, *run.Output());
    }
    for (const std::string& page : run.SearchPage.Pages()) {
        PrintLine(GetMsg(Msg::SearchPageWritten, OneLine(page)));
    }
    const std::string& cacheFailure = run.Reading.CacheSession.Failure();
    if (!cacheFailure.empty()) {
        WarnOnConsole(GetMsg(Msg::PageCacheNotUsed, OneLine(cacheFailure)));
    }
    if (StopSignal() != 0) {
        return ExitBySignal + StopSignal();
    }
    if (watcher) {
        return WatchOnConsole(*watcher, Args, frontEnd, Output);
    }
    return frontEnd.Failed() ? ExitFailed : ExitOk;
}

bool ClearPageCache() {
    const std::string directory = pagecache::PageCacheDirectory();
    const std::string failure = directory.empty() ? GetMsg(Msg::NoHomeForPageCache)
                                                  : pagecache::PageCache::DeleteDatabase(directory);
    if (!failure.empty()) {
        WarnOnConsole(GetMsg(Msg::CannotClearPageCache, OneLine(failure)));
    }
    return failure.empty();
}

} // namespace sarnaby::console
