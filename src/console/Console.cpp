#include "console/Console.h"

#include "console/ConsoleArgs.h"
#include "console/PageListLine.h"

#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "base/Version.h"
#include "pagecache/CacheDirectory.h"
#include "pagecache/PageCache.h"
#include "platform/FileSystem.h"
#include "scan/Batch.h"
#include "scan/IndexRemoval.h"
#include "scan/PageListing.h"
#include "scan/SearchRun.h"
#include "settings/Settings.h"
#include "watch/TreeWatcher.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The window's fixed mask, which takes ".html" pages too.
constexpr const char* DefaultMask = "*.HTM";

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitBySignal = 128; // plus the signal's number

constexpr const char* UsageText =
    "Usage: sarnaby --console [OPTION]... [DIRECTORY | ALL | /S]...\n"
    "       sarnaby --console --remove [OPTION]... [DIRECTORY | ALL]...\n"
    "       sarnaby --console --watch [OPTION]... DIRECTORY...\n"
    "       sarnaby --console --list [OPTION]... [DIRECTORY | ALL]...\n"
    "       sarnaby --console --clear-page-cache [OPTION]... [DIRECTORY | ALL]...\n"
    "   or: sarnaby [DIRECTORY | ALL | /S]...   (with the window)\n"
    "Writes the index page _dir.htm into every directory of each DIRECTORY (ALL: of every\n"
    "selected drive), without windows. /S is accepted and ignored. The settings are read and\n"
    "never written; the options below choose for this run only. A DIRECTORY that begins with\n"
    "'-' is given as ./-name, or after --. Without --style, and without --relative or\n"
    "--absolute, a tree keeps the style and the link form of its top index page; the settings\n"
    "apply to a tree that has none.\n"
    "\n"
    "      --console           run the batch without windows\n"
    "      --sort=ORDER        sort the pages by title, name, size or date, or none\n"
    "      --columns=LIST      the columns shown beside type and title: name,size,date in any\n"
    "                          choice, or none\n"
    "  -P, --mask=PATTERN      page files match PATTERN ('*' and '?', letter case ignored);\n"
    "                          may be repeated (default: *.HTM, which takes .html too)\n"
    "  -I, --exclude=GLOB      leave out the directories and pages whose name matches GLOB\n"
    "                          (letter case counts); may be repeated\n"
    "  -n, --dry-run           write nothing; print each index page as 'would write',\n"
    "                          'would rewrite' or 'would delete' PATH\n"
    "      --relative          links relative to each index page, pictures embedded\n"
    "      --absolute          FILE:/// links to the files and pictures\n"
    "      --style=STYLE       the look of the index pages: classic or modern\n"
    "      --stylesheet=FILE   CSS that follows the built-in CSS of modern pages\n"
    "  -j, --jobs=N            read N pages at once (default: SARNABY_JOBS, else one per CPU)\n"
    "      --no-cache          read every page, without the page cache\n"
    "      --clear-page-cache  delete the page cache first; no DIRECTORY is needed then\n"
    "      --search-page       write _search.htm, a search over all pages, into each DIRECTORY;\n"
    "                          modern index pages get a search box that opens it\n"
    "      --no-search-page    write none, and delete the one of an earlier run (without\n"
    "                          either: as the tree's earlier run did)\n"
    "      --remove            delete the index pages that Sarnaby wrote, and no other file\n"
    "      --list              write nothing; print each page as one line of JSON (path,\n"
    "                          title, kind, size, mtime, lang, redirect) on standard output\n"
    "      --watch             after the run, keep the index pages of each DIRECTORY current\n"
    "                          until stopped; print 'updated:' PATH for each page changed\n"
    "      --interval=SECONDS  with --watch, rescan this often where changes cannot be seen\n"
    "                          (no watches left, network file systems; default 60)\n"
    "      --help              show this help and end\n"
    "      --version           show the version and end\n"
    "\n"
    "Exit status: 0 all done; 1 an error report was shown, a directory does not exist or\n"
    "cannot be entered, a sub-directory cannot be opened, the page cache cannot be cleared,\n"
    "or standard output cannot be written; 2 usage error; 128 + the signal when stopped by\n"
    "Ctrl-C (130), SIGTERM (143) or SIGHUP (129); once --watch is watching, these signals\n"
    "end it with 0, and 1 means no DIRECTORY is left to watch (gone, moved, or its first run\n"
    "failed) or standard output cannot be written.\n";

