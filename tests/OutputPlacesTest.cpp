/*
 * Checks how source directories are mapped to the directories that hold their pages. MirrorTree
 * sets one pair of source top and sub folder, and PageDirOf and TitleOf answer from that pair.
 * OpenPageDir gives a descriptor that the caller closes, or a negative value on failure.
 */
#include "index/OutputPlaces.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace sarnaby::index;
using sarnaby::test::TempTree;

namespace {

TEST(OutputPlacesTest, AMirroredTreeMapsEachDirectoryBelowItsSubFolder) {
    OutputPlaces places;
    EXPECT_FALSE(places.Mirrored());
    EXPECT_EQ(places.PageDirOf("/media/dvd/a"), "/media/dvd/a");
    EXPECT_EQ(places.TitleOf("/media/dvd"), "Sarnaby: dvd");

    // What follows the top is carried over as it is, space included: "/a/b c" below dvd becomes
    // "/a/b c" below dvd-2.
    places.MirrorTree("/media/dvd", "/home/me/index/dvd-2");
    EXPECT_TRUE(places.Mirrored());
    EXPECT_EQ(places.PageDirOf("/media/dvd"), "/home/me/index/dvd-2");
    EXPECT_EQ(places.PageDirOf("/media/dvd/a/b c"), "/home/me/index/dvd-2/a/b c");
    EXPECT_EQ(places.PageDirOf("/media/dvdx"), "/media/dvdx"); // not below the tree
    // The top keeps the title of its tree; below it the names are the tree's own.
    EXPECT_EQ(places.TitleOf("/home/me/index/dvd-2"), "Sarnaby: dvd");
    EXPECT_EQ(places.TitleOf("/home/me/index/dvd-2/a"), "Sarnaby: a");

    // An empty pair ends the mirroring, so a path maps to itself again.
    places.MirrorTree({}, {});
    EXPECT_EQ(places.PageDirOf("/media/dvd/a"), "/media/dvd/a");
}

TEST(OutputPlacesTest, APageDirectoryIsMadeOnlyWhenAskedAndNeverThroughALink) {
    TempTree io;
    io.MakeDir("index");
    OutputPlaces places;
    places.MirrorTree("/media/dvd", io.Path("index/dvd"));
    const std::string deep = places.PageDirOf("/media/dvd/a/b");
    EXPECT_LT(places.OpenPageDir(deep, false), 0);
    EXPECT_FALSE(io.Exists("index/dvd"));
    const int fd = places.OpenPageDir(deep, true);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(std::filesystem::is_directory(deep));

    io.MakeDir("elsewhere");
    std::filesystem::create_directory_symlink(io.Path("elsewhere"), io.Path("index/dvd/link"));
    // The link sits inside the path, so making c through it would put a directory into elsewhere.
    EXPECT_LT(places.OpenPageDir(places.PageDirOf("/media/dvd/link/c"), true), 0);
    EXPECT_TRUE(std::filesystem::is_empty(io.Path("elsewhere")));
}

} // namespace
