/*
 * Runs whole console batches inside the test process, from the argument words to the exit status,
 * on a temporary tree. Each batch goes through ParseArgs and RunBatchOnConsole while standard
 * output is captured, and the tests compare that text, the status and the files left behind. The
 * batches of one test share one tree, so a batch starts from what the batch before it left, and
 * their order is part of the test. The last test also watches file opens, which tells a page taken
 * from the page cache from one that was read again.
 */
#include "console/ConsoleBatch.h"

#include "page/OwnFileNames.h"
#include "pagecache/PageCache.h"
#include "platform/FileSystem.h"
#include "searchpage/SearchPage.h"
#include "support/FileSystemFaults.h"
#include "support/SearchTextWords.h"
#include "support/TreeSnapshot.h"
#include "support/WalkFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace sarnaby::console;
using sarnaby::page::SearchPageHead, sarnaby::page::SearchTextPageHead;
using sarnaby::pagecache::PageCache;
using sarnaby::platform::RestoreFileSystemCalls;
using sarnaby::searchpage::SearchPageTextFiles, sarnaby::searchpage::SearchTextFiles;
using sarnaby::test::OpenedPaths, sarnaby::test::SearchTextWords, sarnaby::test::TempTree,
    sarnaby::test::TreeSnapshot, sarnaby::test::WalkFixture, sarnaby::test::WatchOpens;

namespace {

class ConsoleBatchTest : public WalkFixture {
  protected:
    // Only standard output is kept; what a batch writes to standard error is not captured here.
    struct Ran {
        int status;
        std::string out;
    };
    // Runs the batch of Args, given after "--console", with "TOP" in them the tree's root.
    Ran RunBatch(const std::vector<std::string>& Args) {
        std::vector<std::string> words{"--console"};
        for (const std::string& arg : Args) {
            // The whole word has to be TOP: an argument that merely contains it goes through
            // unchanged.
            words.push_back(arg == "TOP" ? tree.Root() : arg);
        }
        const ConsoleArgs parsed = ParseArgs(words);
        // A fatal ASSERT cannot stand in a function that returns a value, so a batch that does not
        // parse is reported here and still run.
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
    // The rows run in this order on one tree. The dry run writes nothing, so the run after it
    // still counts 2 new pages, those of the top and of a. The search page run finds both
    // unchanged, and the removal deletes these two and the search page, 3 in all.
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
    // The rows without an option can only get their result from what the row before them left in
    // the tree.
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

namespace {

// The word in the nav element lies outside main, so a test can tell whether only the main text was
// taken.
std::string PageWithBody(const std::string& Body) {
    return "<html><head><title>Fish</title></head><body><nav>sidebarword</nav><main><p>" + Body +
           "</p></main></body></html>\n";
}

// TreeSnapshot of the tree without the page cache, which lies inside it.
std::map<std::string, std::string> TreeFiles(const TempTree& Tree) {
    auto files = TreeSnapshot(Tree.Root());
    std::erase_if(files, [&Tree](const auto& File) {
        return File.first.starts_with(Tree.Path(".page-cache"));
    });
    return files;
}

} // namespace

// The text data follows the tree's choice, and a rerun of the unchanged tree takes every page
// from the page cache and leaves the search page and its data as they were.
TEST_F(ConsoleBatchTest, TheTextDataFollowsTheTreesChoiceAndARerunReadsNoPage) {
    const std::string page = tree.WriteFile("a/fish.htm", PageWithBody("zebrafish swim"));
    std::this_thread::sleep_for(PageCache::SettleTime * 2); // stored only once settled
    ASSERT_EQ(RunBatch({"--search-text", "TOP"}).status, 0);
    const auto words = SearchTextWords(tree);
    EXPECT_TRUE(words.contains("zebrafish"));
    EXPECT_FALSE(words.contains("sidebarword"));
    // The names are noted now, because the later run without the text writes another search page
    // that no longer lists them.
    const SearchTextFiles text = SearchPageTextFiles(tree.ReadFile("_search.htm"));

    // Taken after the first run, so the comparison covers its index pages, search page and text
    // data as well as the source page.
    const auto before = TreeFiles(tree);
    WatchOpens([&page](const std::string& Path) { return Path == page; });
    EXPECT_EQ(RunBatch({"TOP"}).status, 0);
    const std::vector<std::string> opened = OpenedPaths();
    RestoreFileSystemCalls();
    EXPECT_EQ(std::ranges::count(opened, page), 0);
    EXPECT_EQ(TreeFiles(tree), before);

    ASSERT_EQ(RunBatch({"--no-search-text", "TOP"}).status, 0);
    EXPECT_TRUE(SearchTextWords(tree).empty());
    // The files themselves must be gone, not just the search page's mention of them.
    for (const auto& files : {text.Words, text.Records}) {
        for (const std::string& name : files) {
            EXPECT_FALSE(tree.Exists(name)) << name;
        }
    }
}
