/*
 * Reads where Netscape and Internet Explorer keep their caches, each value by one guarded registry
 * read with an error code of its own, so that a caller can tell which read failed.
 */
#include "settings/BrowserCaches.h"

#include "base/ErrorReport.h"
#include "settings/RegistryValues.h"

namespace sarnaby::settings {

namespace ErrorCode = base::ErrorCode;
using base::WithFailure;

namespace {

constexpr char NetscapeCacheKey[] = "SOFTWARE\\Netscape\\Netscape Navigator\\Cache";
constexpr char IECachePathsKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache\\Paths";

} // namespace

WithFailure<std::string> ReadNetscapeCacheDir() {
    return ReadGuardedText(RegRoot::CurrentUser, NetscapeCacheKey, "Cache Dir",
                           ErrorCode::ReadNetscapeCache);
}

WithFailure<std::string> ReadIECacheDir() {
    return ReadGuardedText(RegRoot::LocalMachine, IECachePathsKey, "Directory",
                           ErrorCode::ReadIECache);
}

WithFailure<int32_t> ReadIECachePathCount() {
    // The 1 is what a failed read gives, so a caller that counts paths still has one to try.
    return ReadGuardedInt(RegRoot::LocalMachine, IECachePathsKey, "Paths", 1,
                          ErrorCode::ReadIECacheCount);
}

WithFailure<std::string> ReadIECachePath(int32_t n) {
    // For n = 2 the key ends in \Paths\path2; n is not held against the count here.
    return ReadGuardedText(RegRoot::LocalMachine,
                           std::string(IECachePathsKey) + "\\path" + std::to_string(n), "CachePath",
                           ErrorCode::ReadIECachePath);
}

} // namespace sarnaby::settings