// The signals that stop the walk as the Stop command does; 0 until one came.
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t StoppedBySignal = 0;

extern "C" void OnStopSignal(int Number) {
    StoppedBySignal = Number;
}

// One line for the terminal: line breaks become blanks, and other control characters, which
// a file name may hold, are shown as '?' so they cannot drive the terminal.
std::string OneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            line += ' ';
        } else {
            line += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
        }
    }
    return line;
}

// The reason of the first failed write to standard output, kept from the moment it failed.
class OutputCheck {
  public:
    // Writes Text, unless a write has failed already: the rest would be lost too.
    void Write(std::string_view Text) {
        if (!Failed() && std::fwrite(Text.data(), 1, Text.size(), stdout) != Text.size() &&
            error_ == 0) {
            error_ = errno;
        }
    }
    bool Failed() const { return std::ferror(stdout) != 0; }
    void Flush() {
        if (std::fflush(stdout) != 0 && error_ == 0) {
            error_ = errno;
        }
    }
    // Standard output can fail (a full disk, /dev/full): then the status is 1 with a message.
    int Checked(int Status) {
        Flush();
        if (std::ferror(stdout) == 0) {
            return Status;
        }
        const int error = error_ != 0 ? error_ : EIO;
        std::fprintf(stderr, "sarnaby: cannot write to standard output: %s\n",
                     std::strerror(error));
        return Status == ExitOk ? ExitFailed : Status;
    }

  private:
    int error_ = 0;
};

// What a run does: what its results show.
enum class ConsoleMode {
    Index,  // the counts
    Remove, // the deleted count
    List,   // nothing on standard output, which holds the listing; a message on standard error
};

ConsoleMode ModeOf(const ConsoleArgs& Args) {
    return Args.Remove ? ConsoleMode::Remove : Args.List ? ConsoleMode::List : ConsoleMode::Index;
}

class ConsoleFrontEnd final : public FrontEnd {
  public:
    // Ctrl-C cancels Run's batch.
    ConsoleFrontEnd(SearchRun& Run, OutputCheck& Output, bool statusLine, ConsoleMode Mode)
        : run_(Run), output_(Output), statusLine_(statusLine), mode_(Mode) {
        InstallFrontEnd(this);
    }
    ~ConsoleFrontEnd() override {
        ClearStatus();
        InstallFrontEnd(nullptr);
    }
    ConsoleFrontEnd(const ConsoleFrontEnd&) = delete;
    ConsoleFrontEnd& operator=(const ConsoleFrontEnd&) = delete;

    // Ctrl-C (or SIGTERM, SIGHUP) acts as "Stop" and ends the batch after the walk that is
    // running; the index page being written is finished, so no temporary file is left. A
    // listing that cannot be written ends as well.
    void PollUserInput() override {
        if (StoppedBySignal != 0 || (mode_ == ConsoleMode::List && output_.Failed())) {
            run_.CancelBatch();
        }
    }
    void ShowSearchPath(const std::string& path) override {
        path_ = path;
        if (path.empty()) {
            ClearStatus();
        }
    }
    void ShowFoundCount(int count) override {
        count_ = count;
        DrawStatus();
    }
    void ShowSearchMode(SearchMode) override {}
    void ShowResult(const std::string& directory, const std::string& message,
                    const RunCounts& counts) override {
        ClearStatus();
        if (mode_ == ConsoleMode::List) {
            ShowListingResult(directory, message);
            return;
        }
        std::printf("%s%s\n", GetMsg(Msg::ResultHeading).c_str(), OneLine(directory).c_str());
        // Only a directory that does not exist or cannot be entered has a message.
        if (!message.empty()) {
            std::printf("%s\n", OneLine(message).c_str());
            failed_ = true;
        }
        if (mode_ == ConsoleMode::Remove) {
            std::printf("%s%d\n", GetMsg(Msg::DeletedCount).c_str(), counts.Deleted);
        } else {
            std::printf("%s%d %s%d %s%d\n", GetMsg(Msg::NewCount).c_str(), counts.New,
                        GetMsg(Msg::ChangedCount).c_str(), counts.Changed,
                        GetMsg(Msg::DeletedCount).c_str(), counts.Deleted);
        }
        output_.Flush();
    }
    void ShowErrorReport(const std::string& caption, const std::string& body) override {
        ClearStatus();
        std::fprintf(stderr, "%s: %s\n", OneLine(caption).c_str(), OneLine(body).c_str());
        failed_ = true;
    }
    // As find does: one warning, the walk goes on, and the status tells. A directory that is
    // gone since it was listed is passed over as if it had not been listed.
    void ShowSkippedDirectory(const std::string& path, int error) override {
        if (error == ENOENT) {
            return;
        }
        ClearStatus();
        std::fprintf(stderr, "sarnaby: cannot open %s: %s\n", OneLine(path).c_str(),
                     std::strerror(error));
        failed_ = true;
    }

