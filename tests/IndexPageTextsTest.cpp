#include "indexpage/IndexPageTexts.h"
#include "indexpage/HtmlText.h"
#include "platform/ProgramDir.h"
#include "support/FixedTimeZone.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class IndexPageTextsTest : public ::testing::Test {
  protected:
    // The pictures' directory, with a blank that their file addresses encode.
    std::string PictureDir() const { return tree.MakeDir("program dir"); }
    std::string PictureFileAddress(const std::string& name) const {
        return "FILE:///" + EncodeUrlPath(tree.Root()) + "/program%20dir/" + name;
    }

    TempTree tree;
};

} // namespace

// Pictures are read on first use and kept for the walk; the next walk, with texts of its own,
// sees a picture put beside the program or changed since.
TEST_F(IndexPageTextsTest, EachWalkReadsThePicturesAsTheyAreThen) {
    const RunConfig relative{.Links = PageLinks::Relative};
    IndexPageTexts missing(PictureDir(), relative);
    EXPECT_EQ(missing.PictureAddress("up.gif"), "data:image/gif;base64,");

    tree.WriteFile("program dir/up.gif", "GIF89a");
    EXPECT_EQ(missing.PictureAddress("up.gif"), "data:image/gif;base64,");
    IndexPageTexts found(PictureDir(), relative);
    EXPECT_EQ(found.PictureAddress("up.gif"), "data:image/gif;base64,R0lGODlh");

    tree.WriteFile("program dir/up.gif", "GIF87a");
    EXPECT_EQ(found.PictureAddress("up.gif"), "data:image/gif;base64,R0lGODlh");
    EXPECT_EQ(IndexPageTexts(PictureDir(), relative).PictureAddress("up.gif"),
              "data:image/gif;base64,R0lGODdh");
}

// The configuration may change between two trees' pages: each address follows it, whatever one
// made before.
TEST_F(IndexPageTextsTest, AddressesFollowTheLinksOfTheConfiguration) {
    tree.WriteFile("program dir/dir.gif", "GIF89a");
    IndexPageTexts texts(PictureDir());
    for (const char* pass : {"first", "again"}) {
        texts.SetConfig({.Links = PageLinks::Absolute});
        EXPECT_EQ(texts.PictureAddress("dir.gif"), PictureFileAddress("dir.gif")) << pass;
        EXPECT_EQ(texts.LinkAddress("/w", "/w/a b.htm"), "FILE:////w/a%20b.htm") << pass;
        texts.SetConfig({.Links = PageLinks::Relative});
        EXPECT_EQ(texts.PictureAddress("dir.gif"), "data:image/gif;base64,R0lGODlh") << pass;
        EXPECT_EQ(texts.LinkAddress("/w", "/w/a b.htm"), "a%20b.htm") << pass;
    }
}

TEST_F(IndexPageTextsTest, ThePicturesLieBesideTheProgramUnlessGivenADirectory) {
    EXPECT_EQ(IndexPageTexts().PictureAddress("up.gif"),
              "FILE:///" + EncodeUrlPath(ProgramDirectory()) + "/up.gif");
    EXPECT_EQ(IndexPageTexts(PictureDir()).PictureAddress("up.gif"), PictureFileAddress("up.gif"));
}

TEST_F(IndexPageTextsTest, DatesAreTheDateTimeTexts) {
    const FixedTimeZone utc;
    IndexPageTexts texts(PictureDir());
    EXPECT_EQ(texts.DateText(36526.5), "01/01/00 12:00:00");
    EXPECT_EQ(texts.DateText(36527), "01/02/00");
}
