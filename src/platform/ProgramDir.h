// Where the program's own pictures and help file lie: beside the executable.
#pragma once

#include <string>

// The directory of the running executable, links resolved, without a trailing '/'
// (except for "/" itself).
std::string ProgramDirectory();
