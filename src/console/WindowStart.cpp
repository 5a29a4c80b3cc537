#include "console/WindowStart.h"

#include "console/ConsoleOutput.h"

#include "base/Messages.h"
#include "platform/Display.h"
#include "platform/ProgramDir.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace sarnaby::console {

namespace Msg = base::Msg;
using base::GetMsg;

bool DisplayOrAdvice() {
    if (platform::HasDisplay()) {
        return true;
    }
    WarnOnConsole(GetMsg(Msg::NoDisplay));
    std::fprintf(stderr, "%s\n", GetMsg(Msg::ConsoleAdvice).c_str());
    return false;
}

int StartWindowProgram(char* const Argv[]) {
    if (!DisplayOrAdvice()) {
        return 2;
    }
    // The directory of the executable itself, links resolved, so a link in /usr/bin finds the
    // window program where the package put both.
    const std::string window = platform::ProgramDirectory() + "/sarnaby-window";
    ::execv(window.c_str(), Argv);
    WarnOnConsole(GetMsg(Msg::CannotStartWindow, window, std::strerror(errno)));
    std::fprintf(stderr, "%s\n", GetMsg(Msg::ConsoleAdvice).c_str());
    return 1;
}

} // namespace sarnaby::console
