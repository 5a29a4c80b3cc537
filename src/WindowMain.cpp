// The window program, started by the console program with its arguments: the batch
// parameters, if any, and never an option.
#include "base/Messages.h"
#include "console/Console.h"
#include "console/WindowStart.h"
#include "desktop/window/DesktopProgram.h"
#include "platform/OpenFileLimit.h"
#include "platform/UserLanguage.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Msg = sarnaby::base::Msg;
using sarnaby::base::GetMsg;
using sarnaby::console::DisplayOrAdvice, sarnaby::console::WantsConsole,
    sarnaby::console::WindowParams;
using sarnaby::desktop::DesktopProgram;
using sarnaby::platform::RaiseOpenFileLimit, sarnaby::platform::UseUsersLanguage;

namespace {

// The name the program was called by, as GNU programs name themselves in their errors.
std::string ProgramName(const char* Called) {
    const std::string_view called = Called != nullptr ? Called : "";
    const std::string_view name = called.substr(called.rfind('/') + 1);
    return name.empty() ? "sarnaby-window" : std::string(name);
}

} // namespace

int main(int argc, char** argv) {
    UseUsersLanguage();
    const std::vector<std::string> params(argv + 1, argv + argc);
    if (WantsConsole(params)) {
        // Only a call by its own name meets this: sarnaby hands on no option.
        std::fprintf(stderr, "%s: %s\n%s\n", ProgramName(argv[0]).c_str(),
                     GetMsg(Msg::OptionsForConsole).c_str(),
                     GetMsg(Msg::TryHelp, "sarnaby").c_str());
        return 2;
    }
    if (!DisplayOrAdvice()) {
        return 2;
    }
    RaiseOpenFileLimit();
    // The parameters belong to the batch run; Qt is given none to interpret.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Sarnaby"));
    // The desktop matches the window to sarnaby.desktop by this name.
    QApplication::setDesktopFileName(QStringLiteral("sarnaby"));
    // Qt's own buttons (Yes, No, OK of the message boxes) in the user's language too, where
    // Qt's translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }
    DesktopProgram program(WindowParams(params));
    return program.Run();
}
