/*
 * Checks that ShowError puts the code, which is text and may end in a letter, into the caption and
 * passes the body on with its line breaks intact.
 */
#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "support/RecordingFrontEnd.h"

#include <gtest/gtest.h>

TEST(ShowErrorTest, CaptionIsErrorFollowedByTheCodeAndBodyUnchanged) {
    RecordingFrontEnd frontEnd;
    ShowError("37b", "Write error registry");
    ShowError("1", "line one\r\nline two");
    ASSERT_EQ(frontEnd.Errors.size(), 2u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 37b");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Write error registry");
    EXPECT_EQ(frontEnd.Errors[1].Caption, "Error 1");
    EXPECT_EQ(frontEnd.Errors[1].Body, "line one\r\nline two");
}
