#include "scan/PageCacheSession.h"

#include "page/PageReader.h"
#include "pagecache/PageCache.h"
#include "platform/ThreadStart.h"
#include "settings/Settings.h"
#include "support/ScopedEnv.h"
#include "support/TempRegistry.h"
#include "support/TempTree.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace sarnaby::scan;
using sarnaby::page::PageReaderVersion, sarnaby::page::PageRecord;
using sarnaby::pagecache::PageCache, sarnaby::pagecache::PageKey, sarnaby::pagecache::StoredPage;
using sarnaby::platform::RestoreThreadCalls, sarnaby::platform::Threads;
using sarnaby::settings::SetPageCacheChoice;
using sarnaby::test::ScopedEnv, sarnaby::test::TempRegistry, sarnaby::test::TempTree,
    sarnaby::test::WalkFixture;

namespace {

using Names = std::vector<std::string>;

class PageCacheSessionTest : public ::testing::Test {
  protected:
    void TearDown() override { SetPageCacheChoice(1); }

    // Stores one old enough page for each directory, as a walk of it would have.
    void StorePagesOf(const Names& Dirs) {
        PageCache cache(CacheDir(), PageReaderVersion);
        std::uint64_t inode = 1;
        for (const std::string& dir : Dirs) {
            PageRecord record;
            record.Title = "In " + dir;
            cache.Store(
                dir, "page.htm",
                {PageKey{7, inode, 10, 1'600'000'000'000'000'000, 1'600'000'000'000'000'000},
                 record, false});
            ++inode;
        }
        cache.Flush();
        ASSERT_TRUE(cache.Usable()) << cache.FailureReason();
    }

    Names StoredDirectories() {
        PageCache cache(CacheDir(), PageReaderVersion);
        Names dirs = cache.StoredDirectories();
        std::sort(dirs.begin(), dirs.end());
        return dirs;
    }

    std::string CacheDir() const { return tree.Path("cache"); }

    TempTree tree;
    TempRegistry registry;
    ScopedEnv cacheDir{"SARNABY_CACHE_DIR", tree.Path("cache").c_str()};
};

class PageCacheWalkTest : public WalkFixture {};

std::thread RefusedStart(std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            "thread start refused");
}

} // namespace

// The rows a walk stores are written beside it, by a thread of their own, or by the walk's
// own connection when that thread cannot start: either way every row is kept by Close, and
// a walk that reads them again finds them.
TEST_F(PageCacheSessionTest, EveryStoredRowIsKeptWhetherOrNotItsWriterCouldStart) {
    const int count = 3 * static_cast<int>(PageCache::WritesPerTransaction) + 7;
    const auto key = [](int n) {
        return PageKey{7, static_cast<std::uint64_t>(n + 1), 10, 1'600'000'000'000'000'000,
                       1'600'000'000'000'000'000};
    };
    for (const bool refused : {false, true}) {
        PageCache::DeleteDatabase(CacheDir());
        if (refused) {
            Threads().Start = RefusedStart;
        }
        PageCacheSession session;
        session.Open();
        for (int n = 0; n < count; ++n) {
            PageRecord record;
            record.Title = "Page " + std::to_string(n);
            session.Store("/srv", "p" + std::to_string(n) + ".htm", {key(n), record, false});
        }
        session.Close();
        RestoreThreadCalls();
        EXPECT_EQ(session.Failure(), "");
        PageCache cache(CacheDir(), PageReaderVersion);
        for (int n = 0; n < count; ++n) {
            const std::optional<StoredPage> stored = cache.Lookup(key(n));
            ASSERT_TRUE(stored) << n << (refused ? ", the walk's connection" : ", its thread");
            EXPECT_EQ(stored->Record.Title, "Page " + std::to_string(n));
        }
    }
}

// --no-cache and the PageCache setting each turn the cache off: a walk then neither opens nor
// creates it, and that is no failure.
TEST_F(PageCacheWalkTest, ACacheTurnedOffIsNeitherOpenedNorCreated) {
    const struct {
        const char* name;
        bool wanted;
        int32_t setting;
        bool opened;
    } cases[] = {
        {"wanted and set", true, 1, true},
        {"not wanted", false, 1, false},
        {"set off", true, 0, false},
    };
    WritePage("a.htm");
    for (const auto& c : cases) {
        SetPageCacheChoice(c.setting);
        NewRun({.Jobs = 1, .UseCache = c.wanted});
        EXPECT_FALSE(WalkTree(tree.Root())) << c.name;
        EXPECT_EQ(tree.Exists(".page-cache"), c.opened) << c.name;
        EXPECT_EQ(Run().Reading.CacheSession.Failure(), "") << c.name;
        std::filesystem::remove_all(tree.Path(".page-cache"));
    }
    SetPageCacheChoice(1);
}

// A walk inside a walk leaves the cache to the outer one: it stays open until the outer scope
// ends.
TEST_F(PageCacheSessionTest, AnInnerScopeLeavesTheCacheToTheOuterOne) {
    PageCacheSession session;
    {
        const OpenPageCacheScope outer(session);
        PageCache* const cache = session.Cache();
        ASSERT_NE(cache, nullptr);
        {
            const OpenPageCacheScope inner(session);
            EXPECT_EQ(session.Cache(), cache);
        }
        EXPECT_EQ(session.Cache(), cache) << "still open for the outer walk";
    }
    EXPECT_EQ(session.Cache(), nullptr);
}

// At a run's end, only the rows of directories that are gone go: not those the run walked,
// not those that are there but were not walked.
TEST_F(PageCacheSessionTest, OnlyDirectoriesThatAreGoneLoseTheirRows) {
    const std::string walked = tree.MakeDir("walked");
    const std::string present = tree.MakeDir("present");
    const std::string removed = tree.Path("removed");
    const std::string nowAFile = tree.WriteFile("now-a-file", "");
    const std::string belowAFile = nowAFile + "/below";
    StorePagesOf({walked, present, removed, nowAFile, belowAFile});

    PageCacheSession session;
    session.NoteWalked(walked);
    session.DropMissingDirectories();
    EXPECT_EQ(session.Cache(), nullptr) << "opened for the look and closed again";
    EXPECT_EQ(session.Failure(), "");
    EXPECT_EQ(StoredDirectories(), (Names{present, walked}));
}

// A run that walked nothing with the cache does not open it at its end.
TEST_F(PageCacheSessionTest, ARunThatWalkedNothingLeavesTheCacheAlone) {
    StorePagesOf({tree.Path("removed")});
    PageCacheSession session;
    session.DropMissingDirectories();
    EXPECT_EQ(StoredDirectories(), Names{tree.Path("removed")});
}

// A cache that cannot be used fails no walk: the session says why, the first reason given.
TEST_F(PageCacheSessionTest, ACacheThatCannotBeUsedGivesItsReason) {
    tree.WriteFile("cache", "a file where the cache directory should be");
    PageCacheSession session;
    session.Open();
    session.Close();
    const std::string reason = session.Failure();
    EXPECT_NE(reason, "");
    session.Open();
    session.Close();
    EXPECT_EQ(session.Failure(), reason);
}
