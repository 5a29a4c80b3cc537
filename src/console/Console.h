// The console front end: the batch run without windows.
#pragma once

#include <string>
#include <vector>

// True when the arguments ask for the console (--console, --help or --version).
bool WantsConsole(const std::vector<std::string>& Args);

// Runs the console program with the arguments after the program's name; returns the exit
// status (0 no error report, 1 an error report, 2 usage error, 130 interrupted).
int RunConsole(const std::vector<std::string>& Args);
