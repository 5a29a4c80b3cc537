/*
 * Runs RunConsole under the environment's locale and returns its status.
 */
#include "console/Console.h"

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    return RunConsole(std::vector<std::string>(argv + 1, argv + argc));
}
