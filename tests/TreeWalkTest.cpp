#include "scan/TreeWalk.h"
#include "scan/Scopes.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace sarnaby::scan;
using sarnaby::test::WalkFixture;

namespace {

// Records where each directory's step runs; its step in StopIn stops the search from inside (as
// a page the entry table cannot take does) and lets the walk go on.
class RecordingVisitor final : public WalkVisitor {
  public:
    RecordingVisitor(IndexingRun& Run, std::string StopIn)
        : run_(Run), stopIn_(std::move(StopIn)) {}

    bool ReadsPages() const override { return false; }
    bool EndsDirectoryOnFailure() const override { return true; }
    void Entered(const std::string&) override {}
    void Skipped(const std::string&, int) override {}
    StepEnd SubDirectoriesDone(const std::string& Dir, DirectoryPages*) override {
        Steps.push_back({Dir, run_.Cursor.CurrentDir()});
        if (Dir == stopIn_) {
            run_.StopRun();
        }
        return StepEnd::GoOn;
    }
    void DirectoryFailed() override {}

    struct Step {
        std::string Dir;
        std::string RanIn;
    };
    std::vector<Step> Steps;

  private:
    IndexingRun& run_;
    std::string stopIn_;
};

class TreeWalkTest : public WalkFixture {};

// However a directory's step leaves the search, the step of its parent runs in the parent, never
// in the child: a parent's index page must never land in a child's directory.
TEST_F(TreeWalkTest, EachStepRunsInItsOwnDirectory) {
    tree.MakeDir("a/deep");
    tree.MakeDir("b");
    for (const std::string& stopIn : {std::string(), tree.Path("a/deep"), tree.Path("b")}) {
        RecordingVisitor visitor(Run(), stopIn);
        ASSERT_TRUE(EnterTopDir(Run(), tree.Root()));
        sarnaby::scan::WalkTree(Run(), visitor);
        ASSERT_FALSE(visitor.Steps.empty()) << stopIn;
        for (const RecordingVisitor::Step& step : visitor.Steps) {
            EXPECT_EQ(step.RanIn, step.Dir) << "stopped in " << stopIn;
        }
    }
}

} // namespace
