#include "index/PendingIndexes.h"
#include "base/Messages.h"
#include "support/RecordingFrontEnd.h"

#include <gtest/gtest.h>
#include <vector>

using namespace sarnaby::index;
using sarnaby::test::RecordingFrontEnd;

namespace {

class PendingIndexesTest : public ::testing::Test {
  protected:
    // The index paths that TakeBelow yields for Dir, in order, until it gives false.
    std::vector<std::string> TakeAll(const std::string& Dir) {
        std::vector<std::string> taken;
        PendingIndex entry;
        while (pending.TakeBelow(Dir, entry)) {
            taken.push_back(entry.IndexPath);
        }
        return taken;
    }

    void Add(const std::string& IndexPath) {
        ASSERT_TRUE(
            pending.Add({.Title = "t", .IndexPath = IndexPath, .SizeText = "1", .DateText = "d"}));
    }

    PendingIndexes pending;
    RecordingFrontEnd frontEnd;
};

using Paths = std::vector<std::string>;

} // namespace

TEST_F(PendingIndexesTest, RecordsKeepTheirFieldsCutToTheirCapacity) {
    const std::string longPath = "/" + std::string(300, 'p') + "/_dir.htm";
    ASSERT_TRUE(pending.Add({.Title = std::string(250, 't'),
                             .IndexPath = longPath,
                             .SizeText = std::string(40, '1'),
                             .DateText = "01/01/00",
                             .UpRowTo = "/_dir.htm"}));
    PendingIndex entry;
    ASSERT_TRUE(pending.TakeBelow("/" + std::string(300, 'p'), entry));
    EXPECT_EQ(entry.Title, std::string(200, 't'));
    EXPECT_EQ(entry.IndexPath, longPath);
    EXPECT_EQ(entry.SizeText, std::string(30, '1'));
    EXPECT_EQ(entry.DateText, "01/01/00");
    EXPECT_EQ(entry.UpRowTo, "/_dir.htm");
    EXPECT_EQ(pending.Count(), 0);
}

TEST_F(PendingIndexesTest, SiblingsWithACommonPrefixStayApart) {
    // Sub-directories are finished from the last name to the first: AB, then A, then /w.
    Add("/w/AB/_dir.htm");
    EXPECT_EQ(TakeAll("/w/A"), Paths{});
    Add("/w/A/_dir.htm");
    EXPECT_EQ(TakeAll("/w"), (Paths{"/w/A/_dir.htm", "/w/AB/_dir.htm"}));
    EXPECT_EQ(pending.Count(), 0);
}

TEST_F(PendingIndexesTest, RecordsOfAnUnindexedDirectoryPassUpToTheNextAncestor) {
    Add("/other/_dir.htm");
    Add("/w/B/C/_dir.htm");
    Add("/w/A/_dir.htm");
    // /w/B has no pages: it takes nothing. /w takes both, newest first; /other stays.
    EXPECT_EQ(TakeAll("/w"), (Paths{"/w/A/_dir.htm", "/w/B/C/_dir.htm"}));
    EXPECT_EQ(pending.Count(), 1);
    // A record added starts the next look from the newest: /other is still there.
    Add("/w/D/_dir.htm");
    EXPECT_EQ(TakeAll("/"), (Paths{"/w/D/_dir.htm", "/other/_dir.htm"}));
}

TEST_F(PendingIndexesTest, TakingARecordKeepsTheOthersInOrder) {
    Add("/a/_dir.htm");
    Add("/w/x/_dir.htm");
    Add("/b/_dir.htm");
    Add("/c/_dir.htm");
    EXPECT_EQ(TakeAll("/w"), Paths{"/w/x/_dir.htm"});
    EXPECT_EQ(pending.Count(), 3);
    // The scan has ended: nothing more until a record is added.
    EXPECT_EQ(TakeAll("/"), Paths{});
    Add("/d/_dir.htm");
    EXPECT_EQ(TakeAll("/"), (Paths{"/d/_dir.htm", "/c/_dir.htm", "/b/_dir.htm", "/a/_dir.htm"}));
}

// The root already ends in a slash: a prefix of "/" plus another slash would match neither path.
TEST_F(PendingIndexesTest, TheRootTakesEveryPath) {
    Add("/_dir.htm");
    Add("/home/_dir.htm");
    EXPECT_EQ(TakeAll("/"), (Paths{"/home/_dir.htm", "/_dir.htm"}));
}

TEST_F(PendingIndexesTest, EmptyTableGivesNothing) {
    EXPECT_EQ(TakeAll("/w"), Paths{});
}

TEST_F(PendingIndexesTest, TheTableGrowsPastAThousandRecords) {
    for (int n = 1; n <= 1005; ++n) {
        ASSERT_TRUE(
            pending.Add({.Title = "t", .IndexPath = "/w/" + std::to_string(n) + "/_dir.htm"}));
    }
    EXPECT_EQ(pending.Count(), 1005);
    const Paths taken = TakeAll("/w");
    ASSERT_EQ(taken.size(), 1005u);
    EXPECT_EQ(taken.front(), "/w/1005/_dir.htm");
    EXPECT_EQ(taken.back(), "/w/1/_dir.htm");
    EXPECT_EQ(pending.Count(), 0);
    EXPECT_TRUE(frontEnd.Errors.empty());
}
