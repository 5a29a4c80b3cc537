// Where the program's own pictures and help file lie: beside the executable.
#pragma once

#include <string>

namespace sarnaby::platform {

// The directory of the running executable, links resolved, without a trailing '/'
// (except for "/" itself).
std::string ProgramDirectory();

} // namespace sarnaby::platform