    // A warning, not a failure: the walk leaves it out on purpose.
    void ShowPassedOverDirectory(const std::string& path, PassedOver why) override {
        ClearStatus();
        const std::string reason = why == PassedOver::OtherFileSystem
                                       ? std::string("another file system")
                                       : "deeper than " + std::to_string(MaxWalkDepth) + " levels";
        std::fprintf(stderr, "sarnaby: %s: %s, not indexed\n", OneLine(path).c_str(),
                     reason.c_str());
    }

    // A warning, not a failure: the user's page is where it should be.
    void ShowKeptIndexPage(const std::string& indexPath) override {
        ClearStatus();
        std::fprintf(stderr, "sarnaby: %s\n",
                     OneLine(GetMsg(Msg::UsersIndexKept, indexPath)).c_str());
    }
    void ShowPlannedChange(PlannedChange change, const std::string& path) override {
        ClearStatus();
        const char* verb = change == PlannedChange::Write     ? "would write"
                           : change == PlannedChange::Rewrite ? "would rewrite"
                                                              : "would delete";
        std::printf("%s %s\n", verb, OneLine(path).c_str());
    }

    // While watching, the index pages that a round writes or deletes are kept to be shown.
    void ShowChangedIndexPage(const std::string& path) override {
        if (watching_) {
            changed_.push_back(path);
        }
    }
    void StartWatching() { watching_ = true; }
    // One line for each page that the round changed, ten at most; a round that changed none
    // says so, so that every round is seen.
    void ShowRoundEnd() {
        constexpr std::size_t MostShown = 10;
        for (std::size_t i = 0; i < changed_.size() && i < MostShown; ++i) {
            std::printf("updated: %s\n", OneLine(changed_[i]).c_str());
        }
        if (changed_.size() > MostShown) {
            std::printf("updated: %zu more\n", changed_.size() - MostShown);
        } else if (changed_.empty()) {
            std::printf("updated: none\n");
        }
        changed_.clear();
        output_.Flush();
    }

    bool Failed() const { return failed_; }

  private:
    // Only a directory that does not exist or cannot be entered has a message: a failure.
    void ShowListingResult(const std::string& directory, const std::string& message) {
        if (!message.empty()) {
            std::fprintf(stderr, "sarnaby: %s: %s\n", OneLine(directory).c_str(),
                         OneLine(message).c_str());
            failed_ = true;
        }
    }

    // The found count and the directory, whose start is cut off to fit the terminal's width;
    // redrawn a few times a second at most, so a fast walk is not slowed by the terminal.
    void DrawStatus() {
        const auto now = std::chrono::steady_clock::now();
        if (!statusLine_ || path_.empty() || now - lastDraw_ < std::chrono::milliseconds(100)) {
            return;
        }
        lastDraw_ = now;
        const std::string prefix = GetMsg(Msg::FoundFiles) + ": " + std::to_string(count_) + "  " +
                                   GetMsg(Msg::SearchHeading) + " ";
        const std::string line =
            prefix + TailThatFits(OneLine(path_), TerminalWidth() - 1, prefix.size());
        std::fprintf(stderr, "\r\033[K%s", line.c_str());
        std::fflush(stderr);
        statusShown_ = true;
    }
    // The end of Text that fits beside Used columns in Width, led by "..." when cut, and
    // never cut inside a UTF-8 character.
    static std::string TailThatFits(const std::string& Text, std::size_t Width, std::size_t Used) {
        const std::size_t room = Width > Used + 3 ? Width - Used : 3;
        if (Text.size() <= room) {
            return Text;
        }
        std::size_t cut = Text.size() - (room - 3);
        while (cut < Text.size() && (static_cast<unsigned char>(Text[cut]) & 0xC0) == 0x80) {
            ++cut;
        }
        return "..." + Text.substr(cut);
    }
    void ClearStatus() {
        if (statusShown_) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
            statusShown_ = false;
        }
    }
    static std::size_t TerminalWidth() {
        winsize size{};
        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) {
            return size.ws_col;
        }
        return 80;
    }

    SearchRun& run_;
    OutputCheck& output_;
    bool statusLine_;
    ConsoleMode mode_;
    bool statusShown_ = false;
    bool failed_ = false;
    bool watching_ = false;
    std::vector<std::string> changed_;
    std::string path_;
    int count_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

