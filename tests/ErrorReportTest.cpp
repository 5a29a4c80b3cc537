/*
 * Reports errors while a RecordingFrontEnd exists and then checks the caption and body it
 * collected. ShowError reports at once, whereas ShowIfFailed reports only a result that carries a
 * failure and returns whether there was none.
 */
#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "support/RecordingFrontEnd.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace sarnaby::base;
using sarnaby::test::RecordingFrontEnd;

TEST(ShowErrorTest, CaptionIsErrorFollowedByTheCodeAndBodyUnchanged) {
    RecordingFrontEnd frontEnd;
    ShowError("37b", "Write error registry");
    // The line break has to arrive as the same two characters.
    ShowError("1", "line one\r\nline two");
    ASSERT_EQ(frontEnd.Errors.size(), 2u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 37b");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Write error registry");
    EXPECT_EQ(frontEnd.Errors[1].Caption, "Error 1");
    EXPECT_EQ(frontEnd.Errors[1].Body, "line one\r\nline two");
}

// A failure returned from below is shown once, with its code, path and reason; a result without
// one shows nothing.
TEST(ShowErrorTest, ShowIfFailedShowsAReturnedFailureOnce) {
    RecordingFrontEnd frontEnd;
    EXPECT_TRUE(ShowIfFailed({}));
    EXPECT_TRUE(frontEnd.Errors.empty());

    // Text and path are joined without a separator, hence the blank at the end of the text. The
    // reason is the system's message for EACCES.
    EXPECT_FALSE(ShowIfFailed(Fail(PathFailure("67", "Error: Style sheet ", "/my.css", EACCES))));
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 67");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Error: Style sheet /my.css: Permission denied");
}
