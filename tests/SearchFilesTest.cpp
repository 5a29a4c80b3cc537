// The search page's files in one directory: written only over files of ours, found by name and
// marker, and deleted with the page, never a file of the user's.
#include "searchpage/SearchFiles.h"
#include "base/RunConfig.h"
#include "page/OwnFileNames.h"
#include "searchpage/SearchPage.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace sarnaby::searchpage;
using sarnaby::base::PageLinks, sarnaby::base::PlannedChange;
using sarnaby::page::SearchDataFileName, sarnaby::page::SearchDataHead,
    sarnaby::page::SearchPageFileName;
using sarnaby::test::RecordingFrontEnd, sarnaby::test::TempTree;

namespace {

using Names = std::vector<std::string>;

// Checks the functions that write, find and remove the search page's files through a directory
// descriptor. Each test builds its files in a fresh temporary tree, calls the functions on dirFd,
// which is open on that tree's root, and then reads the files back by name. Files of ours carry
// the marker at their start; files of the user's have a data file's name without it, so the tests
// can tell whether name and marker both count. The removal test also reads what the recording
// front end was told.
class SearchFilesTest : public ::testing::Test {
  protected:
    SearchFilesTest() : dirFd(::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~SearchFilesTest() override { ::close(dirFd); }

    // A data file of ours with Content after its marker; its name.
    std::string WriteData(const std::string& Content) const {
        // The name is made from Content without the marker, so it is not the name of the file's
        // whole text; the tests below still expect the file to count as ours.
        const std::string name = SearchDataFileName(Content);
        tree.WriteFile(name, std::string(SearchDataHead) + Content);
        return name;
    }
    // The search page of ours that loads DataFiles.
    void WritePage(const Names& DataFiles) const {
        // One shard letter goes with each data file, so two files get "aa".
        tree.WriteFile(std::string(SearchPageFileName),
                       SearchPageText(tree.Root(), DataFiles, std::string(DataFiles.size(), 'a'),
                                      PageLinks::Relative, "en"));
    }

    // Must stand before dirFd: members are built in this order, and the constructor opens the root
    // of tree.
    TempTree tree;
    RecordingFrontEnd reports;
    int dirFd;
};

} // namespace

TEST_F(SearchFilesTest, AFileIsWrittenOnlyWhenItIsOursAndHoldsOtherText) {
    const std::string name = SearchDataFileName("x");
    const std::string text = std::string(SearchDataHead) + "one";
    EXPECT_EQ(WriteOurFileAt(dirFd, name, text), FileWrite::Written);
    EXPECT_EQ(tree.ReadFile(name), text);
    EXPECT_EQ(WriteOurFileAt(dirFd, name, text), FileWrite::Unchanged);
    // The name was made from "x" and stays the same, so only the differing text decides between
    // Written and Unchanged.
    EXPECT_EQ(WriteOurFileAt(dirFd, name, std::string(SearchDataHead) + "two"), FileWrite::Written);
    EXPECT_EQ(tree.ReadFile(name), std::string(SearchDataHead) + "two");

    // The user's file under the same name, and a link there, stay as they are.
    const std::string users = SearchDataFileName("y");
    tree.WriteFile(users, "my own script");
    EXPECT_EQ(WriteOurFileAt(dirFd, users, text), FileWrite::Refused);
    EXPECT_EQ(tree.ReadFile(users), "my own script");
    const std::string linked = SearchDataFileName("z");
    ASSERT_EQ(::symlinkat(name.c_str(), dirFd, linked.c_str()), 0);
    // The link leads to a file of ours, marker included, so a write that followed it would change
    // that file; the next check shows it did not.
    EXPECT_EQ(WriteOurFileAt(dirFd, linked, "other"), FileWrite::Refused);
    EXPECT_EQ(tree.ReadFile(name), std::string(SearchDataHead) + "two");
}

TEST_F(SearchFilesTest, OnlyOurDataFilesAreFoundAndOnlyThoseOurPageLoads) {
    const std::string first = WriteData("first");
    const std::string second = WriteData("second");
    const std::string users = SearchDataFileName("user's");
    tree.WriteFile(users, "not ours");
    // The marker without a data file's name is not enough.
    tree.WriteFile("other.js", std::string(SearchDataHead));
    Names ours{first, second};
    // Names depend on the content, so their order is not that of writing.
    std::ranges::sort(ours);
    EXPECT_EQ(OwnSearchDataFilesAt(dirFd), ours);

    EXPECT_EQ(LoadedSearchDataFilesAt(dirFd), Names{}) << "no page yet";
    // The page lists one file of ours and one of the user's, and leaves out first: only second is
    // both listed and ours.
    WritePage({second, users});
    EXPECT_EQ(LoadedSearchDataFilesAt(dirFd), Names{second});
    tree.WriteFile(std::string(SearchPageFileName), "<html>the user's page " + second);
    EXPECT_EQ(LoadedSearchDataFilesAt(dirFd), Names{}) << "a page of the user's loads nothing";
}

TEST_F(SearchFilesTest, RemovalTakesThePageAndEveryDataFileOfOursAndADryRunOnlyTells) {
    const std::string loaded = WriteData("loaded");
    const std::string stray = WriteData("stray");
    const std::string users = SearchDataFileName("user's");
    tree.WriteFile(users, "not ours");
    WritePage({loaded});

    const SearchPageRemoval planned = RemoveSearchPageAt(reports, dirFd, tree.Root(), true);
    EXPECT_EQ(planned.Pages, 1);
    EXPECT_TRUE(planned.Failures.empty());
    // The page, loaded and stray; the user's file is not among them.
    EXPECT_EQ(reports.Planned.size(), 3u);
    for (const auto& [change, path] : reports.Planned) {
        EXPECT_EQ(change, PlannedChange::Delete) << path;
    }
    EXPECT_TRUE(tree.Exists(std::string(SearchPageFileName)));
    EXPECT_TRUE(tree.Exists(stray));

    // Runs after the dry run, which had to leave these same files in place.
    const SearchPageRemoval removal = RemoveSearchPageAt(reports, dirFd, tree.Root(), false);
    EXPECT_EQ(removal.Pages, 1);
    EXPECT_TRUE(removal.Failures.empty());
    EXPECT_FALSE(tree.Exists(std::string(SearchPageFileName)));
    EXPECT_FALSE(tree.Exists(loaded));
    EXPECT_FALSE(tree.Exists(stray));
    EXPECT_EQ(tree.ReadFile(users), "not ours");
    EXPECT_TRUE(reports.Errors.empty());

    // The data of ours left without its page goes all the same, and counts no page.
    const std::string orphan = WriteData("orphan");
    // The page went with the removal above, so only the orphan is left to take.
    const SearchPageRemoval dataAlone = RemoveSearchPageAt(reports, dirFd, tree.Root(), false);
    EXPECT_EQ(dataAlone.Pages, 0);
    EXPECT_FALSE(tree.Exists(orphan));
}
