// The search data parted into shards: which page goes into which shard, the order in which the
// page lists their files, and the names of the shards that a change leaves alone.
#include "searchpage/SearchData.h"

#include "page/OwnFileNames.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace sarnaby::searchpage;
using sarnaby::page::PageRecord, sarnaby::page::SearchDataHead;
using sarnaby::test::TempTree;

namespace {

PageRecord Page(const std::string& Path, const std::string& Title,
                const std::string& RedirectTarget = "") {
    return {.Title = Title, .FilePath = Path, .Size = 10, .RedirectTarget = RedirectTarget};
}

TEST(SearchDataTest, APageGoesIntoTheShardOfItsTitlesFirstCharacter) {
    struct Case {
        std::string Title;
        std::string Target;
        char Shard;
    };
    const Case cases[] = {
        {"Vec in std::vec - Rust", "", 'v'},
        {"vector.rs - source", "", 'v'},
        {"  _-.:/Option", "", 'o'}, // the query's words lose the separators too
        {"2024 report", "", '2'},
        {"\u00C9coles", "", OtherShard}, // folds to an 'e': the shard always read first
        {"&amp; more", "", OtherShard},  // a reference, decoded by the page
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "", OtherShard},
        {"(parens)", "", OtherShard},
        {"...", "", OtherShard},
        {"Vec", "struct.Vec.html", RedirectShard}, // below every other page, whatever its title
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchShardOf(Page("/t/p.htm", c.Title, c.Target), c.Title), c.Shard) << c.Title;
    }
}

class SearchDataWriterTest : public testing::Test {
  protected:
    SearchDataWriterTest() : topFd_(::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY)) {}
    ~SearchDataWriterTest() override { ::close(topFd_); }

    // Writes the set of Pages, all of one directory below the top; returns the writer, done.
    std::unique_ptr<SearchDataWriter> Write(const std::vector<PageRecord>& Pages) {
        auto writer = std::make_unique<SearchDataWriter>(tree.Root(), topFd_, false);
        EXPECT_TRUE(writer->Add(tree.Path("dir"), Pages));
        EXPECT_TRUE(writer->Finish());
        return writer;
    }
    std::vector<PageRecord> Pages(const std::string& ZetaTitle) const {
        return {Page(tree.Path("dir/z.htm"), ZetaTitle),
                Page(tree.Path("dir/a.htm"), "Alpha"),
                Page(tree.Path("dir/r.htm"), "Redirection", "a.htm"),
                Page(tree.Path("dir/e.htm"), "\u00C9coles"),
                Page(tree.Path("dir/n.htm"), "9 lives"),
                Page(tree.Path("dir/b.htm"), "alps")};
    }

    TempTree tree;
    int topFd_;
};

TEST_F(SearchDataWriterTest, EachShardHasItsFilesInTheOrderThePageLoadsThem) {
    const auto writer = Write(Pages("Zeta"));
    EXPECT_EQ(writer->FileShards(), "*9az~");
    ASSERT_EQ(writer->FileNames().size(), 5u);
    const char* holds[] = {"\u00C9coles", "9 lives", "Alpha", "Zeta", "Redirection"};
    for (std::size_t n = 0; n < 5; ++n) {
        const std::string data = tree.ReadFile(writer->FileNames()[n]);
        EXPECT_NE(data.find(holds[n]), std::string::npos) << n << data;
        EXPECT_TRUE(data.starts_with(std::string(SearchDataHead) + "sarnabySearchData(`/dir/\t"))
            << "each file gives its directory: " << data;
    }
    EXPECT_NE(tree.ReadFile(writer->FileNames()[2]).find("alps"), std::string::npos)
        << "a shard holds both cases of its letter";
}

TEST_F(SearchDataWriterTest, AChangeInOneShardLeavesTheOtherShardsNames) {
    const std::vector<std::string> before = Write(Pages("Zeta"))->FileNames();
    const std::vector<std::string> after = Write(Pages("Zeta two"))->FileNames();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t n = 0; n < before.size(); ++n) {
        EXPECT_EQ(after[n] == before[n], n != 3) << n;
    }
}

} // namespace
