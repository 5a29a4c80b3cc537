/*
 * Finds the browsers' cache directories from the registry, each function reading one value through
 * a reporting helper with its own error code and keeping no state here.
 */
#include "settings/BrowserCaches.h"

#include "base/ErrorReport.h"
#include "settings/RegistryValues.h"

namespace {

constexpr char NetscapeCacheKey[] = "SOFTWARE\\Netscape\\Netscape Navigator\\Cache";
// Without a trailing backslash, since ReadIECachePath appends one with the subkey's name.
constexpr char IECachePathsKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache\\Paths";

} // namespace

std::string ReadNetscapeCacheDir() {
    return ReadReportedText(RegRoot::CurrentUser, NetscapeCacheKey, "Cache Dir",
                            ErrorCode::ReadNetscapeCache);
}

// Read from the machine-wide hive, whereas the Netscape directory is a per-user setting.
std::string ReadIECacheDir() {
    return ReadReportedText(RegRoot::LocalMachine, IECachePathsKey, "Directory",
                            ErrorCode::ReadIECache);
}

int32_t ReadIECachePathCount() {
    return ReadReportedInt(RegRoot::LocalMachine, IECachePathsKey, "Paths", 1,
                           ErrorCode::ReadIECacheCount);
}

// n goes into the subkey's name unchecked: 3 reads CachePath under "...\Cache\Paths\path3".
std::string ReadIECachePath(int32_t n) {
    return ReadReportedText(RegRoot::LocalMachine,
                            std::string(IECachePathsKey) + "\\path" + std::to_string(n),
                            "CachePath", ErrorCode::ReadIECachePath);
}
