#include "scan/Walk.h"
#include "base/Paths.h"
#include "index/EntryTable.h"
#include "index/IndexRun.h"
#include "pagecache/PageCache.h"
#include "platform/FileSystem.h"
#include "platform/LocaleFormat.h"
#include "platform/ThreadStart.h"
#include "scan/Batch.h"
#include "scan/PageCacheSession.h"
#include "scan/PageSource.h"
#include "scan/ReadJobs.h"
#include "scan/Scopes.h"
#include "scan/WalkCursor.h"
#include "support/DirectoryChain.h"
#include "support/FileSystemFaults.h"
#include "support/IndexPage.h"
#include "support/Latch.h"
#include "support/TempTree.h"
#include "support/WalkFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using namespace sarnaby::scan;
using sarnaby::base::ParentPath;
using sarnaby::page::MaxTitleLength, sarnaby::page::PageKind, sarnaby::page::PageReadResult;
using sarnaby::pagecache::PageCache;
using sarnaby::platform::DayNumberFromTime, sarnaby::platform::Fs,
    sarnaby::platform::RestoreThreadCalls, sarnaby::platform::Threads;
using sarnaby::test::ChainPath, sarnaby::test::IndexRows, sarnaby::test::Latch,
    sarnaby::test::OpenedPaths, sarnaby::test::ReadIndexRows, sarnaby::test::TempTree,
    sarnaby::test::WalkFixture, sarnaby::test::WatchOpens;

