#include "platform/ProgramDir.h"

#include <climits>
#include <unistd.h>

namespace sarnaby::platform {

// Read anew each time: it is asked for once per picture and for the help file, never per page.
std::string ProgramDirectory() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return ".";
    }
    const std::string exe(buffer, static_cast<std::size_t>(length));
    const std::string::size_type slash = exe.rfind('/');
    return slash == 0 ? "/" : exe.substr(0, slash);
}

} // namespace sarnaby::platform