class StopSignalHandlers {
  public:
    // A second signal of the same kind ends the program at once.
    StopSignalHandlers() {
        StoppedBySignal = 0;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
            ::sigaction(StopSignals[i], &action, &previous_[i]);
        }
    }
    ~StopSignalHandlers() {
        for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
            ::sigaction(StopSignals[i], &previous_[i], nullptr);
        }
    }
    StopSignalHandlers(const StopSignalHandlers&) = delete;
    StopSignalHandlers& operator=(const StopSignalHandlers&) = delete;

  private:
    struct sigaction previous_[std::size(StopSignals)]{};
};

// The listing on standard output: one line of JSON for each page.
class JsonLines final : public PageListSink {
  public:
    explicit JsonLines(OutputCheck& Output) : output_(Output) {}
    void ListPage(const PageRecord& Record, std::time_t ModifiedAt) override {
        output_.Write(PageListLine(Record, ModifiedAt) + '\n');
    }

  private:
    OutputCheck& output_;
};

// The patterns of --mask joined as the file mask joins them, or the default mask.
std::string FileMaskOf(const std::vector<std::string>& Masks) {
    std::string mask;
    for (const std::string& pattern : Masks) {
        mask += (mask.empty() ? "" : ";") + pattern;
    }
    return mask.empty() ? DefaultMask : mask;
}

// The options of the command line, in place of the stored settings; each tree keeps its own
// style and links unless an option chose them.
RunOptions RunOptionsOf(const ConsoleArgs& Args) {
    return {.Jobs = Args.Jobs,
            .UseCache = !Args.NoCache,
            .SearchPage = Args.SearchPage,
            .TreesKeepTheirLook = true,
            .Sort = Args.SortOrder,
            .Columns = Args.Columns,
            .Style = Args.Style,
            .Links = Args.Links,
            .StyleSheet = Args.StyleSheet};
}

// True when every directory was there and every page could be deleted.
bool RemoveOnConsole(SearchRun& Run, const std::vector<std::string>& Params) {
    std::vector<std::string> dirs;
    for (const std::string& param : Params) {
        if (IsStayOpenParameter(param)) {
            continue; // accepted and ignored, as when indexing
        }
        const std::vector<std::string> named = ParameterDirectories(param);
        dirs.insert(dirs.end(), named.begin(), named.end());
    }
    return RemoveIndexPages(Run, dirs);
}

// The watched trees: the directory parameters as full paths.
std::vector<std::string> WatchedTops(const std::vector<std::string>& Params) {
    std::vector<std::string> tops;
    for (const std::string& param : Params) {
        if (!IsStayOpenParameter(param)) {
            tops.push_back(CanonicalPath(param));
        }
    }
    return tops;
}

// A watch that cannot do its job ends with status 1: when no tree is left after the first
// run, and when standard output fails (the message comes from Checked, at once).
int WatchOnConsole(TreeWatcher& Watcher, const ConsoleArgs& Args, ConsoleFrontEnd& FrontEnd,
                   OutputCheck& Output) {
    if (!Watcher.Begin(WatchedTops(Args.Params))) {
        return ExitFailed;
    }
    const std::size_t watched = Watcher.WatchCount();
    std::printf("watching: %zu %s\n", watched, watched == 1 ? "directory" : "directories");
    Output.Flush();
    if (Output.Failed()) {
        return ExitFailed;
    }
    FrontEnd.StartWatching();
    return Watcher.Watch();
}

