#include "base/FrontEnd.h"

#include "support/RecordingFrontEnd.h"

#include <gtest/gtest.h>

#include <string>

using namespace sarnaby::base;
using sarnaby::test::RecordingFrontEnd;

// Reports that come while no front end is installed (settings read before the window exists)
// are not lost: they go to standard error, one line each.
TEST(FrontEndTest, WithoutAFrontEndReportsGoToStandardError) {
    testing::internal::CaptureStderr();
    CurrentFrontEnd().ShowErrorReport("Error 30", "Error: Fields");
    CurrentFrontEnd().ShowResult("/web", "done", {});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error 30: Error: Fields\n");
}

// The one installed gets every report, until it goes; then the default one takes over again.
TEST(FrontEndTest, TheInstalledFrontEndGetsTheReportsUntilItGoes) {
    {
        const RecordingFrontEnd recorder;
        CurrentFrontEnd().ShowErrorReport("Error 21", "Error: Create index ");
        ASSERT_EQ(recorder.Errors.size(), 1u);
        EXPECT_EQ(recorder.Errors[0].Caption, "Error 21");
    }
    testing::internal::CaptureStderr();
    CurrentFrontEnd().ShowErrorReport("Error 21", "after");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error 21: after\n");
}
