#include "indexpage/ChildIndexUpdate.h"
#include "base/Messages.h"
#include "indexpage/IndexPage.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string CrLfJoined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

class ChildIndexUpdateTest : public ::testing::Test {
  protected:
    void SetUp() override { InitMessages(); }
    TempTree tree;
    RecordingFrontEnd frontEnd;
};

// Two runs at once, or one after an earlier run, meet a child page that has its up row already.
TEST_F(ChildIndexUpdateTest, AnUpRowThatIsThereAlreadyIsReplacedNotDoubled) {
    const std::string childIndex = tree.Path("sub/_dir.htm");
    const std::string oldUp = UpRow(childIndex, "/old/_dir.htm", "Sarnaby: old");
    const std::string newUp = UpRow(childIndex, "/web/_dir.htm", "Sarnaby: web");
    const std::string userRow = "<TR><TD> <IMG SRC=\"x.gif\" alt=\"Dir\"></TD> <TD>mine</TD></TR>";
    const struct {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
    } cases[] = {
        {"no up row yet", {"<HTML>", "<TR><TH>T", "row"}, {"<HTML>", "<TR><TH>T", newUp, "row"}},
        {"an up row to another parent", {"<TR><TH>T", oldUp, "row"}, {"<TR><TH>T", newUp, "row"}},
        {"the same up row", {"<TR><TH>T", newUp}, {"<TR><TH>T", newUp}},
        {"a row that is no up row", {"<TR><TH>T", userRow}, {"<TR><TH>T", newUp, userRow}},
        {"an up row not right after the heading",
         {"<TR><TH>T", "row", oldUp},
         {"<TR><TH>T", newUp, "row", oldUp}},
    };
    for (const auto& c : cases) {
        const std::string child = tree.WriteFile("sub/_dir.htm", CrLfJoined(c.before));
        ASSERT_TRUE(UpdateChildIndex(child, "/web/_dir.htm", "Sarnaby: web")) << c.name;
        EXPECT_EQ(tree.ReadFile("sub/_dir.htm"), CrLfJoined(c.after)) << c.name;
        ASSERT_TRUE(UpdateChildIndex(child, "/web/_dir.htm", "Sarnaby: web")) << c.name;
        EXPECT_EQ(tree.ReadFile("sub/_dir.htm"), CrLfJoined(c.after)) << c.name << " (twice)";
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}

} // namespace
