/*
 * Checks that a directory opened once can later tell whether its path still leads to it. Each case
 * opens par/top in a fresh tree, changes the tree behind the open object and compares the answer:
 * Here, Moved or Gone. An object that takes the held directory over by a move must give the same
 * answer and keep the path.
 */
#include "watch/HeldDirectory.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace sarnaby::watch;
using sarnaby::test::TempTree;

namespace {

namespace fs = std::filesystem;

TEST(HeldDirectoryTest, TellsWhetherThePathStillLeadsToTheDirectoryHeld) {
    const struct {
        const char* name;
        std::function<void(const TempTree&)> change;
        HeldPlace place;
    } cases[] = {
        {"nothing changed", [](const TempTree&) {}, HeldPlace::Here},
        {"a page added", [](const TempTree& t) { t.WriteFile("par/top/a.htm", "x"); },
         HeldPlace::Here},
        {"an ancestor swapped for a link",
         [](const TempTree& t) {
             // After the swap par/top can still be opened, but through the link it leads to
             // elsewhere/top. Finding some directory at the path is therefore not enough for Here;
             // it must be the one held.
             fs::rename(t.Path("par"), t.Path("par.old"));
             t.MakeDir("elsewhere/top");
             fs::create_directory_symlink(t.Path("elsewhere"), t.Path("par"));
         },
         HeldPlace::Moved},
        {"the top renamed away",
         [](const TempTree& t) { fs::rename(t.Path("par/top"), t.Path("par/moved")); },
         HeldPlace::Moved},
        {"the top replaced by another directory",
         [](const TempTree& t) {
             fs::rename(t.Path("par/top"), t.Path("par/moved"));
             t.MakeDir("par/top");
         },
         HeldPlace::Moved},
        {"the top replaced by a file",
         [](const TempTree& t) {
             // Something exists at the path again, but it is no directory. The held one lives on
             // as par/moved, so the answer is Moved and not Gone.
             fs::rename(t.Path("par/top"), t.Path("par/moved"));
             t.WriteFile("par/top", "x");
         },
         HeldPlace::Moved},
        {"the top renamed away and back",
         [](const TempTree& t) {
             // Only the state at the time of asking counts, not what happened in between.
             fs::rename(t.Path("par/top"), t.Path("par/moved"));
             fs::rename(t.Path("par/moved"), t.Path("par/top"));
         },
         HeldPlace::Here},
        {"the top deleted", [](const TempTree& t) { fs::remove_all(t.Path("par/top")); },
         HeldPlace::Gone},
        {"the tree deleted", [](const TempTree& t) { fs::remove_all(t.Path("par")); },
         HeldPlace::Gone},
    };
    for (const auto& c : cases) {
        const TempTree tree;
        tree.MakeDir("par/top");
        HeldDirectory top;
        ASSERT_TRUE(top.Open(tree.Path("par/top"))) << c.name;
        c.change(tree);
        EXPECT_EQ(top.Place(), c.place) << c.name;
        HeldDirectory moved = std::move(top);
        EXPECT_EQ(moved.Place(), c.place) << c.name << ", after a move";
        EXPECT_EQ(moved.Path(), tree.Path("par/top"));
    }
    // With no directory held after a failed Open, Place must still answer, and the answer is Gone.
    HeldDirectory missing;
    EXPECT_FALSE(missing.Open("/no/such/directory"));
    EXPECT_EQ(missing.Place(), HeldPlace::Gone);
}

} // namespace
