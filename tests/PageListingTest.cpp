#include "scan/PageListing.h"

#include "page/PageRecord.h"
#include "scan/Batch.h"
#include "scan/Scopes.h"
#include "settings/Settings.h"
#include "support/FileSystemFaults.h"
#include "support/TreeSnapshot.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace sarnaby::scan;
using sarnaby::page::PageRecord;
using sarnaby::settings::SetIndexOptions;
using sarnaby::test::TreeSnapshot, sarnaby::test::WalkFixture, sarnaby::test::WatchOpens;

namespace {

struct Listed {
    std::string Path;
    std::string Title;
    int64_t Size = 0;
    std::time_t ModifiedAt = 0;
};

class RecordingSink final : public PageListSink {
  public:
    void ListPage(const PageRecord& Record, std::time_t ModifiedAt) override {
        Pages.push_back({Record.FilePath, Record.Title, Record.Size, ModifiedAt});
    }
    std::vector<Listed> Pages;
};

class PageListingTest : public WalkFixture {
  protected:
    // Lists Top as the console's batch does, with the parameters given.
    void List(const std::vector<std::string>& Params) {
        Run().SetListing(&sink);
        Run().SetParams(Params);
        RunBatch(Run(), "*.HTM");
    }
    std::vector<std::string> ListedPaths() const {
        std::vector<std::string> paths;
        for (const Listed& page : sink.Pages) {
            paths.push_back(page.Path.substr(tree.Root().size() + 1));
        }
        return paths;
    }

    RecordingSink sink;
};

// Directories as the walk takes them (the last sub-directory first, each before its parent),
// and the pages of each by the bytes of their names: not by the sort setting (titles here),
// nor by letter case ignored as the walk lists them.
TEST_F(PageListingTest, DirectoriesInWalkOrderAndPagesByTheBytesOfTheirNames) {
    SetIndexOptions(1, 1, 1, 1); // by title
    WritePage("top/b.htm", "1");
    WritePage("top/B.htm", "4");
    WritePage("top/a.htm", "2");
    WritePage("top/_x.htm", "3");
    WritePage("top/s1/p.htm");
    WritePage("top/s2/p.htm");
    List({tree.Path("top")});
    EXPECT_EQ(ListedPaths(), (std::vector<std::string>{"top/s2/p.htm", "top/s1/p.htm", "top/B.htm",
                                                       "top/_x.htm", "top/a.htm", "top/b.htm"}));
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(PageListingTest, EachPageOnceWithItsFileStatusAndNothingWritten) {
    WritePage("site/a.htm", "First");
    WritePage("site/sub/b.htm", "Second");
    ASSERT_FALSE(WalkTree(tree.Path("site"))); // index pages of an earlier run
    ASSERT_TRUE(tree.Exists("site/sub/_dir.htm"));
    // What a killed run left: only a run that writes cleans it up.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string stale = "site/sub/._dir.htm." + std::string(host) + ".1.0.tmp";
    tree.WriteFile(stale, "cut");
    const auto before = TreeSnapshot(tree.Path("site"));

    NewRun({.Jobs = 2});
    List({tree.Path("site")});
    EXPECT_EQ(TreeSnapshot(tree.Path("site")), before);
    ASSERT_EQ(ListedPaths(), (std::vector<std::string>{"site/sub/b.htm", "site/a.htm"}));
    struct stat info {};
    ASSERT_EQ(::stat(tree.Path("site/a.htm").c_str(), &info), 0);
    EXPECT_EQ(sink.Pages[1].Title, "First");
    EXPECT_EQ(sink.Pages[1].Size, info.st_size);
    EXPECT_EQ(sink.Pages[1].ModifiedAt, info.st_mtime);
    // The listing shows no counts of pages written.
    ASSERT_EQ(frontEnd.Results.size(), 1u);
    EXPECT_EQ(frontEnd.Results[0].NewCount, "0");
}

TEST_F(PageListingTest, APageThatCannotBeReadIsReportedAndTheWalkGoesOn) {
    WritePage("site/a.htm");
    WritePage("site/b.htm");
    WritePage("site/sub/c.htm");
    NewRun({.Jobs = 1, .UseCache = false});
    WatchOpens([](const std::string& path) { return path.ends_with("/a.htm"); });
    List({tree.Path("site")});
    EXPECT_EQ(ListedPaths(), (std::vector<std::string>{"site/sub/c.htm", "site/b.htm"}));
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_NE(frontEnd.Errors[0].Body.find(tree.Path("site/a.htm")), std::string::npos)
        << frontEnd.Errors[0].Body;
}

} // namespace
