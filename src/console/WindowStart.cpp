#include "console/WindowStart.h"

#include "platform/Display.h"
#include "platform/ProgramDir.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* ConsoleAdvice = "To index without a window, run: sarnaby --console "
                                      "DIRECTORY...\n";

} // namespace

bool DisplayOrAdvice() {
    if (HasDisplay()) {
        return true;
    }
    std::fprintf(stderr,
                 "sarnaby: no display to show the window on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set).\n%s",
                 ConsoleAdvice);
    return false;
}

int StartWindowProgram(char* const Argv[]) {
    if (!DisplayOrAdvice()) {
        return 2;
    }
    // The directory of the executable itself, links resolved, so a link in /usr/bin finds the
    // window program where the package put both.
    const std::string window = ProgramDirectory() + "/sarnaby-window";
    ::execv(window.c_str(), Argv);
    std::fprintf(stderr, "sarnaby: cannot start the window program %s: %s\n%s", window.c_str(),
                 std::strerror(errno), ConsoleAdvice);
    return 1;
}
