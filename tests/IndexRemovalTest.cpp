#include "scan/IndexRemoval.h"

#include "base/Messages.h"
#include "index/EntryTable.h"
#include "platform/FileSystem.h"
#include "scan/WalkCursor.h"
#include "settings/Settings.h"
#include "support/DirectoryChain.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

using namespace sarnaby::scan;
namespace Msg = sarnaby::base::Msg;
using sarnaby::base::GetMsg;
using sarnaby::platform::Fs;
using sarnaby::test::ChainPath, sarnaby::test::TempTree, sarnaby::test::WalkFixture;

namespace {

using Names = std::vector<std::string>;

int RefusedUnlinkAt(int, const char*, int) {
    errno = EBUSY;
    return -1;
}

// A tree indexed once, with every kind of directory the walk passes over or enters.
class IndexRemovalTest : public WalkFixture {
  protected:
    IndexRemovalTest() {
        WritePage("a.htm");
        WritePage("sub/b.htm");
        WritePage("sub/deep/c.htm");
        WritePage(".hidden/d.htm");
        WritePage("own/e.htm");
        EXPECT_FALSE(WalkTree(tree.Root()));
        // Left in place: the user's own _dir.htm, and an index page in a hidden directory
        // (copied there: the walk never goes there).
        tree.WriteFile("own/_dir.htm", "<HTML>\r\n<! my own index >\r\n");
        tree.WriteFile(".hidden/_dir.htm", tree.ReadFile("_dir.htm"));
        frontEnd.Results.clear();
    }

    Names IndexPagesLeft() const {
        Names left;
        for (const char* dir : {"", "sub", "sub/deep", ".hidden", "own"}) {
            if (tree.Exists(std::string(dir) + (*dir ? "/" : "") + "_dir.htm")) {
                left.push_back(dir);
            }
        }
        return left;
    }
};

TEST_F(IndexRemovalTest, OnlyThePagesTheProgramWroteAlongTheWalkGo) {
    EXPECT_EQ(CountIndexPages(Run(), {tree.Root()}), 3);
    EXPECT_EQ(IndexPagesLeft(), (Names{"", "sub", "sub/deep", ".hidden", "own"}));

    EXPECT_TRUE(RemoveIndexPages(Run(), {tree.Root()}));
    EXPECT_EQ(IndexPagesLeft(), (Names{".hidden", "own"}));
    EXPECT_EQ(tree.ReadFile("own/_dir.htm"), "<HTML>\r\n<! my own index >\r\n");
    ASSERT_EQ(frontEnd.Results.size(), 1u);
    EXPECT_EQ(frontEnd.Results[0].Directory, tree.Root());
    EXPECT_EQ(frontEnd.Results[0].Message, "");
    EXPECT_EQ(frontEnd.Results[0].DeletedCount, "3");
    EXPECT_TRUE(frontEnd.Errors.empty());
    EXPECT_EQ(CountIndexPages(Run(), {tree.Root()}), 0);
}

TEST_F(IndexRemovalTest, AMissingDirectoryIsAResultWithItsMessageAndTheOthersStillGo) {
    const std::string missing = tree.Path("no/such");
    EXPECT_EQ(CountIndexPages(Run(), {missing, tree.Path("sub")}), 2);
    EXPECT_FALSE(RemoveIndexPages(Run(), {missing, tree.Path("sub")}));
    ASSERT_EQ(frontEnd.Results.size(), 2u);
    EXPECT_EQ(frontEnd.Results[0].Directory, missing);
    EXPECT_EQ(frontEnd.Results[0].Message, GetMsg(Msg::DirectoryMissing));
    EXPECT_EQ(frontEnd.Results[0].DeletedCount, "0");
    EXPECT_EQ(frontEnd.Results[1].DeletedCount, "2");
    EXPECT_EQ(IndexPagesLeft(), (Names{"", ".hidden", "own"}));
}

TEST_F(IndexRemovalTest, AFailedDeletionIsReportedWithPathAndReason) {
    Fs().UnlinkAt = RefusedUnlinkAt;
    EXPECT_FALSE(RemoveIndexPages(Run(), {tree.Path("sub/deep")}));
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 58");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Error: Remove index " + tree.Path("sub/deep/_dir.htm") +
                                           ": " + std::strerror(EBUSY));
    EXPECT_EQ(frontEnd.Results.at(0).DeletedCount, "0");
    EXPECT_TRUE(tree.Exists("sub/deep/_dir.htm"));
}

