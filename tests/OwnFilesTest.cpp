#include "watch/OwnFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(OwnFilesTest, OnlyTheWalksOwnNamesMatterToTheIndex) {
    const WatchedNames names{.Mask = "*.HTM", .Excludes = {"_build"}};
    const struct {
        const char* name;
        bool isDir;
        bool matters;
    } cases[] = {
        {"page.htm", false, true},       {"page.html", false, true},
        {"notes.txt", false, false},     {"_dir.htm", false, false},
        {"_search.htm", false, false},   {"_search1.js", false, false},
        {"_search12.js", false, false},  {"_search-3fa9c1.js", false, false},
        {"_search.js", false, false},    {"_searchx.htm", false, true},
        {".page.htm.tmp", false, false}, {"sub", true, true},
        {".git", true, false},           {"_build", true, false},
        {"_dir.htm", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MattersToIndex("/web", c.name, c.isDir, names), c.matters) << c.name;
    }
}

} // namespace
