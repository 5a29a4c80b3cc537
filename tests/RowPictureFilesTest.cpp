#include "index/RowPictureFiles.h"

#include "indexpage/ClassicPageStyle.h"
#include "platform/ProgramDir.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <string>

using namespace sarnaby::index;
using sarnaby::indexpage::ClassicPagePictures, sarnaby::indexpage::RowPictures;
using sarnaby::platform::ProgramDirectory;
using sarnaby::test::TempTree;

// Each read takes the pictures as they are then: a later one sees a picture put there or
// changed since, and one that cannot be read has no bytes.
TEST(RowPictureFilesTest, EachReadTakesThePicturesAsTheyAreThen) {
    const TempTree tree;
    const std::string dir = tree.MakeDir("program dir");
    const RowPictures none = ReadRowPictures(dir);
    EXPECT_EQ(none.Dir, dir);
    EXPECT_TRUE(none.Bytes.empty());

    tree.WriteFile("program dir/up.gif", "GIF89a");
    tree.MakeDir("program dir/dir.gif"); // no file to read
    const RowPictures found = ReadRowPictures(dir);
    EXPECT_EQ(found.Bytes.at("up.gif"), "GIF89a");
    EXPECT_EQ(found.Bytes.count("dir.gif"), 0u);

    tree.WriteFile("program dir/up.gif", "GIF87a");
    EXPECT_EQ(found.Bytes.at("up.gif"), "GIF89a");
    EXPECT_EQ(ReadRowPictures(dir).Bytes.at("up.gif"), "GIF87a");
}

// The program's pictures lie beside it, one for every picture that a row can show.
TEST(RowPictureFilesTest, TheProgramsPicturesAreEveryPictureOfTheRows) {
    const RowPictures pictures = ProgramRowPictures();
    EXPECT_EQ(pictures.Dir, ProgramDirectory());
    for (const std::string& name : ClassicPagePictures()) {
        ASSERT_EQ(pictures.Bytes.count(name), 1u) << name;
        EXPECT_TRUE(pictures.Bytes.at(name).starts_with("GIF8")) << name;
    }
    EXPECT_EQ(pictures.Bytes.size(), ClassicPagePictures().size());
}
