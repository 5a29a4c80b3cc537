// The console front end: the batch run without windows.
#pragma once

#include <string>
#include <vector>

namespace sarnaby::console {

// True when the arguments hold an option (before "--"): --console, --help, --version, or an
// unknown one, which the console answers with the usage and status 2. The window takes
// only parameters.
bool WantsConsole(const std::vector<std::string>& Args);

// The batch parameters of the arguments, without the "--" that ends the options.
std::vector<std::string> WindowParams(const std::vector<std::string>& Args);

// Runs the console program with the arguments after the program's name; returns the exit
// status: 0 all done; 1 an error report, a directory that does not exist or cannot be entered,
// a sub-directory that cannot be opened, or standard output that cannot be written; 2 usage
// error; 128 + the signal when stopped by SIGINT, SIGTERM or SIGHUP.
int RunConsole(const std::vector<std::string>& Args);

} // namespace sarnaby::console
