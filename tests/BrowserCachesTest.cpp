/*
 * Checks that the readers of the browsers' cache settings look under one registry root each:
 * Netscape's under the current user, Internet Explorer's under the local machine. Each test writes
 * store text for a root into a temporary registry, calls the readers and compares the Value they
 * return. The recorder must stay without errors throughout, so a value that is missing or of the
 * wrong type counts as an ordinary case with a default.
 */
#include "settings/BrowserCaches.h"

#include "support/RecordingFrontEnd.h"
#include "support/SettingsFile.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

#include <string>

using namespace sarnaby::settings;
using sarnaby::test::RecordingFrontEnd, sarnaby::test::StoreFileText, sarnaby::test::StoreSection,
    sarnaby::test::TempRegistry;

namespace {

constexpr RegRoot LM = RegRoot::LocalMachine;
constexpr RegRoot CU = RegRoot::CurrentUser;

const std::string NetscapeKey = "SOFTWARE\\Netscape\\Netscape Navigator\\Cache";
const std::string IEPathsKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache\\Paths";

// A fresh store and a recorder for the reports.
class BrowserCachesTest : public ::testing::Test {
  protected:
    TempRegistry registry;
    RecordingFrontEnd frontEnd;
};

} // namespace

TEST_F(BrowserCachesTest, NetscapeCacheIsReadUnderTheCurrentUserOnly) {
    const std::string value = "\"Cache Dir\"=\"/home/u/.netscape/cache\"\r\n";
    // The value goes under the wrong root first: an empty result shows that the local machine is
    // no fallback.
    registry.WriteFile(LM, StoreFileText(StoreSection("HKEY_LOCAL_MACHINE", NetscapeKey, value)));
    EXPECT_EQ(ReadNetscapeCacheDir().Value, "");

    registry.WriteFile(CU, StoreFileText(StoreSection("HKEY_CURRENT_USER", NetscapeKey, value)));
    EXPECT_EQ(ReadNetscapeCacheDir().Value, "/home/u/.netscape/cache");
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(BrowserCachesTest, InternetExplorerCachePathsAreReadUnderTheLocalMachine) {
    registry.WriteFile(CU, StoreFileText(StoreSection("HKEY_CURRENT_USER", IEPathsKey,
                                                      "\"Directory\"=\"/cu\"\r\n"
                                                      "\"Paths\"=dword:00000004\r\n")));
    EXPECT_EQ(ReadIECacheDir().Value, "");
    // The 4 stored for the current user is ignored, and 1 is the count when none is found.
    EXPECT_EQ(ReadIECachePathCount().Value, 1);

    // "Paths" missing, an expandable "Directory" taken as stored, sub-paths 1 and 12 only.
    registry.WriteFile(
        LM, StoreFileText(StoreSection("HKEY_LOCAL_MACHINE", IEPathsKey,
                                       "\"Directory\"=hex(2):24,48,4f,4d,45,2f,63,00\r\n") +
                          StoreSection("HKEY_LOCAL_MACHINE", IEPathsKey + "\\path1",
                                       "\"CachePath\"=\"/cache/one\"\r\n") +
                          StoreSection("HKEY_LOCAL_MACHINE", IEPathsKey + "\\path12",
                                       "\"CachePath\"=\"/cache/twelve\"\r\n")));
    // $HOME comes back unexpanded, and the closing 00 byte of the stored value is not part of the
    // result.
    EXPECT_EQ(ReadIECacheDir().Value, "$HOME/c");
    EXPECT_EQ(ReadIECachePathCount().Value, 1);
    EXPECT_EQ(ReadIECachePath(1).Value, "/cache/one");
    EXPECT_EQ(ReadIECachePath(2).Value, "");
    // Number 12 reads although the count is 1, so the count does not limit which sub-path may be
    // asked for.
    EXPECT_EQ(ReadIECachePath(12).Value, "/cache/twelve");

    const struct {
        const char* line;
        int32_t count;
    } counts[] = {
        {"\"Paths\"=dword:00000000\r\n", 0},
        {"\"Paths\"=dword:00000004\r\n", 4},
        {"\"Paths\"=\"4\"\r\n", 1},
    };
    // A stored 0 is kept and not taken for a missing value, while "4" stored as a string is no
    // dword and gives the default of 1.
    for (const auto& c : counts) {
        registry.WriteFile(LM,
                           StoreFileText(StoreSection("HKEY_LOCAL_MACHINE", IEPathsKey, c.line)));
        EXPECT_EQ(ReadIECachePathCount().Value, c.count) << c.line;
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}
