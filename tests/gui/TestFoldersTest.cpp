// The window tests run with the page cache, the settings and the per-user folders of Qt and its
// libraries in a temporary folder of their own: no test reaches the user's home.
#include "pagecache/CacheDirectory.h"
#include "settings/RegistryStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using sarnaby::pagecache::PageCacheDirectory;
using sarnaby::settings::RegistryDirectory;

namespace {

std::string Environment(const char* Name) {
    const char* value = std::getenv(Name);
    return value == nullptr ? std::string() : std::string(value);
}

TEST(TestFoldersTest, TheCacheTheSettingsAndTheUserFoldersLieInATemporaryFolder) {
    const std::string temporary = std::filesystem::temp_directory_path().string() + "/";
    const struct {
        const char* what;
        std::string path;
    } folders[] = {
        {"page cache", PageCacheDirectory()},
        {"settings", RegistryDirectory()},
        {"XDG_CONFIG_HOME", Environment("XDG_CONFIG_HOME")},
        {"XDG_CACHE_HOME", Environment("XDG_CACHE_HOME")},
    };
    for (const auto& folder : folders) {
        EXPECT_TRUE(folder.path.starts_with(temporary)) << folder.what << ": " << folder.path;
        if (const std::string home = Environment("HOME"); !home.empty() && home != "/") {
            EXPECT_FALSE(folder.path.starts_with(home + "/")) << folder.what << ": " << folder.path;
        }
    }
}

} // namespace
