#include "indexpage/IndexPageTexts.h"
#include "support/FixedTimeZone.h"

#include <gtest/gtest.h>
#include <string>

using namespace sarnaby::indexpage;
using sarnaby::base::PageLinks;
using sarnaby::test::FixedTimeZone;

namespace {

// Pictures said to lie in a directory with a blank, which their file addresses encode.
const std::string PictureDir = "/program dir";
std::string PictureFileAddress(const std::string& name) {
    return "FILE:////program%20dir/" + name;
}

} // namespace

// An embedded picture holds the bytes given for it; one given none holds none.
TEST(IndexPageTextsTest, EmbeddedPicturesHoldTheBytesGiven) {
    IndexPageTexts texts({PictureDir, {{"up.gif", "GIF89a"}}}, {.Links = PageLinks::Relative});
    EXPECT_EQ(texts.PictureAddress("up.gif"), "data:image/gif;base64,R0lGODlh");
    EXPECT_EQ(texts.PictureAddress("dir.gif"), "data:image/gif;base64,");
}

// The configuration may change between two trees' pages: each address follows it, whatever one
// made before.
TEST(IndexPageTextsTest, AddressesFollowTheLinksOfTheConfiguration) {
    IndexPageTexts texts({PictureDir, {{"dir.gif", "GIF89a"}}});
    for (const char* pass : {"first", "again"}) {
        texts.SetConfig({.Links = PageLinks::Absolute});
        EXPECT_EQ(texts.PictureAddress("dir.gif"), PictureFileAddress("dir.gif")) << pass;
        EXPECT_EQ(texts.LinkAddress("/w", "/w/a b.htm"), "FILE:////w/a%20b.htm") << pass;
        texts.SetConfig({.Links = PageLinks::Relative});
        EXPECT_EQ(texts.PictureAddress("dir.gif"), "data:image/gif;base64,R0lGODlh") << pass;
        EXPECT_EQ(texts.LinkAddress("/w", "/w/a b.htm"), "a%20b.htm") << pass;
    }
}

TEST(IndexPageTextsTest, DatesAreTheDateTimeTexts) {
    const FixedTimeZone utc;
    IndexPageTexts texts({PictureDir, {}});
    EXPECT_EQ(texts.DateText(36526.5), "01/01/00 12:00:00");
    EXPECT_EQ(texts.DateText(36527), "01/02/00");
}
