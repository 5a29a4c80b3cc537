// The mount-table parser and the drive table made from what it gives.
#include "platform/DriveTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

using sarnaby::platform::Drive, sarnaby::platform::DrivesFromMounts, sarnaby::platform::MountEntry,
    sarnaby::platform::ParseMountTable;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<MountEntry> mounts = ParseMountTable(text);
    // No removable flags are read from the machine that runs the fuzzer.
    const std::vector<Drive> drives = DrivesFromMounts(mounts, "/nonexistent/sys/class/block");
    if (drives.size() > 26) {
        __builtin_trap();
    }
    return 0;
}
