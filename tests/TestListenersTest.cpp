// What every test program does between its tests: whatever a test replaced in Fs(), the next
// test finds the real calls. The two tests run in one process, in this order (ctest runs this
// program whole, not one test at a time).
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

using namespace sarnaby::platform;

namespace {

// The calls in use when the first test began, before it replaced any.
std::optional<FileSystemCalls> CallsBefore;

int RefusedRename(const char*, const char*) {
    errno = EROFS;
    return -1;
}

} // namespace

TEST(TestListenersTest, ATestReplacesCallsAndEndsWithoutPuttingThemBack) {
    CallsBefore = Fs();
    Fs().Rename = RefusedRename;
    Fs().Statfs = nullptr;
}

TEST(TestListenersTest, TheNextTestFindsTheRealCallsBack) {
    if (!CallsBefore) {
        GTEST_SKIP() << "runs only after the test before it, in the same process";
    }
    EXPECT_EQ(Fs().Rename, CallsBefore->Rename);
    EXPECT_EQ(Fs().Statfs, CallsBefore->Statfs);
}
