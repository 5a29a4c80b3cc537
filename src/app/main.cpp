// The program's entry: the console front end when asked for, else the desktop windows.
#include "app/Program.h"
#include "console/Console.h"

#include <QApplication>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> params(argv + 1, argv + argc);
    if (WantsConsole(params)) {
        return RunConsole(params);
    }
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
    Program program(params);
    return program.Run();
}