namespace {

using Names = std::vector<std::string>;

class WalkTest : public WalkFixture {
  protected:
    // The page files that were opened for reading, by name, in order.
    static Names PagesRead() {
        Names names;
        for (const std::string& path : OpenedPaths()) {
            if (path.ends_with(".htm") && !path.ends_with("/_dir.htm")) {
                names.push_back(path.substr(path.rfind('/') + 1));
            }
        }
        return names;
    }
    // Seven directories of pages walked with one job, without the page cache: their index pages.
    std::vector<std::string> WalkSevenDirectoriesWithOneJob() {
        for (int n = 0; n < 300; ++n) {
            WritePage("d" + std::to_string(n % 7) + "/p" + std::to_string(n) + ".htm",
                      "T" + std::to_string(n * 7919 % 300));
        }
        NewRun({.Jobs = 1, .UseCache = false});
        EXPECT_FALSE(WalkTree(tree.Root()));
        std::vector<std::string> pages;
        for (int d = 0; d < 7; ++d) {
            pages.push_back(tree.ReadFile("d" + std::to_string(d) + "/_dir.htm"));
        }
        return pages;
    }
    // The directories whose pages were inspected, relative to the tree, in order.
    Names DirectoriesInspected() const {
        Names dirs;
        for (const std::string& path : frontEnd.Paths) {
            dirs.push_back(path == tree.Root() ? "" : path.substr(tree.Root().size() + 1));
        }
        return dirs;
    }
};

TEST_F(WalkTest, SubDirectoriesDescendingThenPagesAscendingIndexesInPostOrder) {
    for (const char* dir : {"alpha", "Beta", "gamma", "Beta/inner"}) {
        WritePage(std::string(dir) + "/page.htm");
    }
    for (const char* page : {"b.htm", "A.htm", "c.htm"}) {
        WritePage(page);
    }
    WatchOpens();
    EXPECT_FALSE(WalkTree(tree.Root()));

    EXPECT_EQ(DirectoriesInspected(), (Names{"gamma", "Beta/inner", "Beta", "alpha", ""}));
    const Names read = PagesRead();
    ASSERT_GE(read.size(), 3u);
    EXPECT_EQ(Names(read.end() - 3, read.end()), (Names{"A.htm", "b.htm", "c.htm"}));
    EXPECT_EQ(frontEnd.PendingMessageRuns, 5);
    EXPECT_EQ(Run().Cursor.FoundCount(), 7);
    EXPECT_EQ(Run().Cursor.DirDepth(), 0);
    EXPECT_EQ(Run().Cursor.CurrentDir(), tree.Root());
    EXPECT_EQ(ReadIndexRows(IndexOf("")).SubDirs,
              (Names{IndexOf("alpha"), IndexOf("Beta"), IndexOf("gamma")}));
    EXPECT_EQ(ReadIndexRows(IndexOf("Beta")).SubDirs, Names{IndexOf("Beta/inner")});
    EXPECT_EQ(Run().Index.Counts.New, 5);
}

TEST_F(WalkTest, EachDirectoryIsListedOnceAlsoWhenTheWalkComesBackUp) {
    for (const char* dir : {"a/x", "a/y", "b", "c"}) {
        WritePage(std::string(dir) + "/page.htm");
    }
    WatchOpens();
    WalkTree(tree.Root());
    const Names opened = OpenedPaths();
    for (const char* dir : {"", "a", "a/x", "a/y", "b", "c"}) {
        const std::string path = dir[0] ? tree.Path(dir) : tree.Root();
        EXPECT_EQ(std::count(opened.begin(), opened.end(), path), 1) << dir;
    }
}

TEST_F(WalkTest, HiddenEntriesFifosAndLinksToDirectoriesAreNotWalked) {
    WritePage("visible.htm");
    WritePage(".hidden.htm");
    WritePage(".secret/page.htm");
    WritePage("sub/page.htm");
    ASSERT_EQ(::mkfifo(tree.Path("x.htm").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("..", tree.Path("sub/loop").c_str()), 0);
    ASSERT_EQ(::symlink("/", tree.Path("rootlink").c_str()), 0);
    ASSERT_EQ(::symlink("visible.htm", tree.Path("linked.htm").c_str()), 0);

    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_EQ(DirectoriesInspected(), (Names{"sub", ""}));
    EXPECT_EQ(ReadIndexRows(IndexOf("")).Pages,
              (Names{tree.Path("linked.htm"), tree.Path("visible.htm")}));
    EXPECT_FALSE(tree.Exists(".secret/_dir.htm"));
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(WalkTest, StopInADeepDirectoryKeepsFinishedIndexesAndWritesNoOpenOne) {
    WritePage("a/page.htm");
    WritePage("b/c/d/page.htm");
    WritePage("b/c/d/e1/page.htm");
    WritePage("b/c/d/e2/page.htm");
    WritePage("top.htm");
    // Directory order: top, b, c, d, e2 (finished), e1 (stopped), then nothing more.
    frontEnd.OnPendingMessages = [this](int call) {
        if (call == 6) {
            Run().StopRun();
        }
    };
    EXPECT_TRUE(WalkTree(tree.Root()));
    EXPECT_EQ(Run().Cursor.DirDepth(), 4) << "where the walk stays";
    EXPECT_FALSE(Run().Cursor.RunActive());
    EXPECT_EQ(frontEnd.PendingMessageRuns, 6);
    EXPECT_EQ(Run().Cursor.CurrentDir(), tree.Path("b/c/d/e1"));
    EXPECT_TRUE(tree.Exists("b/c/d/e2/_dir.htm"));
    for (const char* dir : {"", "a", "b", "b/c", "b/c/d", "b/c/d/e1"}) {
        EXPECT_FALSE(tree.Exists(std::string(dir) + (dir[0] ? "/" : "") + "_dir.htm")) << dir;
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}

// A Stop taken between the pages of b lets b finish, and the walk stays there: it writes no page
// of a directory it has not finished.
TEST_F(WalkTest, AStopBetweenThePagesOfADirectoryEndsTheWalkAtTheNextDirectory) {
    WritePage("a/page.htm");
    WritePage("b/one.htm");
    WritePage("b/two.htm");
    WritePage("top.htm");
    // Directory order: top, b (stopped between its pages), a, then nothing more.
    frontEnd.OnInputTurn = [this] {
        if (Run().Cursor.CurrentDir() == tree.Path("b")) {
            Run().StopRun();
        }
    };
    EXPECT_TRUE(WalkTree(tree.Root()));
    EXPECT_FALSE(Run().Cursor.RunActive());
    EXPECT_EQ(ReadIndexRows(IndexOf("b")).Pages,
              (Names{tree.Path("b/one.htm"), tree.Path("b/two.htm")}));
    EXPECT_FALSE(tree.Exists("a/_dir.htm"));
    EXPECT_FALSE(tree.Exists("_dir.htm"));
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(WalkTest, ASubDirectoryThatCannotBeEnteredIsSkippedSilently) {
    for (const char* dir : {"a", "b", "c"}) {
        WritePage(std::string(dir) + "/page.htm");
    }
    const std::string refused = tree.Path("b");
    WatchOpens([&](const std::string& path) { return path == refused; });
    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_EQ(Run().Cursor.DirDepth(), 0);
    EXPECT_TRUE(frontEnd.Errors.empty());
    EXPECT_EQ(ReadIndexRows(IndexOf("")).SubDirs, (Names{IndexOf("a"), IndexOf("c")}));
    EXPECT_FALSE(tree.Exists("b/_dir.htm"));
}

// Replaces the sub-directory "a" with a link to SwapTarget just before the walk opens it.
std::string SwapTarget;
int SwapForLinkThenOpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    if (std::string_view(name) == "a" && (flags & O_DIRECTORY) != 0) {
        ::renameat(dirFd, "a", dirFd, "a.moved");
        ::symlinkat(SwapTarget.c_str(), dirFd, "a");
    }
    return ::openat(dirFd, name, flags, mode);
}

TEST_F(WalkTest, ASubDirectorySwappedForALinkAfterItsListingIsNotFollowed) {
    TempTree elsewhere;
    elsewhere.WriteFile("secret.htm", "<TITLE>Secret</TITLE>");
    SwapTarget = elsewhere.Root();
    WritePage("a/page.htm");
    WritePage("b/page.htm");
    Fs().OpenAt = SwapForLinkThenOpenAt;

    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_FALSE(elsewhere.Exists("_dir.htm")) << "the link was followed";
    EXPECT_TRUE(frontEnd.Errors.empty());
    EXPECT_EQ(ReadIndexRows(IndexOf("")).SubDirs, Names{IndexOf("b")});
}

// Deep enough that the walk lets go of the directories in the middle while it is at the bottom.
constexpr int DeepChain = 300;
constexpr int MiddleLevel = 150;

// The index pages in the tree below Root, not through links.
Names IndexPagesBelow(const std::string& Root) {
    Names pages;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root)) {
        if (entry.path().filename() == "_dir.htm") {
            pages.push_back(entry.path().string());
        }
    }
    return pages;
}

// While the walk is at the bottom of a deep tree, a directory in its middle is moved away, and a
// link to a tree of the same shape elsewhere, or another such directory, or nothing put in its
// place. The walk cannot go back up to what it left: it ends with a report, and writes nothing
// in what took its place.
TEST_F(WalkTest, GoingBackUpToADirectoryReplacedWhileTheWalkWasBelowItEndsTheWalk) {
    enum class Replacement { Link, OtherDirectory, Nothing };
    TempTree elsewhere;
    elsewhere.MakeDir(ChainPath(DeepChain - MiddleLevel));
    const std::string replaced = "replaced while the walk was below it";
    const struct {
        Replacement kind;
        const char* top;
        std::string reason;
    } cases[] = {
        {Replacement::Link, "link", replaced},
        {Replacement::OtherDirectory, "other", replaced},
        {Replacement::Nothing, "gone", std::strerror(ENOENT)},
    };
    for (const auto& c : cases) {
        const std::string top = tree.MakeDir(c.top);
        const std::string middle = top + "/" + ChainPath(MiddleLevel);
        const std::string moved = ParentPath(middle) + "/moved";
        const std::string stand = c.kind == Replacement::Link ? elsewhere.Root() : middle;
        WritePage(std::string(c.top) + "/" + ChainPath(DeepChain) + "/page.htm");
        WritePage(std::string(c.top) + "/page.htm");
        frontEnd.Errors.clear();
        frontEnd.OnPendingMessages = [&](int) {
            if (Run().Cursor.CurrentDir() != top + "/" + ChainPath(DeepChain)) {
                return;
            }
            ASSERT_EQ(::rename(middle.c_str(), moved.c_str()), 0);
            if (c.kind == Replacement::Link) {
                ASSERT_EQ(::symlink(elsewhere.Root().c_str(), middle.c_str()), 0);
            } else if (c.kind == Replacement::OtherDirectory) {
                std::filesystem::create_directories(middle + "/" +
                                                    ChainPath(DeepChain - MiddleLevel));
            }
        };

        EXPECT_TRUE(WalkTree(top)) << c.top;
        ASSERT_EQ(frontEnd.Errors.size(), 1u) << c.top;
        EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 59");
        EXPECT_EQ(frontEnd.Errors[0].Body, "Error: Return to " + middle + ": " + c.reason);
        EXPECT_EQ(std::filesystem::exists(stand) ? IndexPagesBelow(stand) : Names{}, Names{})
            << c.top;
        EXPECT_TRUE(
            std::filesystem::exists(moved + "/" + ChainPath(DeepChain - MiddleLevel) + "/_dir.htm"))
            << "the bottom's index page, written before the walk went up";
        EXPECT_FALSE(std::filesystem::exists(top + "/_dir.htm")) << c.top;
    }
}

// A page that cannot be read is left out with one report; every index page is still written.
TEST_F(WalkTest, AnUnreadablePageIsLeftOutWithOneReportAndTheWalkGoesOn) {
    WritePage("a/page.htm");
    WritePage("b/first.htm");
    const std::string unreadable = WritePage("b/second.htm");
    WritePage("b/third.htm");
    WritePage("top.htm");
    WatchOpens([&](const std::string& path) { return path == unreadable; });

    EXPECT_FALSE(WalkTree(tree.Root()));
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 1");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Error: Load " + unreadable + ": Permission denied");
    EXPECT_EQ(PagesRead(), (Names{"first.htm", "second.htm", "third.htm", "page.htm", "top.htm"}));
    EXPECT_EQ(ReadIndexRows(IndexOf("b")).Pages,
              (Names{tree.Path("b/first.htm"), tree.Path("b/third.htm")}));
    EXPECT_TRUE(tree.Exists("a/_dir.htm"));
    EXPECT_EQ(ReadIndexRows(IndexOf("")).SubDirs, (Names{IndexOf("a"), IndexOf("b")}));
    EXPECT_EQ(Run().Index.Counts.New, 3);
    EXPECT_EQ(Run().Cursor.DirDepth(), 0);
}

// Pages are opened by name in their directory.
int OpenAfterDeletingB(int dirFd, const char* name, int flags, mode_t mode) {
    if (std::string_view(name) == "b.htm") {
        ::unlinkat(dirFd, name, 0);
    }
    return ::openat(dirFd, name, flags, mode);
}

TEST_F(WalkTest, APageGoneWhenItIsOpenedIsPassedOverSilently) {
    WritePage("a.htm");
    WritePage("b.htm");
    WritePage("c.htm");
    Fs().OpenAt = OpenAfterDeletingB; // deleted between its look-up and its open

    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_TRUE(frontEnd.Errors.empty());
    EXPECT_EQ(ReadIndexRows(IndexOf("")).Pages, (Names{tree.Path("a.htm"), tree.Path("c.htm")}));
    EXPECT_EQ(Run().Cursor.FoundCount(), 2);
}

TEST_F(WalkTest, AUsersPageQuotingTheMarkerIsListedAndNeverDeleted) {
    const std::string quoting =
        tree.WriteFile("sub/quote.htm", "<p>Our index pages say\r\nCreated by Sarnaby\r\n");
    WritePage("page.htm");

    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_TRUE(tree.Exists("sub/quote.htm"));
    EXPECT_EQ(ReadIndexRows(IndexOf("sub")).Pages, Names{quoting});
}

TEST_F(WalkTest, AUsersIndexPageQuotingTheMarkerIsKeptAndListed) {
    const std::string own = "<p>Our index pages say\r\nCreated by Sarnaby\r\n";
    tree.WriteFile("sub/_dir.htm", own);

    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_EQ(tree.ReadFile("sub/_dir.htm"), own);
    EXPECT_TRUE(frontEnd.Errors.empty());
    EXPECT_EQ(frontEnd.KeptIndexPages, Names{IndexOf("sub")});
    EXPECT_EQ(ReadIndexRows(IndexOf("")).SubDirs, Names{IndexOf("sub")});
}

TEST_F(WalkTest, UnchangedPagesComeFromThePageCacheAndChangedOnesAreReadAgain) {
    WritePage("a.htm", "Alpha");
    const std::string changed = WritePage("b.htm", "Beta");
    WritePage("sub/c.htm", "Gamma");
    std::this_thread::sleep_for(PageCache::SettleTime * 2); // stored only once settled
    ASSERT_FALSE(WalkTree(tree.Root()));

    WatchOpens();
    ASSERT_FALSE(WalkTree(tree.Root()));
    EXPECT_EQ(PagesRead(), Names{}) << "nothing changed, nothing read";
    const std::string index = tree.ReadFile("_dir.htm");
    EXPECT_NE(index.find(">Alpha<"), std::string::npos);
    EXPECT_NE(index.find(">Beta<"), std::string::npos);

    // Same size, modification time set back: only the change time tells.
    struct stat before {};
    ASSERT_EQ(::stat(changed.c_str(), &before), 0);
    WritePage("b.htm", "Bet2");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, changed.c_str(), times, 0), 0);
    WatchOpens();
    ASSERT_FALSE(WalkTree(tree.Root()));
    EXPECT_EQ(PagesRead(), Names{"b.htm"});
    EXPECT_NE(tree.ReadFile("_dir.htm").find(">Bet2<"), std::string::npos);
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(WalkTest, ATitleFromAnEditedPageCacheIsWrittenAsText) {
    WritePage("a.htm", "Alpha");
    std::this_thread::sleep_for(PageCache::SettleTime * 2); // stored only once settled
    ASSERT_FALSE(WalkTree(tree.Root()));
    {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(tree.Path(".page-cache/pages.db").c_str(), &database), SQLITE_OK);
        const char* edit = "UPDATE pages SET title = CAST("
                           "'<img src=x onerror=alert(1)>'||char(13,10)||'<b>'||char(9,0)||'x'"
                           " AS BLOB)";
        EXPECT_EQ(sqlite3_exec(database, edit, nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_changes(database), 1);
        sqlite3_close(database);
    }
    WatchOpens();
    ASSERT_FALSE(WalkTree(tree.Root()));
    ASSERT_EQ(PagesRead(), Names{}) << "the title comes from the cache";
    const std::string index = tree.ReadFile("_dir.htm");
    // The line feed is a line break, which the classic page drops.
    EXPECT_NE(index.find(">&lt;img src=x onerror=alert(1)&gt; &lt;b&gt;  x</A>"), std::string::npos)
        << index;
    EXPECT_EQ(index.find("<img"), std::string::npos);
    EXPECT_EQ(ReadIndexRows(IndexOf("")).Pages, Names{tree.Path("a.htm")});
}

