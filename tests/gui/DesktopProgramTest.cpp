/*
 * Runs the built programs through the shell and checks their exit status and output with and
 * without a display, then checks inside this process that a batch run waits for the main window.
 * RunProgram puts the environment and the arguments around the executable's path and passes the
 * line to RunCommand, which collects the output and the status.
 */
#include "support/GuiTest.h"

#include <QLabel>

#include <cstdio>
#include <sys/wait.h>

using namespace sarnaby::desktop;
using sarnaby::test::CloseModal, sarnaby::test::GuiTest, sarnaby::test::WaitUntil;

namespace {

using DesktopProgramTest = GuiTest;

struct ProgramRun {
    // The exit status, or -1 when the shell did not end by a normal exit.
    int Status;
    std::string Output;
};

// Runs Command through the shell, with what it writes.
ProgramRun RunCommand(const std::string& Command) {
    FILE* pipe = ::popen(Command.c_str(), "r");
    std::string output;
    char buffer[256];
    // Read to the end before pclose: a command still writing to a closed pipe would get SIGPIPE
    // and end with another status.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Runs the built program through the shell with Environment before it (VAR=value or -u VAR).
ProgramRun RunProgram(const std::string& Environment, const std::string& Arguments) {
    // Only the path is quoted here, so a caller quotes arguments that need it. Error output joins
    // the normal output.
    return RunCommand("env " + Environment + " '" + std::string(SARNABY_EXE) + "' " + Arguments +
                      " 2>&1");
}

const char* const NoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";

TEST_F(DesktopProgramTest, WithoutADisplayTheProgramSuggestsTheConsole) {
    const ProgramRun run = RunProgram(NoDisplay, "");
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Output.find("--console"), std::string::npos) << run.Output;
}

// Called by its own name with an option, the window program says so in one line, then where
// the help is: its own --help is such a call.
TEST_F(DesktopProgramTest, TheWindowProgramRefusesOptionsAsGnuProgramsDo) {
    const std::string program = std::string(SARNABY_EXE) + "-window";
    for (const char* option : {"--help", "--console"}) {
        // The order of the redirections matters: errors go to the pipe first, then normal output
        // is dropped, so Output holds the errors alone.
        const ProgramRun run = RunCommand("'" + program + "' " + option + " 2>&1 >/dev/null");
        EXPECT_EQ(run.Status, 2) << option;
        EXPECT_EQ(run.Output, "sarnaby-window: options are for sarnaby; run: sarnaby OPTION...\n"
                              "Try 'sarnaby --help' for more information.\n")
            << option;
    }
}

TEST_F(DesktopProgramTest, ConsoleModeNeedsNoDisplay) {
    const ProgramRun run = RunProgram(NoDisplay, "--version");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output, "Sarnaby 2.0.1\n");
}

TEST_F(DesktopProgramTest, BatchRunOfTheProgramIndexesClosesItsResultByTimerAndEnds) {
    tree_.WriteFile("c/web/a.htm", "<html><title>Alpha</title></html>\n");
    // Nobody can press a button in the child, so this call returns only if the program closes its
    // result by itself.
    const ProgramRun run =
        RunProgram("QT_QPA_PLATFORM=offscreen SARNABY_REGISTRY_DIR='" + registry_.Dir() +
                       "' SARNABY_CACHE_DIR='" + registry_.Dir() + "/cache'",
                   "'" + tree_.Path("c/web") + "'");
    EXPECT_EQ(run.Status, 0) << run.Output;
    EXPECT_TRUE(tree_.Exists("c/web/_dir.htm"));
    EXPECT_NE(StoredSettings().find("\"Sort\"=dword:00000001"), std::string::npos);
    EXPECT_NE(StoredSettings().find("\"Links\"=dword:00000000"), std::string::npos);
}

TEST_F(DesktopProgramTest, BatchStartsOnlyOnceTheMainWindowIsOnScreen) {
    tree_.MakeDir("c/web");
    std::vector<bool> mainShownAtResult;
    // Notes whether the main window was visible when a dialog came up, then closes the dialog so
    // that the run can go on.
    modals_.OnModal = [&](QWidget& dialog) {
        mainShownAtResult.push_back(Main().isVisible());
        CloseModal(dialog);
    };
    program_ =
        std::make_unique<DesktopProgram>(std::vector<std::string>{tree_.Path("c/web"), "/S"});
    // The condition never holds, so this only lets time pass, in which a batch begun by the
    // constructor alone would show its result.
    WaitUntil([] { return false; }, 50);
    EXPECT_TRUE(mainShownAtResult.empty());
    program_->Start();
    ASSERT_TRUE(WaitUntil([&] { return !mainShownAtResult.empty(); }));
    EXPECT_EQ(mainShownAtResult, std::vector<bool>({true}));
}

} // namespace
