#include "console/Console.h"

#include <algorithm>
#include <cstdio>

bool WantsConsole(const std::vector<std::string>& Args) {
    return std::any_of(Args.begin(), Args.end(), [](const std::string& arg) {
        return arg == "--console" || arg == "--help" || arg == "--version";
    });
}

int RunConsole(const std::vector<std::string>& Args) {
    if (std::find(Args.begin(), Args.end(), "--version") != Args.end()) {
        std::puts("Sarnaby 2.0.1");
        return 0;
    }
    std::fputs("usage: sarnaby --console [DIRECTORY|ALL|/S]...\n", stderr);
    return 2;
}
