/*
 * Adds a GoogleTest listener that puts the real file system and thread calls back after each test.
 */
#include "support/TestListeners.h"

#include "platform/FileSystem.h"
#include "platform/ThreadStart.h"

#include <gtest/gtest.h>

namespace sarnaby::test {

namespace {

class ReplaceableCallsRestorer : public ::testing::EmptyTestEventListener {
    // GoogleTest calls this after the fixture is destroyed, so fixture destructors may still meet
    // replaced calls.
    void OnTestEnd(const ::testing::TestInfo&) override {
        platform::RestoreFileSystemCalls();
        platform::RestoreThreadCalls();
    }
};

} // namespace

void InstallTestListeners() {
    // The list owns its listeners.
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReplaceableCallsRestorer);
}

} // namespace sarnaby::test