// A row edited behind the cache's back gives what the reader could: a title past the limit is
// cut to it, and kinds that are not two kinds' letters (the page's, then the classic one) have
// the page read again.
TEST_F(WalkTest, AnEditedPageCacheRowGivesNoMoreThanTheReaderWould) {
    WritePage("a.htm", "Alpha");
    std::this_thread::sleep_for(PageCache::SettleTime * 2); // stored only once settled
    ASSERT_FALSE(WalkTree(tree.Root()));
    std::string longTitle;
    for (std::size_t n = 0; n < MaxTitleLength + 50; ++n) {
        longTitle += n == MaxTitleLength ? "\xe2\x82\xac" : "\xc3\xa4"; // a euro sign past the cut
    }
    const std::string cutTitle = longTitle.substr(0, 2 * MaxTitleLength);
    const struct {
        const char* name;
        std::string title;
        std::string kind;
        Names read;
        std::string shownTitle;
        std::string shownType;
    } cases[] = {
        {"a title past the limit", longTitle, "TJ", {}, cutTitle, "JPEG"},
        {"an unknown letter", "Edited", "XT", {"a.htm"}, "Alpha", "Text"},
        {"a letter in lower case", "Edited", "Tf", {"a.htm"}, "Alpha", "Text"},
        {"one letter, as an older cache kept it", "Edited", "J", {"a.htm"}, "Alpha", "Text"},
        {"three letters", "Edited", "TJF", {"a.htm"}, "Alpha", "Text"},
        {"no letter", "Edited", "", {"a.htm"}, "Alpha", "Text"},
    };
    for (const auto& c : cases) {
        {
            sqlite3* database = nullptr;
            ASSERT_EQ(sqlite3_open(tree.Path(".page-cache/pages.db").c_str(), &database),
                      SQLITE_OK);
            sqlite3_stmt* edit = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(database, "UPDATE pages SET title = ?1, kind = ?2", -1,
                                         &edit, nullptr),
                      SQLITE_OK);
            sqlite3_bind_blob(edit, 1, c.title.data(), static_cast<int>(c.title.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(edit, 2, c.kind.data(), static_cast<int>(c.kind.size()),
                              SQLITE_STATIC);
            EXPECT_EQ(sqlite3_step(edit), SQLITE_DONE) << c.name;
            sqlite3_finalize(edit);
            EXPECT_EQ(sqlite3_changes(database), 1) << c.name;
            sqlite3_close(database);
        }
        WatchOpens();
        ASSERT_FALSE(WalkTree(tree.Root())) << c.name;
        EXPECT_EQ(PagesRead(), c.read) << c.name;
        const std::string index = tree.ReadFile("_dir.htm");
        EXPECT_NE(index.find(">" + c.shownTitle + "</A>"), std::string::npos) << c.name;
        EXPECT_NE(index.find("alt=\"" + c.shownType + "\""), std::string::npos) << c.name;
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(WalkTest, FourJobsGiveWhatOneJobGives) {
    const std::vector<std::string> oneJob = WalkSevenDirectoriesWithOneJob();
    Run().Reading.Jobs = 4;
    ASSERT_FALSE(WalkTree(tree.Root()));
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(tree.ReadFile("d" + std::to_string(d) + "/_dir.htm"), oneJob[d]) << d;
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}

namespace {

int ThreadStarts = 0; // asked for since the test began; starts come from the walk's thread
bool (*RefuseStart)(int Start) = nullptr;

std::thread RefusingStart(std::function<void()> Body) {
    if (RefuseStart(ThreadStarts++)) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "thread start refused");
    }
    return std::thread(std::move(Body));
}

} // namespace

// At its process limit (a container's pids limit) the system refuses new threads: the walk's
// own thread then reads what the workers would have, and the pages come out as with one job.
TEST_F(WalkTest, WorkersThatCannotStartLeaveTheirPagesToTheWalksThread) {
    const std::vector<std::string> oneJob = WalkSevenDirectoriesWithOneJob();
    const struct {
        const char* name;
        bool (*refuse)(int);
    } cases[] = {
        {"every start refused", [](int) { return true; }},
        {"all but the first refused", [](int start) { return start > 0; }},
    };
    for (const auto& c : cases) {
        for (int d = 0; d < 7; ++d) {
            std::filesystem::remove(IndexOf("d" + std::to_string(d)));
        }
        ThreadStarts = 0;
        RefuseStart = c.refuse;
        Threads().Start = RefusingStart;
        Run().Reading.Jobs = 256; // more workers than any walk before asked for
        EXPECT_FALSE(WalkTree(tree.Root())) << c.name;
        RestoreThreadCalls();
        for (int d = 0; d < 7; ++d) {
            EXPECT_EQ(tree.ReadFile("d" + std::to_string(d) + "/_dir.htm"), oneJob[d])
                << c.name << ' ' << d;
        }
        EXPECT_TRUE(frontEnd.Errors.empty()) << c.name;
    }
}

// A read that throws (no memory for its buffer, say) fails its page with the reason, whether a
// worker or the walk's thread read it: no page is lost, and no worker ends the program.
TEST_F(WalkTest, AReadThatThrowsFailsItsPageWithTheReason) {
    std::vector<std::string> names;
    for (int n = 10; n < 90; ++n) {
        names.push_back("p" + std::to_string(n) + ".htm");
        WritePage("big/" + names.back());
    }
    const int dirFd = ::open(tree.Path("big").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    Run().Reading.Jobs = 4;
    Fs().OpenAt = [](int atFd, const char* path, int flags, mode_t mode) {
        if (std::string_view(path).starts_with("p3")) {
            throw std::runtime_error("no buffer for the read");
        }
        return ::openat(atFd, path, flags, mode);
    };
    {
        DirectoryPages pages(Run().Reading, tree.Path("big"), dirFd, names);
        for (const std::string& name : names) {
            const ListedPage page = pages.Next();
            if (name.starts_with("p3")) {
                EXPECT_EQ(page.Result, PageReadResult::Failed) << name;
                EXPECT_EQ(page.Reason, "no buffer for the read") << name;
            } else {
                EXPECT_EQ(page.Result, PageReadResult::Read) << name;
            }
        }
    }
    ::close(dirFd);
    Run().Reading.Jobs = 1;
}

namespace {

std::atomic<int> PageOpens{0};
std::string_view CountedPagePrefix; // counted are the pages whose name begins so
Latch* CountedPageOpened = nullptr; // when set, counted down by each of them

int CountingOpenAt(int dirFd, const char* path, int flags, mode_t mode) {
    const std::string_view name(path);
    if (name.ends_with(".htm") && name.starts_with(CountedPagePrefix)) {
        ++PageOpens;
        if (CountedPageOpened) {
            CountedPageOpened->CountDown();
        }
    }
    return ::openat(dirFd, path, flags, mode);
}

// The page opens once the workers have settled: none for a tenth of a second.
int SettledPageOpens() {
    int before = -1;
    while (before != PageOpens) {
        before = PageOpens;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return before;
}

} // namespace

// Workers read a big directory's pages ahead of the walk only a bounded window ahead of it,
// whatever it holds, so what waits for the walk stays small.
TEST_F(WalkTest, PagesAreReadAheadOfTheWalkOnlyWithinABoundedWindow) {
    constexpr int Pages = 3000;
    std::vector<std::string> names;
    for (int n = 0; n < Pages; ++n) {
        names.push_back("p" + std::to_string(10000 + n) + ".htm");
        WritePage("big/" + names.back());
    }
    const int dirFd = ::open(tree.Path("big").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    Run().Reading.Jobs = 2;
    PageOpens = 0;
    Fs().OpenAt = CountingOpenAt;
    {
        DirectoryPages pages(Run().Reading, tree.Path("big"), dirFd, names);
        const int aheadAtStart = SettledPageOpens();
        EXPECT_GT(aheadAtStart, 1) << "workers read ahead";
        EXPECT_LE(aheadAtStart, 1025);
        for (int n = 0; n < 500; ++n) {
            EXPECT_EQ(pages.Next().Result, PageReadResult::Read);
        }
        EXPECT_LE(SettledPageOpens(), 500 + 1025);
        EXPECT_LT(SettledPageOpens(), Pages);
    }
    Run().Reading.Jobs = 1;
    ::close(dirFd);
}

namespace {

// Opens of pages whose name begins with 's' wait at a gate (a latch of 1) until the test opens
// it; each tells that a worker waits there. Should the test never open it, they go on after ten
// seconds and say so, so that the test fails instead of hanging.
struct SlowGate {
    Latch Waiting{1};
    Latch Gate{1};
    std::atomic<bool> GaveUp{false};
};
SlowGate* Slow = nullptr;

int GatedOpenAt(int dirFd, const char* path, int flags, mode_t mode) {
    if (path[0] == 's') {
        Slow->Waiting.CountDown();
        if (!Slow->Gate.WaitFor(std::chrono::seconds(10))) {
            Slow->GaveUp = true;
        }
    }
    return ::openat(dirFd, path, flags, mode);
}

} // namespace

// A directory whose pages the walk has taken is let go at once, also while the one worker is
// busy with another directory: the help it asked for, still queued, then reads nothing.
TEST_F(WalkTest, ADirectoryIsLetGoWithoutWaitingForAWorkerBusyElsewhere) {
    Names slowNames;
    Names quickNames;
    for (int n = 10; n < 26; ++n) {
        slowNames.push_back("s" + std::to_string(n) + ".htm");
        quickNames.push_back("q" + std::to_string(n) + ".htm");
        WritePage("slow/" + slowNames.back());
        WritePage("quick/" + quickNames.back());
    }
    const int slowFd = ::open(tree.Path("slow").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int quickFd = ::open(tree.Path("quick").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(slowFd, 0);
    ASSERT_GE(quickFd, 0);
    Run().Reading.Jobs = 2; // one worker
    SlowGate gate;
    Slow = &gate;
    Fs().OpenAt = GatedOpenAt;
    {
        DirectoryPages slow(Run().Reading, tree.Path("slow"), slowFd, slowNames);
        ASSERT_TRUE(gate.Waiting.WaitFor());
        {
            DirectoryPages quick(Run().Reading, tree.Path("quick"), quickFd, quickNames);
            for (std::size_t n = 0; n < quickNames.size(); ++n) {
                EXPECT_EQ(quick.Next().Result, PageReadResult::Read);
            }
        }
        gate.Gate.CountDown();
        for (std::size_t n = 0; n < slowNames.size(); ++n) {
            EXPECT_EQ(slow.Next().Result, PageReadResult::Read);
        }
    }
    EXPECT_FALSE(gate.GaveUp) << "the walk waited for the worker busy with the other directory";
    Run().Reading.Jobs = 1;
    ::close(slowFd);
    ::close(quickFd);
}

// Deep down, where the walk lets a directory go while it is far below it, the directory's pages
// are read only through a descriptor held for them: here reads held up until the walk is at the
// bottom still read every page, from that directory.
TEST_F(WalkTest, PagesOfADirectoryDeepDownAreReadFromItWhateverTheWalkLetGoBelow) {
    Names names;
    for (int n = 10; n < 30; ++n) {
        names.push_back(tree.Path(ChainPath(MiddleLevel) + "/s" + std::to_string(n) + ".htm"));
        WritePage(names.back().substr(tree.Root().size() + 1));
    }
    WritePage(ChainPath(DeepChain) + "/page.htm");
    Run().Reading.Jobs = 2;
    SlowGate gate;
    Slow = &gate;
    Fs().OpenAt = GatedOpenAt;
    frontEnd.OnPendingMessages = [&](int) {
        if (Run().Cursor.CurrentDir() == tree.Path(ChainPath(DeepChain))) {
            gate.Gate.CountDown();
        }
    };
    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_TRUE(frontEnd.Errors.empty());
    EXPECT_EQ(ReadIndexRows(IndexOf(ChainPath(MiddleLevel))).Pages, names);
    Run().Reading.Jobs = 1;
}

// The walk enters "b" before "a". While it is in "b", a worker already reads the pages of "a",
// listed ahead of the walk, instead of waiting until the walk gets there.
TEST_F(WalkTest, TheNextSiblingsPagesAreReadWhileTheWalkIsInTheOneBefore) {
    for (int n = 0; n < 10; ++n) {
        WritePage("a/ap" + std::to_string(n) + ".htm");
        WritePage("b/bp" + std::to_string(n) + ".htm");
    }
    Run().Reading.Jobs = 2;
    CountedPagePrefix = "ap"; // the pages of "a"
    Latch aPageOpened(1);
    CountedPageOpened = &aPageOpened;
    Fs().OpenAt = CountingOpenAt;
    bool readAhead = false;
    frontEnd.OnPendingMessages = [&](int) {
        if (Run().Cursor.CurrentDir() == tree.Path("b")) {
            readAhead = aPageOpened.WaitFor(std::chrono::seconds(5));
        }
    };
    EXPECT_FALSE(WalkTree(tree.Root()));
    CountedPagePrefix = {};
    CountedPageOpened = nullptr;
    EXPECT_TRUE(readAhead);
    EXPECT_TRUE(frontEnd.Errors.empty());
    EXPECT_EQ(ReadIndexRows(IndexOf("a")).Pages.size(), 10u);
    Run().Reading.Jobs = 1;
}

TEST_F(WalkTest, APageGoneSinceTheDirectoryWasListedIsPassedOverSilently) {
    WritePage("a.htm");
    const std::string deleted = WritePage("b.htm");
    WritePage("c.htm");
    const std::string target = tree.WriteFile("target.txt", "<HTML><TITLE>T</TITLE>");
    ASSERT_EQ(::symlink("target.txt", tree.Path("d.htm").c_str()), 0);
    WritePage("sub/page.htm");
    // While the sub-directory is walked, the top directory's listing is already held.
    frontEnd.OnPendingMessages = [&](int call) {
        if (call == 2) {
            ASSERT_EQ(::unlink(deleted.c_str()), 0);
            ASSERT_EQ(::unlink(target.c_str()), 0);
        }
    };
    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_TRUE(frontEnd.Errors.empty());
    EXPECT_TRUE(Run().Cursor.RunActive());
    EXPECT_EQ(ReadIndexRows(IndexOf("")).Pages, (Names{tree.Path("a.htm"), tree.Path("c.htm")}));
    EXPECT_EQ(Run().Cursor.FoundCount(), 3);
}

// Opening the directory "deep" throws, as a failure nobody reports would.
int ThrowingOnDeepOpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    if (std::string_view(name) == "deep" && (flags & O_DIRECTORY) != 0) {
        throw std::runtime_error("no memory for the listing");
    }
    return ::openat(dirFd, name, flags, mode);
}

// A failure inside a sub-directory's walk ends that directory with a report naming it; the walk
// goes back up to the parent, whose index page lists its own pages, and goes on.
TEST_F(WalkTest, AFailureInsideASubDirectoryIsReportedAndTheParentGoesOnInItself) {
    WritePage("top.htm", "Top");
    WritePage("a/page.htm", "In a");
    WritePage("a/deep/page.htm", "Deep");
    WritePage("b/page.htm", "In b");
    WritePage("0/page.htm", "In 0"); // walked after a
    Fs().OpenAt = ThrowingOnDeepOpenAt;

    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_EQ(Run().Cursor.CurrentDir(), tree.Root());
    EXPECT_EQ(Run().Cursor.DirDepth(), 0);
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 60");
    EXPECT_EQ(frontEnd.Errors[0].Body,
              "Error: Walk " + tree.Path("a") + ": no memory for the listing");
    const IndexRows top = ReadIndexRows(IndexOf(""));
    EXPECT_EQ(top.Pages, Names{tree.Path("top.htm")});
    EXPECT_EQ(top.SubDirs, (Names{IndexOf("0"), IndexOf("b")}));
    EXPECT_TRUE(tree.Exists("0/_dir.htm"));
    EXPECT_FALSE(tree.Exists("a/_dir.htm")) << "the directory that failed has no index page";
}

TEST_F(WalkTest, AnIndexPageThatCannotBeWrittenEndsTheWalkAfterGoingBackUp) {
    WritePage("a/page.htm");
    WritePage("b/page.htm");
    WritePage("top.htm");
    // The index page is written by name in its directory, told here by its inode.
    static struct stat refusedDir {};
    ASSERT_EQ(::stat(tree.Path("b").c_str(), &refusedDir), 0);
    Fs().RenameAt = [](int fromFd, const char* from, int toFd, const char* to) {
        struct stat dir {};
        if (::fstat(toFd, &dir) == 0 && dir.st_ino == refusedDir.st_ino &&
            std::string_view(to) == "_dir.htm") {
            errno = EACCES;
            return -1;
        }
        return ::renameat(fromFd, from, toFd, to);
    };
    EXPECT_TRUE(WalkTree(tree.Root()));
    ASSERT_EQ(frontEnd.Errors.size(), 1u); // returned by the writer, reported by the walk once
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 21");
    EXPECT_EQ(frontEnd.Errors[0].Body,
              "Error: Create index " + tree.Path("b/_dir.htm") + ": Permission denied");
    EXPECT_EQ(Run().Cursor.CurrentDir(), tree.Root());
    EXPECT_FALSE(tree.Exists("a/_dir.htm"));
    EXPECT_FALSE(tree.Exists("_dir.htm"));
}

TEST_F(WalkTest, BigDirectoriesAreListedWholeAndTheWalkGoesOn) {
    WritePage("a/page.htm");
    WritePage("z/page.htm");
    for (int n = 0; n < 1001; ++n) {
        WritePage("big/p" + std::to_string(10000 + n) + ".htm");
    }
    WritePage("subs/page.htm");
    for (int n = 0; n < 1005; ++n) {
        WritePage("subs/d" + std::to_string(10000 + n) + "/page.htm");
    }
    WritePage("top.htm");

    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_TRUE(frontEnd.Errors.empty());
    EXPECT_EQ(ReadIndexRows(IndexOf("big")).Pages.size(), 1001u);
    EXPECT_EQ(ReadIndexRows(IndexOf("subs")).SubDirs.size(), 1005u);
    EXPECT_EQ(ReadIndexRows(IndexOf("subs/d10000")).Ups, Names{IndexOf("subs")});
    EXPECT_TRUE(tree.Exists("a/_dir.htm")) << "the walk goes on past the big directories";
    const IndexRows top = ReadIndexRows(IndexOf(""));
    EXPECT_EQ(top.SubDirs, (Names{IndexOf("a"), IndexOf("big"), IndexOf("subs"), IndexOf("z")}));
    EXPECT_EQ(top.Pages, Names{tree.Path("top.htm")});
    EXPECT_EQ(Run().Cursor.FoundCount(), 1001 + 1005 + 4);
}

TEST_F(WalkTest, DepthDecidesWhichDirectoriesWithoutPagesGetAnIndex) {
    WritePage("empty/deep/page.htm");
    tree.MakeDir("bare");
    tree.WriteFile("bare/_dir.htm", "<HTML>\r\n<! Date: 1.1.2020Created by Sarnaby>\r\n");

    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_FALSE(tree.Exists("empty/_dir.htm"));
    EXPECT_FALSE(tree.Exists("bare/_dir.htm"));
    EXPECT_EQ(Run().Index.Counts.Deleted, 1);
    const IndexRows top = ReadIndexRows(IndexOf(""));
    EXPECT_EQ(top.SubDirs, Names{IndexOf("empty/deep")});
    EXPECT_TRUE(top.Pages.empty());
    EXPECT_EQ(ReadIndexRows(IndexOf("empty/deep")).Ups, Names{IndexOf("")});
    EXPECT_EQ(Run().Cursor.FoundCount(), 2) << "the old index page counts as found";
}

namespace {

// Index pages replaced by the atomic write since the last reset, by directory inode, whether
// written by name in their directory or by path.
std::vector<ino_t> ReplacedIndexDirs;

int RecordingRenameAt(int fromFd, const char* from, int toFd, const char* to) {
    struct stat dir {};
    if (std::string_view(to) == "_dir.htm" && ::fstat(toFd, &dir) == 0) {
        ReplacedIndexDirs.push_back(dir.st_ino);
    }
    return ::renameat(fromFd, from, toFd, to);
}

int RecordingRename(const char* from, const char* to) {
    struct stat dir {};
    const std::string target = to;
    if (target.ends_with("/_dir.htm") &&
        ::stat(target.substr(0, target.rfind('/')).c_str(), &dir) == 0) {
        ReplacedIndexDirs.push_back(dir.st_ino);
    }
    return ::rename(from, to);
}

void RecordIndexReplacements() {
    ReplacedIndexDirs.clear();
    Fs().RenameAt = RecordingRenameAt;
    Fs().Rename = RecordingRename;
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

} // namespace

// A child page is written once, with the up row of the page expected to list it; a wrong
// expectation (a parent whose only page turns out to be a copy of an index page) is put right.
TEST_F(WalkTest, EachIndexPageIsWrittenOnceWithItsUpRow) {
    WritePage("a/page.htm");
    WritePage("a/bare/deep/page.htm");
    WritePage("copied/sub/page.htm");
    tree.WriteFile("copied/copy.htm", "<HTML>\r\n<! Date: 1.1.2020Created by Sarnaby>\r\n");
    WritePage("top.htm");
    RecordIndexReplacements();

    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_TRUE(frontEnd.Errors.empty());
    EXPECT_EQ(ReadIndexRows(IndexOf("a/bare/deep")).Ups, Names{IndexOf("a")});
    EXPECT_EQ(ReadIndexRows(IndexOf("a")).Ups, Names{IndexOf("")});
    EXPECT_EQ(ReadIndexRows(IndexOf("copied/sub")).Ups, Names{IndexOf("")});
    EXPECT_FALSE(tree.Exists("copied/_dir.htm"));
    std::vector<ino_t> writtenOnce = {InodeOf(tree.Path("a/bare/deep")), InodeOf(tree.Path("a")),
                                      InodeOf(tree.Root())};
    for (ino_t dir : writtenOnce) {
        EXPECT_EQ(std::count(ReplacedIndexDirs.begin(), ReplacedIndexDirs.end(), dir), 1);
    }
    // The row of a sub-directory shows its page's size without the up row, as it always has.
    const std::string child = tree.ReadFile("a/_dir.htm");
    const std::size_t upRowStart = child.find("alt=\"Up\"");
    ASSERT_NE(upRowStart, std::string::npos);
    const std::size_t upRowLine = child.rfind("\r\n", upRowStart) + 2;
    const std::size_t upRowLength = child.find("\r\n", upRowStart) + 2 - upRowLine;
    const std::string sizeCell =
        "<TD>_dir.htm</TD><TD>" + std::to_string(child.size() - upRowLength) + "</TD>";
    EXPECT_NE(tree.ReadFile("_dir.htm").find(sizeCell), std::string::npos) << sizeCell;
}

// An index page that would come out as it is is not written again nor counted, so an unchanged
// tree writes nothing; a changed page rewrites its own directory's index page and leaves the
// others.
TEST_F(WalkTest, ASecondRunWritesOnlyTheIndexPagesThatChange) {
    const Names dirs = {"", "a", "a/b", "c"};
    for (const std::string& dir : dirs) {
        WritePage(dir + (dir.empty() ? "" : "/") + "page.htm", "Old title");
    }
    EXPECT_FALSE(WalkTree(tree.Root()));
    std::map<std::string, std::string> before;
    for (const std::string& dir : dirs) {
        before[dir] = tree.ReadFile(IndexOf(dir).substr(tree.Root().size() + 1));
    }
    RecordIndexReplacements();
    NewRun();
    EXPECT_FALSE(WalkTree(tree.Root()));
    EXPECT_TRUE(ReplacedIndexDirs.empty());
    EXPECT_EQ(Run().Index.Counts.New + Run().Index.Counts.Changed, 0);
    for (const std::string& dir : dirs) {
        EXPECT_EQ(tree.ReadFile(IndexOf(dir).substr(tree.Root().size() + 1)), before[dir]) << dir;
    }

    WritePage("a/b/page.htm", "New title");
    NewRun();
    EXPECT_FALSE(WalkTree(tree.Root()));
    ASSERT_FALSE(ReplacedIndexDirs.empty());
    EXPECT_EQ(Run().Index.Counts.Changed, static_cast<int>(ReplacedIndexDirs.size()));
    EXPECT_EQ(ReplacedIndexDirs.front(), InodeOf(tree.Path("a/b")));
    EXPECT_EQ(
        std::count(ReplacedIndexDirs.begin(), ReplacedIndexDirs.end(), InodeOf(tree.Path("c"))), 0);
    EXPECT_NE(tree.ReadFile("a/b/_dir.htm").find(">New title<"), std::string::npos);
    EXPECT_EQ(ReadIndexRows(IndexOf("a/b")).Ups, Names{IndexOf("a")});
}

TEST_F(WalkTest, CacheWalkCollectsEveryPageWithItsSizeAndDateAndWritesNoIndex) {
    const std::string first = WritePage("cache/a.htm", "First");
    tree.WriteFile("cache/sub/b.htm", "<HTML><FORM>");
    const std::string oldIndex = "<HTML>\r\n<! Date: 1.1.2020Created by Sarnaby>\r\n";
    tree.WriteFile("cache/sub/_dir.htm", oldIndex);
    const time_t oddSecond = 1700000001;
    const timespec times[2] = {{oddSecond, 0}, {oddSecond, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, first.c_str(), times, 0), 0);

    ASSERT_TRUE(EnterTopDir(Run(), tree.Path("cache")));
    EXPECT_FALSE(WalkCacheFolder(Run()));
    ASSERT_EQ(Run().Index.Entries.Count(), 2);
    EXPECT_EQ(Run().Index.Entries.At(1).FilePath, tree.Path("cache/sub/b.htm"));
    EXPECT_EQ(Run().Index.Entries.At(1).Kind, PageKind::Form);
    EXPECT_EQ(Run().Index.Entries.At(1).Size, 12);
    EXPECT_EQ(Run().Index.Entries.At(2).Title, "First");
    EXPECT_EQ(Run().Index.Entries.At(2).Size,
              static_cast<int64_t>(tree.ReadFile("cache/a.htm").size()));
    EXPECT_EQ(Run().Index.Entries.At(2).Date, DayNumberFromTime(oddSecond));
    EXPECT_FALSE(tree.Exists("cache/_dir.htm"));
    EXPECT_EQ(tree.ReadFile("cache/sub/_dir.htm"), oldIndex);
    EXPECT_EQ(Run().Cursor.FoundCount(), 3);
    EXPECT_EQ(Run().Index.Counts.New + Run().Index.Counts.Changed, 0);
}

} // namespace