// A failure inside a sub-directory's walk ends that directory with a report naming it: its
// index page stays, and the walk goes on in the parent, whose own index page goes.
TEST_F(IndexRemovalTest, AFailureInsideASubDirectoryIsReportedAndTheParentGoesOnInItself) {
    Fs().OpenAt = [](int dirFd, const char* name, int flags, mode_t mode) {
        if (std::string_view(name) == "deep" && (flags & O_DIRECTORY) != 0) {
            throw std::runtime_error("no memory for the listing");
        }
        return ::openat(dirFd, name, flags, mode);
    };
    EXPECT_FALSE(RemoveIndexPages(Run(), {tree.Root()}));
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 60");
    EXPECT_EQ(frontEnd.Errors[0].Body,
              "Error: Walk " + tree.Path("sub") + ": no memory for the listing");
    EXPECT_EQ(IndexPagesLeft(), (Names{"sub", "sub/deep", ".hidden", "own"}));
    EXPECT_EQ(frontEnd.Results.at(0).DeletedCount, "1");
}

TEST_F(IndexRemovalTest, StopEndsTheWalk) {
    const int before = frontEnd.PendingMessageRuns;
    frontEnd.OnPendingMessages = [this, before](int call) {
        if (call == before + 2) {
            Run().StopRun();
        }
    };
    EXPECT_EQ(CountIndexPages(Run(), {tree.Root()}), -1);
}

// A Stop in a sub-directory ends the removal there: no page goes after it, neither the page of
// the directory where it stopped nor those of the directories above.
TEST_F(IndexRemovalTest, AStopInASubDirectoryDeletesNothingAfterIt) {
    frontEnd.OnPendingMessages = [&](int) {
        if (Run().Cursor.CurrentDir() == tree.Path("sub/deep")) {
            Run().StopRun();
        }
    };
    EXPECT_FALSE(RemoveIndexPages(Run(), {tree.Root()}));
    EXPECT_EQ(IndexPagesLeft(), (Names{"", "sub", "sub/deep", ".hidden", "own"}));
    ASSERT_EQ(frontEnd.Results.size(), 1u);
    EXPECT_EQ(frontEnd.Results[0].DeletedCount, "0");
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(IndexRemovalTest, AllStandsForTheSelectedDrives) {
    UseDrives("C=" + tree.Root() + ";D=" + tree.Path("sub"));
    EXPECT_EQ(ParameterDirectories("all", "D,C,"), (Names{tree.Path("sub"), tree.Root()}));
    EXPECT_EQ(ParameterDirectories("/web", "D,C,"), (Names{"/web"}));
    // The walk of C does not enter D's root.
    EXPECT_EQ(CountIndexPages(Run(), {tree.Root()}), 1);
}

// While the removal is at the bottom of a tree deeper than the walk holds open, a directory in
// its middle is replaced by a link to a tree of the same shape elsewhere, whose index pages stay.
TEST_F(IndexRemovalTest, GoingBackUpToADirectoryReplacedByALinkEndsTheRemoval) {
    constexpr int Depth = 300;
    constexpr int MiddleLevel = 150;
    WritePage("chain/" + ChainPath(Depth) + "/p.htm");
    ASSERT_FALSE(WalkTree(tree.Path("chain")));
    const std::string page = tree.ReadFile("chain/" + ChainPath(Depth) + "/_dir.htm");
    TempTree elsewhere;
    for (int level = 0; level <= Depth - MiddleLevel; ++level) {
        elsewhere.WriteFile(ChainPath(level) + "/_dir.htm", page);
    }
    const std::string middle = tree.Path("chain/" + ChainPath(MiddleLevel));
    frontEnd.OnPendingMessages = [&](int) {
        if (Run().Cursor.CurrentDir() == tree.Path("chain/" + ChainPath(Depth))) {
            ASSERT_EQ(::rename(middle.c_str(), (middle + "-moved").c_str()), 0);
            ASSERT_EQ(::symlink(elsewhere.Root().c_str(), middle.c_str()), 0);
        }
    };

    EXPECT_FALSE(RemoveIndexPages(Run(), {tree.Path("chain")}));
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 59");
    EXPECT_EQ(frontEnd.Errors[0].Body,
              "Error: Return to " + middle + ": replaced while the walk was below it");
    for (int level = 0; level <= Depth - MiddleLevel; ++level) {
        EXPECT_EQ(elsewhere.ReadFile(ChainPath(level) + "/_dir.htm"), page) << level;
    }
    EXPECT_TRUE(tree.Exists("chain/_dir.htm"));
}

} // namespace
