#include "scan/PageSource.h"

#include "base/Mutex.h"
#include "pagecache/PageCache.h"
#include "platform/FileSystem.h"
#include "platform/ThreadStart.h"
#include "scan/PageReading.h"
#include "support/FileSystemFaults.h"
#include "support/Latch.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace sarnaby::scan;
using sarnaby::base::Mutex, sarnaby::base::MutexLock;
using sarnaby::page::PageKind, sarnaby::page::PageReadResult, sarnaby::page::PageText,
    sarnaby::page::PageWordCounts, sarnaby::page::WithText;
using sarnaby::pagecache::PageCache;
using sarnaby::platform::Fs, sarnaby::platform::RestoreFileSystemCalls, sarnaby::platform::Threads;
using sarnaby::test::Latch, sarnaby::test::ScopedEnv, sarnaby::test::TempTree;

namespace {

using Names = std::vector<std::string>;

// What the walk sees of one page.
struct SeenPage {
    std::string Name;
    PageReadResult Result;
    bool Found;
    off_t Size;
    std::string Title;
    PageKind Kind;
    bool Generated;
    std::string Reason;

    bool operator==(const SeenPage&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const SeenPage& Page) {
    return Out << Page.Name << " result " << static_cast<int>(Page.Result) << " found "
               << Page.Found << " size " << Page.Size << " title '" << Page.Title << "' kind "
               << static_cast<int>(Page.Kind) << " generated " << Page.Generated << " reason '"
               << Page.Reason << "'";
}

SeenPage Seen(const std::string& Name, const ListedPage& Page) {
    return {Name,           Page.Result, Page.Found, Page.Size, Page.Record.Title, Page.Record.Kind,
            Page.Generated, Page.Reason};
}

std::thread::id TestThread;
std::atomic<int> ReadsOnWorkers{0};

// Every read waits a few hundred microseconds, as from a disk, drawn from a fixed seed.
Mutex DelayMutex;
std::mt19937 DelayRandom GUARDED_BY(DelayMutex);

ssize_t DelayedRead(int Fd, void* Buffer, size_t Size) {
    std::chrono::microseconds delay{};
    {
        const MutexLock lock(DelayMutex);
        delay = std::chrono::microseconds(100 + DelayRandom() % 400);
    }
    if (std::this_thread::get_id() != TestThread) {
        ++ReadsOnWorkers;
    }
    std::this_thread::sleep_for(delay);
    return ::read(Fd, Buffer, Size);
}

// Pages named "locked…" cannot be opened, and opening one named "throw…" throws.
int FaultyOpenAt(int DirFd, const char* Path, int Flags, mode_t Mode) {
    const std::string_view name(Path);
    if (name.starts_with("locked")) {
        errno = EACCES;
        return -1;
    }
    if (name.starts_with("throw")) {
        throw std::runtime_error("no buffer for the read");
    }
    return ::openat(DirFd, Path, Flags, Mode);
}

// Every other thread start is refused, as near a process limit. Starts come from the test's
// thread.
int StartsAsked = 0;

std::thread EveryOtherStart(std::function<void()> Body) {
    if (StartsAsked++ % 2 == 1) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "thread start refused");
    }
    return std::thread(std::move(Body));
}

class PageSourceTest : public ::testing::Test {
  protected:
    PageSourceTest() { TestThread = std::this_thread::get_id(); }
    ~PageSourceTest() override {
        for (const int fd : dirFds) {
            ::close(fd);
        }
    }