int RunBatchOnConsole(const ConsoleArgs& Args, OutputCheck& Output) {
    SearchRun run(RunOptionsOf(Args));
    StopSignalHandlers stopSignalHandlers;
    ConsoleFrontEnd frontEnd(run, Output, ::isatty(STDERR_FILENO) == 1, ModeOf(Args));
    ReadStartupSettings();
    run.SetParams(Args.Params);
    run.Cursor.SetExcludedNames(Args.Excludes);
    run.SetDryRun(Args.DryRun);
    JsonLines listing(Output);
    if (Args.List) {
        run.SetListing(&listing);
    }
    if (Args.Remove) {
        const bool removed = RemoveOnConsole(run, Args.Params);
        if (StoppedBySignal != 0) {
            return ExitBySignal + StoppedBySignal;
        }
        return removed && !frontEnd.Failed() ? ExitOk : ExitFailed;
    }
    std::optional<TreeWatcher> watcher;
    if (Args.Watch) {
        constexpr int DefaultIntervalSeconds = 60;
        watcher.emplace(
            run, WatchOptions{
                     .Names = {.Mask = FileMaskOf(Args.Masks), .Excludes = Args.Excludes},
                     .Interval = std::chrono::seconds(
                         Args.IntervalSeconds != 0 ? Args.IntervalSeconds : DefaultIntervalSeconds),
                     .Stopped = [&Output] { return StoppedBySignal != 0 || Output.Failed(); },
                     .RoundEnded = [&frontEnd] { frontEnd.ShowRoundEnd(); },
                     .Warn =
                         [](const std::string& text) {
                             std::fprintf(stderr, "sarnaby: %s\n", OneLine(text).c_str());
                         }});
    }
    RunBatch(run, FileMaskOf(Args.Masks));
    for (const std::string& page : run.SearchPage.Pages()) {
        std::printf("search page: %s\n", OneLine(page).c_str());
    }
    const std::string& cacheFailure = run.Reading.CacheSession.Failure();
    if (!cacheFailure.empty()) {
        std::fprintf(stderr, "sarnaby: page cache not used: %s\n", OneLine(cacheFailure).c_str());
    }
    if (StoppedBySignal != 0) {
        return ExitBySignal + StoppedBySignal;
    }
    if (watcher) {
        return WatchOnConsole(*watcher, Args, frontEnd, Output);
    }
    return frontEnd.Failed() ? ExitFailed : ExitOk;
}

// Deletes the page cache's database. False, with a message, when it could not be.
bool ClearPageCache() {
    const std::string directory = PageCacheDirectory();
    const std::string failure =
        directory.empty() ? "no home directory for it" : PageCache::DeleteDatabase(directory);
    if (!failure.empty()) {
        std::fprintf(stderr, "sarnaby: cannot clear the page cache: %s\n",
                     OneLine(failure).c_str());
    }
    return failure.empty();
}

int RunParsedConsole(const ConsoleArgs& Parsed, OutputCheck& Output) {
    if (!Parsed.UsageError.empty()) {
        std::fprintf(stderr, "sarnaby: %s\n%s", OneLine(Parsed.UsageError).c_str(), UsageText);
        return ExitUsage;
    }
    if (Parsed.Help) {
        std::fputs(UsageText, stdout);
        return ExitOk;
    }
    if (Parsed.Version) {
        std::printf("Sarnaby %s\n", ProgramVersion);
        return ExitOk;
    }
    if (Parsed.ClearPageCache && !ClearPageCache()) {
        return ExitFailed;
    }
    return Parsed.Params.empty() ? ExitOk : RunBatchOnConsole(Parsed, Output);
}

// An argument that getopt_long takes for an option: "-" alone is a parameter.
bool IsOption(std::string_view Arg) {
    return Arg.size() > 1 && Arg.starts_with('-') && Arg != EndOfOptions;
}

} // namespace

bool WantsConsole(const std::vector<std::string>& Args) {
    const auto end = std::find(Args.begin(), Args.end(), EndOfOptions);
    return std::any_of(Args.begin(), end, IsOption);
}

std::vector<std::string> WindowParams(const std::vector<std::string>& Args) {
    return ParseArgs(Args).Params;
}

int RunConsole(const std::vector<std::string>& Args) {
    OutputCheck output;
    return output.Checked(RunParsedConsole(ParseArgs(Args), output));
}
