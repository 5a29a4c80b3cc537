// The console program: the batch run without windows. A run with a window (no option among
// the arguments) becomes the window program, when the window was built.
#include "console/Console.h"
#include "platform/OpenFileLimit.h"
#include "platform/UserLanguage.h"

#ifdef SARNABY_WITH_WINDOW
#include "console/WindowStart.h"
#endif

#include <string>
#include <vector>

using sarnaby::console::RunConsole;
using sarnaby::platform::RaiseOpenFileLimit, sarnaby::platform::UseUsersLanguage;

int main(int argc, char** argv) {
    UseUsersLanguage();
    const std::vector<std::string> params(argv + 1, argv + argc);
#ifdef SARNABY_WITH_WINDOW
    if (!sarnaby::console::WantsConsole(params)) {
        return sarnaby::console::StartWindowProgram(argv);
    }
#endif
    RaiseOpenFileLimit();
    return RunConsole(params);
}
