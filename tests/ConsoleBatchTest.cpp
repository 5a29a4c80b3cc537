#include "console/ConsoleBatch.h"

#include "page/OwnFileNames.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace sarnaby::console;
using sarnaby::page::SearchPageHead, sarnaby::page::SearchTextPageHead;
using sarnaby::test::WalkFixture;

namespace {

class ConsoleBatchTest : public WalkFixture {
  protected:
    struct Ran {
        int status;
        std::string out;
    };
    // Runs the batch of Args, given after "--console", with "TOP" in them the tree's root.
    Ran RunBatch(const std::vector<std::string>& Args) {
        std::vector<std::string> words{"--console"};
        for (const std::string& arg : Args) {
            words.push_back(arg == "TOP" ? tree.Root() : arg);
        }
        const ConsoleArgs parsed = ParseArgs(words);
        EXPECT_EQ(parsed.UsageError, "");
        OutputCheck output;
        testing::internal::CaptureStdout();
        const int status = RunBatchOnConsole(parsed, output);
        return {status, testing::internal::GetCapturedStdout()};
    }
};

} // namespace

TEST_F(ConsoleBatchTest, EachModeEndsWithItsLinesAndStatus) {
    WritePage("a/p.htm");
    const std::string top = tree.Root();
    const std::string index = top + "/_dir.htm";
    const std::string missing = tree.Path("gone");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } batches[] = {
        {{"--dry-run", "TOP"},
         0,
         "would write " + top + "/a/_dir.htm\nwould write " + index + "\nSarnaby " + top +
             "\nnew: 2 changed: 0 deleted: 0\n"},
        {{"TOP"}, 0, "Sarnaby " + top + "\nnew: 2 changed: 0 deleted: 0\n"},
        {{"--search-page", "TOP"},
         0,
         "Sarnaby " + top + "\nnew: 0 changed: 0 deleted: 0\nsearch page: " + top +
             "/_search.htm\n"},
        {{missing},
         1,
         "Sarnaby " + missing + "\nDirectory does not exist\nnew: 0 changed: 0 deleted: 0\n"},
        {{"--remove", "TOP"}, 0, "Sarnaby " + top + "\ndeleted: 3\n"}, // the search page too
        {{"--remove", missing},
         1,
         "Sarnaby " + missing + "\nDirectory does not exist\ndeleted: 0\n"},
    };
    for (const auto& batch : batches) {
        const Ran ran = RunBatch(batch.args);
        EXPECT_EQ(ran.out, batch.out) << batch.args.front();
        EXPECT_EQ(ran.status, batch.status) << batch.args.front();
    }
}

// --search-text writes the search page, whose marker the tree's next runs keep until
// --no-search-text.
TEST_F(ConsoleBatchTest, TheTreeKeepsTheChoiceOfTheTextFromRunToRun) {
    WritePage("a/p.htm");
    const struct {
        std::vector<std::string> args;
        bool searchesText;
    } batches[] = {
        {{"--search-text", "TOP"}, true},
        {{"TOP"}, true},
        {{"--no-search-text", "TOP"}, false},
        {{"TOP"}, false},
    };
    for (const auto& batch : batches) {
        EXPECT_EQ(RunBatch(batch.args).status, 0) << batch.args.front();
        EXPECT_TRUE(tree.ReadFile("_search.htm")
                        .starts_with(batch.searchesText ? SearchTextPageHead : SearchPageHead))
            << batch.args.front();
    }
}
