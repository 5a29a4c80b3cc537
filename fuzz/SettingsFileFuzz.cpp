// The settings file: any bytes as the store file, looked up, and written back with one value
// changed, which must then read back as written.
#include "settings/RegistryStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

using sarnaby::settings::RegLookup, sarnaby::settings::RegRoot, sarnaby::settings::RegValue,
    sarnaby::settings::RegValueType, sarnaby::settings::RegistryGetValue,
    sarnaby::settings::RegistryKeyExists, sarnaby::settings::RegistrySetString;

namespace {

std::string StoreDir;
std::string StoreFile;

const std::string Key = "SOFTWARE\\Brisquel\\Sarnaby\\Options";
// The quotes and the backslash make the value read back equal only if writing and reading agree on
// how such characters are stored.
const std::string Written = "a \"quoted\" \\ text";

// The file goes first, since rmdir removes only an empty directory.
void RemoveStore() {
    std::remove(StoreFile.c_str());
    ::rmdir(StoreDir.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // mkdtemp replaces the X's in place, so this must be a writable array; afterwards it holds the
    // real folder name.
    char dir[] = "/tmp/sarnaby-fuzz-XXXXXX";
    if (::mkdtemp(dir) == nullptr) {
        std::abort();
    }
    StoreDir = dir;
    StoreFile = StoreDir + "/HKEY_CURRENT_USER.reg";
    ::setenv("SARNABY_REGISTRY_DIR", dir, 1);
    std::atexit(RemoveStore);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the first lookup; trunc drops what the previous input left.
    std::ofstream(StoreFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    RegValue value;
    // Both results are ignored, since arbitrary bytes may or may not hold the key.
    RegistryGetValue(RegRoot::CurrentUser, Key, "Sort", value);
    RegistryKeyExists(RegRoot::CurrentUser, "SOFTWARE\\Brisquel");
    // A refused write is accepted; only a reported success must read back.
    if (RegistrySetString(RegRoot::CurrentUser, Key, "Fuzz", Written)) {
        RegValue back;
        if (RegistryGetValue(RegRoot::CurrentUser, Key, "Fuzz", back) != RegLookup::Found ||
            back.Type != RegValueType::String || back.Data != Written) {
            __builtin_trap();
        }
    }
    return 0;
}
