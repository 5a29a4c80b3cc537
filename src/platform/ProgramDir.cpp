#include "platform/ProgramDir.h"

#include <climits>
#include <unistd.h>

namespace {

std::string ReadProgramDirectory() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return ".";
    }
    const std::string exe(buffer, static_cast<std::size_t>(length));
    const std::string::size_type slash = exe.rfind('/');
    return slash == 0 ? "/" : exe.substr(0, slash);
}

} // namespace

// Asked for every index page written; the executable does not move while it runs.
std::string ProgramDirectory() {
    static const std::string directory = ReadProgramDirectory();
    return directory;
}
