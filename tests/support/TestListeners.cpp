#include "support/TestListeners.h"

#include "platform/FileSystem.h"

#include <gtest/gtest.h>

namespace {

class FileSystemCallsRestorer : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { RestoreFileSystemCalls(); }
};

} // namespace

void InstallTestListeners() {
    // The list owns its listeners.
    ::testing::UnitTest::GetInstance()->listeners().Append(new FileSystemCallsRestorer);
}
