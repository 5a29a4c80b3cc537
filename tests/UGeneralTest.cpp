/*
 * Checks the error report and the path and text helpers against fixed inputs. The report test
 * needs InitMessages and a recorder in place before ShowError, since it reads the captions and
 * bodies back from the recorder.
 */
#include "common/UGeneral.h"
#include "common/UMessage.h"
#include "support/RecordingFrontEnd.h"

#include <gtest/gtest.h>

TEST(ShowErrorTest, CaptionIsErrorFollowedByTheCodeAndBodyUnchanged) {
    InitMessages();
    RecordingFrontEnd frontEnd;
    ShowError("37b", "Write error registry");
    ShowError("1", "line one\r\nline two");
    ASSERT_EQ(frontEnd.Errors.size(), 2u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 37b");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Write error registry");
    EXPECT_EQ(frontEnd.Errors[1].Caption, "Error 1");
    EXPECT_EQ(frontEnd.Errors[1].Body, "line one\r\nline two");
}

// A path ending in a slash has nothing after it, so the whole path comes back instead of an empty
// name: "/home/web/" stays as it is, while "/top" gives "top".
TEST(LastPathPartTest, Cases) {
    const struct {
        const char* path;
        const char* part;
    } cases[] = {
        {"/home/web/Docs", "Docs"},
        {"/", "/"},
        {"/home/web/", "/home/web/"},
        {"plain", "plain"},
        {"", ""},
        {"/top", "top"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LastPathPart(c.path), c.part) << c.path;
    }
}

TEST(RightCharsTest, Cases) {
    EXPECT_EQ(RightChars("/home/web", 1), "b");
    EXPECT_EQ(RightChars("/", 1), "/");
    EXPECT_EQ(RightChars("", 1), "");
    EXPECT_EQ(RightChars("abc", 5), "abc");
    EXPECT_EQ(RightChars("abc", 0), "");
    EXPECT_EQ(RightChars("abc", -2), "");
    EXPECT_EQ(RightChars("abcdef", 2), "ef");
}

TEST(UpperAZTest, OnlyAsciiLettersChange) {
    EXPECT_EQ(UpperAZ("abc XYZ 09 \xe4\xc4"), "ABC XYZ 09 \xe4\xc4");
}

TEST(CompareUpperAZTest, IgnoresAsciiCaseAndOrdersByUnsignedCodes) {
    EXPECT_EQ(CompareUpperAZ("apple", "APPLE"), 0);
    EXPECT_LT(CompareUpperAZ("apple", "Banana"), 0);
    EXPECT_LT(CompareUpperAZ("Zebra", "\xc4pfel"), 0);
    // Letters outside ASCII are not folded: 0xC4 and 0xE4 stay different and sort by their codes.
    EXPECT_LT(CompareUpperAZ("\xc4pfel", "\xe4pfel"), 0);
    EXPECT_LT(CompareUpperAZ("abc", "abcd"), 0);
    EXPECT_GT(CompareUpperAZ("b", "A"), 0);
}
