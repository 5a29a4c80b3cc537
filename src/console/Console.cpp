#include "console/Console.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "base/Version.h"
#include "scan/Batch.h"
#include "scan/IndexRemoval.h"
#include "settings/Settings.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr const char* ConsoleMask = "*.HTM";

constexpr int ExitOk = 0;
constexpr int ExitErrorReported = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130;

constexpr const char* UsageText =
    "Usage: sarnaby --console [--relative | --absolute] [DIRECTORY | ALL | /S]...\n"
    "       sarnaby --console --remove [DIRECTORY | ALL]...\n"
    "Writes the index page _dir.htm into every directory of each DIRECTORY (ALL: of every\n"
    "selected drive), without windows. At most 10 parameters; /S is accepted and ignored.\n"
    "The settings are read and never written.\n"
    "\n"
    "  --console   run the batch without windows\n"
    "  --relative  links relative to each index page, pictures embedded (for this run)\n"
    "  --absolute  FILE:/// links to the files and pictures (for this run)\n"
    "  --remove    delete the index pages that Sarnaby wrote, and no other file\n"
    "  --help      show this help and end\n"
    "  --version   show the version and end\n"
    "\n"
    "Exit status: 0 no error report, 1 an error report was shown, 2 usage error,\n"
    "130 interrupted (Ctrl-C).\n";

volatile std::sig_atomic_t Interrupted = 0;

extern "C" void OnInterrupt(int) {
    Interrupted = 1;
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

class ConsoleFrontEnd final : public FrontEnd {
  public:
    // A removal's results show only the deleted count.
    ConsoleFrontEnd(bool statusLine, bool removing) : statusLine_(statusLine), removing_(removing) {
        InstallFrontEnd(this);
    }
    ~ConsoleFrontEnd() override {
        ClearStatus();
        InstallFrontEnd(nullptr);
    }
    ConsoleFrontEnd(const ConsoleFrontEnd&) = delete;
    ConsoleFrontEnd& operator=(const ConsoleFrontEnd&) = delete;

    // Ctrl-C acts as "Stop" and ends the batch after the walk that is running.
    void RunPendingMessages() override {
        if (Interrupted) {
            CancelBatch();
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
        std::printf("%s%s\n", GetMsg(Msg::ResultHeading).c_str(), OneLine(directory).c_str());
        if (!message.empty()) {
            std::printf("%s\n", OneLine(message).c_str());
        }
        if (removing_) {
            std::printf("%s%d\n", GetMsg(Msg::DeletedCount).c_str(), counts.Deleted);
        } else {
            std::printf("%s%d %s%d %s%d\n", GetMsg(Msg::NewCount).c_str(), counts.New,
                        GetMsg(Msg::ChangedCount).c_str(), counts.Changed,
                        GetMsg(Msg::DeletedCount).c_str(), counts.Deleted);
        }
        std::fflush(stdout);
    }
    void ShowErrorReport(const std::string& caption, const std::string& body) override {
        ClearStatus();
        std::fprintf(stderr, "%s: %s\n", OneLine(caption).c_str(), OneLine(body).c_str());
        errorShown_ = true;
    }

    bool ErrorShown() const { return errorShown_; }

  private:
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

    bool statusLine_;
    bool removing_;
    bool statusShown_ = false;
    bool errorShown_ = false;
    std::string path_;
    int count_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

struct ConsoleArgs {
    bool Console = false;
    bool Help = false;
    bool Version = false;
    bool Remove = false;
    std::optional<int32_t> Links; // for this run only
    std::vector<std::string> Params;
    std::string UsageError;
};

// Options begin with "--" and may stand anywhere before a "--"; everything else is a
// batch parameter.
ConsoleArgs ParseArgs(const std::vector<std::string>& Args) {
    ConsoleArgs parsed;
    bool optionsEnded = false;
    for (const std::string& arg : Args) {
        if (optionsEnded || arg.rfind("--", 0) != 0) {
            parsed.Params.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--console") {
            parsed.Console = true;
        } else if (arg == "--help") {
            parsed.Help = true;
        } else if (arg == "--version") {
            parsed.Version = true;
        } else if (arg == "--relative" || arg == "--absolute") {
            parsed.Links = arg == "--relative" ? RelativeLinks : AbsoluteLinks;
        } else if (arg == "--remove") {
            parsed.Remove = true;
        } else if (parsed.UsageError.empty()) {
            parsed.UsageError = "unknown option " + arg;
        }
    }
    if (parsed.UsageError.empty() && !parsed.Help && !parsed.Version) {
        if (!parsed.Console) {
            parsed.UsageError = "this program has no windows here: use --console";
        } else if (parsed.Params.empty()) {
            parsed.UsageError = "no directory to index";
        }
    }
    return parsed;
}

class InterruptHandler {
  public:
    // A second Ctrl-C ends the program at once.
    InterruptHandler() {
        Interrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &previous_);
    }
    ~InterruptHandler() { ::sigaction(SIGINT, &previous_, nullptr); }
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

  private:
    struct sigaction previous_ {};
};

// True when every directory was there and every page could be deleted.
bool RemoveOnConsole(const std::vector<std::string>& Params) {
    std::vector<std::string> dirs;
    for (const std::string& param : Params) {
        const std::vector<std::string> named = ParameterDirectories(param);
        dirs.insert(dirs.end(), named.begin(), named.end());
    }
    return RemoveIndexPages(dirs);
}

int RunBatchOnConsole(const ConsoleArgs& Args) {
    InitMessages();
    InterruptHandler interruptHandler;
    ConsoleFrontEnd frontEnd(::isatty(STDERR_FILENO) == 1, Args.Remove);
    ReadStartupSettings();
    if (Args.Links) {
        SetLinks(*Args.Links);
    }
    if (Args.Remove) {
        const bool removed = RemoveOnConsole(Args.Params);
        if (Interrupted) {
            return ExitInterrupted;
        }
        return removed && !frontEnd.ErrorShown() ? ExitOk : ExitErrorReported;
    }
    bool paramsRead = false;
    try {
        paramsRead = ReadCommandLine(Args.Params);
    } catch (const std::exception&) {
        ShowError(ErrorCode::Batch, GetMsg(Msg::Error));
    }
    if (paramsRead) {
        RunBatch(ConsoleMask);
    }
    if (Interrupted) {
        return ExitInterrupted;
    }
    return frontEnd.ErrorShown() ? ExitErrorReported : ExitOk;
}

} // namespace

bool WantsConsole(const std::vector<std::string>& Args) {
    return std::any_of(Args.begin(), Args.end(), [](const std::string& arg) {
        return arg == "--console" || arg == "--help" || arg == "--version";
    });
}

int RunConsole(const std::vector<std::string>& Args) {
    const ConsoleArgs parsed = ParseArgs(Args);
    if (!parsed.UsageError.empty()) {
        std::fprintf(stderr, "sarnaby: %s\n%s", OneLine(parsed.UsageError).c_str(), UsageText);
        return ExitUsage;
    }
    if (parsed.Help) {
        std::fputs(UsageText, stdout);
        return ExitOk;
    }
    if (parsed.Version) {
        std::printf("Sarnaby %s\n", ProgramVersion);
        return ExitOk;
    }
    return RunBatchOnConsole(parsed);
}
