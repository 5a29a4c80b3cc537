// The page reader with its title and kind: any bytes as a page, read through a memory file.
#include "base/Messages.h"
#include "page/PageReader.h"
#include "page/Utf8Text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One memory file for every input, named by its descriptor so the reader opens it as a page.
const std::string& PagePath(int& fd) {
    static const int file = ::memfd_create("page.htm", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    fd = file;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool messagesReady = (InitMessages(), true); // "No title" comes from them
    int fd = -1;
    const std::string& path = PagePath(fd);
    if (!messagesReady || fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        return 0;
    }
    PageFacts facts;
    std::string reason;
    if (ReadPage(path, facts, reason) != PageReadResult::Read) {
        __builtin_trap();
    }
    const std::string_view kinds = "TFJGI";
    // A title is never empty, holds no '<', is UTF-8 and is kept in bounded memory.
    if (facts.Title.empty() || facts.Title.find('<') != std::string::npos ||
        !IsValidUtf8(facts.Title) || facts.Title.size() > 4 * 4096 ||
        kinds.find(facts.Kind) == std::string_view::npos ||
        IsGeneratedIndexPage(path) != facts.Generated) {
        __builtin_trap();
    }
    return 0;
}
