#include "watch/DirectoryWatches.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace sarnaby::watch;
using sarnaby::test::TempTree;

namespace {

// Real inotify watches on a temporary tree: a rename moves the paths of the directory and of
// everything below it, never those of a sibling that shares the start of its name.
TEST(DirectoryWatchesTest, ARenamedOrRemovedTreeTakesItsWatchesAlongAndNoSiblingsOnes) {
    const TempTree tree;
    for (const char* dir : {"a/b", "ab"}) {
        tree.MakeDir(dir);
    }
    DirectoryWatches watches;
    ASSERT_TRUE(watches.Open());
    for (const char* dir : {"a", "a/b", "ab"}) {
        ASSERT_EQ(watches.Add(tree.Path(dir)), WatchAdd::Watched) << dir;
    }
    EXPECT_EQ(watches.Add(tree.Path("a")), WatchAdd::Watched); // the same watch again
    EXPECT_EQ(watches.Count(), 3u);
    EXPECT_EQ(watches.Add(tree.Path("missing")), WatchAdd::Failed);

    watches.Moved(tree.Path("a"), tree.Path("c"));
    std::vector<std::string> paths;
    for (int wd = 1; wd <= 3; ++wd) {
        if (const std::string* path = watches.PathOf(wd)) {
            paths.push_back(*path);
        }
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{tree.Path("ab"), tree.Path("c"), tree.Path("c/b")}));

    watches.RemoveTree(tree.Path("c"));
    EXPECT_EQ(watches.Count(), 1u);
}

} // namespace