    // A directory of the tree, open.
    int OpenDir(const std::string& Relative) {
        tree.MakeDir(Relative);
        dirFds.push_back(::open(tree.Path(Relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        EXPECT_GE(dirFds.back(), 0) << Relative;
        return dirFds.back();
    }

    TempTree tree;
    std::vector<int> dirFds;
};

// A page of each kind, an index page of ours, big pages read in several chunks, pages that
// cannot be opened or whose read throws, and names whose file is gone.
std::string NumberedPage(int Dir, int N) {
    const std::string title =
        "<TITLE>Page " + std::to_string(Dir) + "." + std::to_string(N) + "</TITLE>";
    switch (N % 6) {
    case 0:
        return "<HTML>" + title + "<FORM ACTION=x></FORM>";
    case 1:
        return "<HTML>" + title + "\n<IMG SRC=\"a.jpg\">\n";
    case 2:
        return "<HTML>" + title + "\n<IMG SRC=\"a.gif\">\n";
    case 3:
        return "<HTML>" + title + "\n<IMG SRC=\"a.png\">\n";
    default:
        return "<HTML>" + title + std::string(static_cast<std::size_t>(N) * 4000, '\n') + "text";
    }
}

struct TreeDir {
    std::string Path;
    int Fd;
    Names Pages;
};

std::vector<TreeDir> MakeTree(TempTree& Tree,
                              const std::function<int(const std::string&)>& OpenDir) {
    constexpr int Dirs = 36;
    std::vector<TreeDir> dirs;
    for (int d = 0; d < Dirs; ++d) {
        const std::string relative = "d" + std::to_string(d) + "/sub";
        TreeDir dir{Tree.Path(relative), 0, {}};
        Tree.WriteFile(relative + "/_dir.htm",
                       "<HTML>\r\n<! Date: 1.1.2020Created by Sarnaby>\r\n<TITLE>Index</TITLE>");
        dir.Pages.push_back("_dir.htm");
        for (int n = 0; n < 8 + d % 7; ++n) {
            dir.Pages.push_back("p" + std::to_string(n) + ".htm");
            Tree.WriteFile(relative + "/" + dir.Pages.back(), NumberedPage(d, n));
        }
        dir.Pages.push_back((d % 3 == 0   ? "locked"
                             : d % 3 == 1 ? "throw"
                                          : "gone") +
                            std::to_string(d) + ".htm");
        if (d % 3 != 2) {
            Tree.WriteFile(relative + "/" + dir.Pages.back(), NumberedPage(d, 0));
        }
        dirs.push_back(std::move(dir));
    }
    for (TreeDir& dir : dirs) {
        dir.Fd = OpenDir(dir.Path.substr(Tree.Root().size() + 1));
    }
    return dirs;
}

// The pages of every directory as the walk takes them: each directory's pages are made a few
// directories ahead, as the walk makes those of the siblings it lists ahead.
std::vector<SeenPage> ReadTree(const std::vector<TreeDir>& Dirs, int Jobs, bool WithCache = false) {
    PageReading reading(Jobs);
    std::optional<OpenPageCacheScope> open;
    if (WithCache) {
        open.emplace(reading.CacheSession);
    }
    {
        const MutexLock lock(DelayMutex);
        DelayRandom.seed(7);
    }
    constexpr std::size_t DirsAhead = 3;
    std::vector<SeenPage> seen;
    std::deque<std::unique_ptr<DirectoryPages>> ahead;
    for (std::size_t next = 0; next < Dirs.size() || !ahead.empty();) {
        while (next < Dirs.size() && ahead.size() <= DirsAhead) {
            const TreeDir& dir = Dirs[next++];
            ahead.push_back(std::make_unique<DirectoryPages>(reading, dir.Path, dir.Fd, dir.Pages,
                                                             DirectoryPages::Descriptor::Copied));
        }
        for (const std::string& name : ahead.front()->Names()) {
            seen.push_back(Seen(name, ahead.front()->Next()));
        }
        ahead.pop_front();
    }
    return seen;
}

} // namespace

// However many threads read and however long each read takes, and whatever thread starts the
// system refuses, the walk gets the same pages in the same order: titles, kinds, index pages
// of ours, failures with their reasons, and pages gone.
TEST_F(PageSourceTest, OneAndEightJobsGiveTheSamePagesUnderReadDelaysAndRefusedStarts) {
    const std::vector<TreeDir> dirs =
        MakeTree(tree, [this](const std::string& Relative) { return OpenDir(Relative); });
    Fs().Read = DelayedRead;
    Fs().OpenAt = FaultyOpenAt;
    const std::vector<SeenPage> oneJob = ReadTree(dirs, 1);

    int failed = 0;
    int gone = 0;
    int generated = 0;
    std::set<PageKind> kinds;
    for (const SeenPage& page : oneJob) {
        failed += page.Result == PageReadResult::Failed;
        gone += page.Result == PageReadResult::Gone;
        generated += page.Generated;
        kinds.insert(page.Kind);
    }
    EXPECT_GE(oneJob.size(), 400u);
    EXPECT_EQ(failed, 24);
    EXPECT_EQ(gone, 12);
    EXPECT_EQ(generated, 36);
    EXPECT_EQ(kinds.size(), 5u);

    // The pool asks for no start for a while after a refusal, so one run sees both.
    Threads().Start = EveryOtherStart;
    EXPECT_EQ(ReadTree(dirs, 8), oneJob);
    EXPECT_GE(StartsAsked, 2) << "no start was refused";
    EXPECT_GT(ReadsOnWorkers, 0) << "no worker read";
}

namespace {

// Counts the opens of pages on threads other than the test's.
Latch* PagesOpenedOnWorkers = nullptr;

int ThrowingOpenAt(int DirFd, const char* Path, int Flags, mode_t Mode) {
    if (std::this_thread::get_id() != TestThread) {
        PagesOpenedOnWorkers->CountDown();
    }
    return FaultyOpenAt(DirFd, Path, Flags, Mode);
}

} // namespace

// A read that throws on a worker fails its page with the reason, and the worker lives on to
// read the next directory's pages.
TEST_F(PageSourceTest, AReadThatThrowsOnAWorkerFailsItsPageAndTheWorkerGoesOn) {
    Names names;
    for (int n = 0; n < 40; ++n) {
        names.push_back((n % 10 == 3 ? "throw" : "p") + std::to_string(n) + ".htm");
        tree.WriteFile("a/" + names.back(), NumberedPage(0, n));
        tree.WriteFile("b/" + names.back(), NumberedPage(1, n));
    }
    PageReading reading(2); // one worker
    Fs().OpenAt = ThrowingOpenAt;
    for (const char* dir : {"a", "b"}) {
        Latch opened(static_cast<std::ptrdiff_t>(names.size()));
        PagesOpenedOnWorkers = &opened;
        DirectoryPages pages(reading, tree.Path(dir), OpenDir(dir), names);
        ASSERT_TRUE(opened.WaitFor()) << dir << ": the worker did not read every page";
        for (const std::string& name : names) {
            const ListedPage page = pages.Next();
            if (name.starts_with("throw")) {
                EXPECT_EQ(page.Result, PageReadResult::Failed) << dir << ' ' << name;
                EXPECT_EQ(page.Reason, "no buffer for the read") << dir << ' ' << name;
            } else {
                EXPECT_EQ(page.Result, PageReadResult::Read) << dir << ' ' << name;
            }
        }
    }
}

// A page cache that held nothing when the walk began gives the walk the same pages as no cache
// (each page's status comes from its read, as without the cache), and stores them with the
// right keys: the next walk takes every page that was read from the cache, opening none.
TEST_F(PageSourceTest, AFreshPageCacheSeesWhatNoCacheSeesAndAnswersTheNextWalk) {
    const ScopedEnv cacheDir("SARNABY_CACHE_DIR", tree.Path("cache").c_str());
    const std::vector<TreeDir> dirs =
        MakeTree(tree, [this](const std::string& r) { return OpenDir(r); });
    std::this_thread::sleep_for(PageCache::SettleTime * 2); // so that every page is stored
    const std::vector<SeenPage> none = ReadTree(dirs, 4);
    EXPECT_EQ(ReadTree(dirs, 4, true), none);
    sarnaby::test::WatchOpens();
    const std::vector<SeenPage> cached = ReadTree(dirs, 4, true);
    const std::vector<std::string> opened = sarnaby::test::OpenedPaths();
    RestoreFileSystemCalls();
    ASSERT_EQ(cached.size(), none.size());
    for (std::size_t n = 0; n < none.size(); ++n) {
        if (none[n].Result == PageReadResult::Read) {
            EXPECT_EQ(cached[n], none[n]);
        }
    }
    EXPECT_EQ(opened, std::vector<std::string>{});
}

int RefusedOpenAt(int, const char*, int, mode_t) {
    errno = EACCES;
    return -1;
}

// A page's text comes from the page cache once it was read with it; a row stored without it is
// read again by a run that wants it.
TEST_F(PageSourceTest, TheTextComesFromTheCacheOnceAPageWasReadWithIt) {
    const ScopedEnv cacheDir("SARNABY_CACHE_DIR", tree.Path("cache").c_str());
    tree.WriteFile("d/p.htm", "<title>T</title><h1>Head</h1><p>Body");
    // Only a page older than the cache's settle time is stored.
    std::this_thread::sleep_for(PageCache::SettleTime * 2);
    const int fd = OpenDir("d");
    // The page as a walk with (or without) the text takes it, with opens refused or not.
    // Its words loaded once it is taken, when Load.
    const auto walk = [&](WithText Text, bool Refused, bool Load = false) {
        RestoreFileSystemCalls();
        if (Refused) {
            Fs().OpenAt = RefusedOpenAt;
        }
        PageReading reading(1);
        const OpenPageCacheScope open(reading.CacheSession);
        DirectoryPages pages(reading, tree.Path("d"), fd, {"p.htm"},
                             DirectoryPages::Descriptor::Borrowed, Text);
        ListedPage page = pages.Next();
        if (Load) {
            EXPECT_TRUE(pages.LoadWords(page.Record));
        }
        return page;
    };
    const PageText said{.Headings = "Head\n", .Body = "Body\n", .Description = "Body"};
    EXPECT_EQ(walk(WithText::No, false).Record.Text, PageText{});
    EXPECT_EQ(walk(WithText::Yes, true).Result, PageReadResult::Failed)
        << "a row without the text is no row for a walk that wants it";
    ListedPage read = walk(WithText::Yes, false);
    // Its words are counted where it is read, each with its weight (title, heading, body).
    EXPECT_EQ(read.Record.Text.Counted,
              (PageWordCounts{.Weights = {{"body", 1}, {"head", 2}, {"t", 5}}, .Length = 3}));
    read.Record.Text.Counted.reset();
    EXPECT_EQ(read.Record.Text, said);
    // The cache answers with the hash of the words, and gives them only when asked.
    const ListedPage cached = walk(WithText::Yes, true);
    EXPECT_EQ(cached.Result, PageReadResult::Read);
    EXPECT_EQ(cached.Record.Text,
              (PageText{.Description = "Body", .CachedWordsHash = WordsHashOf(read.Record)}));
    EXPECT_EQ(walk(WithText::Yes, true, true).Record.Text, said);
    const ListedPage titleOnly = walk(WithText::No, true);
    EXPECT_EQ(titleOnly.Record.Title, "T");
    EXPECT_EQ(titleOnly.Record.Text, PageText{});
}
