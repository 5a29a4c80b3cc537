// The program's entry: the console front end when asked for (or when the program was built
// without windows), else the desktop windows.
#include "console/Console.h"
#include "platform/OpenFileLimit.h"

#include <clocale>
#include <string>
#include <vector>

#ifdef SARNABY_WITH_DESKTOP
#include "desktop/window/DesktopProgram.h"

#include <QApplication>

#include <cstdio>

namespace {

int RunDesktop(char** argv, const std::vector<std::string>& params) {
    if (!HasDisplay()) {
        std::fputs("sarnaby: no display to show the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set).\n"
                   "To index without a window, run: sarnaby --console DIRECTORY...\n",
                   stderr);
        return 2;
    }
    // The parameters belong to the batch run; Qt is given none to interpret.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Sarnaby"));
    QApplication::setDesktopFileName(QStringLiteral("sarnaby"));
    DesktopProgram program(params);
    return program.Run();
}

} // namespace
#endif

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    RaiseOpenFileLimit();
    const std::vector<std::string> params(argv + 1, argv + argc);
#ifdef SARNABY_WITH_DESKTOP
    if (!WantsConsole(params)) {
        return RunDesktop(argv, WindowParams(params));
    }
#endif
    return RunConsole(params);
}
