#include "pagecache/PageCache.h"
#include "page/PageTextReader.h"
#include "support/FileSystemFaults.h"
#include "support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/magic.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace sarnaby::pagecache;
using sarnaby::page::MaxPageTextBytes, sarnaby::page::SetTitle, sarnaby::page::PageText,
    sarnaby::page::MaxTitleLength, sarnaby::page::PageKind, sarnaby::page::PageKinds,
    sarnaby::page::PageRecord, sarnaby::page::WithText;
using sarnaby::test::PretendFileSystemType, sarnaby::test::TempTree;

using ::testing::HasSubstr;

namespace {

// 2020-09-13, long before any test runs, so stores are never held back as too recent.
constexpr std::int64_t LongAgoNs = 1'600'000'000'000'000'000;

PageKey NumberedKey(int n) {
    return PageKey{7, 1000u + static_cast<std::uint64_t>(n), 100 + n, LongAgoNs + n,
                   LongAgoNs + 2 * n};
}

// A record as the cache keeps it: its title, its kind, its language and its redirect target.
PageRecord CachedRecord(std::string title, PageKind kind, std::string language = "",
                        std::string redirect = "") {
    PageRecord record;
    record.Title = std::move(title);
    record.Kind = kind;
    record.Language = std::move(language);
    record.RedirectTarget = std::move(redirect);
    return record;
}

// A record whose title has line breaks and whose classic kind is not its kind.
PageRecord RecordOfTwoForms() {
    PageRecord record = CachedRecord("", PageKind::Text);
    SetTitle(record, "About the\n  club");
    record.ClassicKind = PageKind::Gif;
    return record;
}

StoredPage NumberedPage(int n) {
    return {NumberedKey(n), CachedRecord("Page " + std::to_string(n), PageKinds[n % 5]),
            n % 3 == 0};
}

// A connection of its own to the cache's database, as another program would open it.
class RawDatabase {
  public:
    explicit RawDatabase(const std::string& file) { sqlite3_open(file.c_str(), &database_); }
    ~RawDatabase() { sqlite3_close(database_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    int Execute(const char* sql) { return sqlite3_exec(database_, sql, nullptr, nullptr, nullptr); }

    // The first column of the first row that sql gives.
    std::string Text(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(database_, sql, -1, &statement, nullptr);
        std::string text;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return text;
    }

  private:
    sqlite3* database_ = nullptr;
};

class PageCacheTest : public ::testing::Test {
  protected:
    std::string CacheDir() const { return tree.Path("cache"); }
    std::string CacheFile() const { return CacheDir() + "/" + std::string(PageCache::FileName); }

    // Stores the numbered pages first .. first + count - 1 in directory, one name each.
    static void StoreNumbered(PageCache& cache, std::string_view directory, int first, int count) {
        for (int n = first; n < first + count; ++n) {
            cache.Store(directory, "p" + std::to_string(n) + ".htm", NumberedPage(n));
        }
    }

    TempTree tree;
};

// Makes the calling process lose the rights of root, so file modes apply to it.
bool DropRootRights() {
    return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
}

// Makes every write past bytes into a file fail (with EFBIG instead of a signal).
void LimitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Ends a forked child: shows the reason on stderr for the parent to match, and exits with 0
// when the cache is unusable and missed the lookup, as a failed cache must.
[[noreturn]] void ExitShowingFailure(PageCache& cache, const PageKey& key) {
    const bool missed = !cache.Lookup(key).has_value();
    std::fprintf(stderr, "reason: %s\n", cache.FailureReason().c_str());
    std::_Exit(!cache.Usable() && missed ? 0 : 1);
}

} // namespace

TEST(PageKeyTest, ARewriteOfTheSameSizeWithItsOldMtimeGetsANewKey) {
    TempTree tree;
    const std::string path = tree.WriteFile("page.htm", "<TITLE>Old</TITLE>");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    tree.WriteFile("page.htm", "<TITLE>New</TITLE>");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);

    const PageKey oldKey = PageKeyOf(before);
    const PageKey newKey = PageKeyOf(after);
    EXPECT_EQ(newKey.Size, oldKey.Size);
    EXPECT_EQ(newKey.ModifiedNs, oldKey.ModifiedNs);
    EXPECT_NE(newKey, oldKey) << "the ctime tells them apart";
    EXPECT_EQ(newKey.Inode, static_cast<std::uint64_t>(after.st_ino));

    // A date past what nanoseconds in 64 bits can hold still gives a key, and its own.
    struct stat farFuture = after;
    farFuture.st_mtim.tv_sec = 10'000'000'000; // the year 2286
    const PageKey futureKey = PageKeyOf(farFuture);
    farFuture.st_mtim.tv_nsec += 1;
    EXPECT_NE(PageKeyOf(farFuture), futureKey);
}

TEST_F(PageCacheTest, StoredPagesAreFoundAgainByTheirKeyAfterReopening) {
    const std::vector<std::pair<std::string, StoredPage>> pages = {
        {"plain.htm", {NumberedKey(0), CachedRecord("A plain title", PageKind::Text), false}},
        {"empty.htm", {NumberedKey(1), CachedRecord("", PageKind::Form), false}},
        {"bytes.htm",
         {NumberedKey(2), CachedRecord(std::string("nul\0and \xff\xfe", 10), PageKind::Jpeg),
          false}},
        {"it's'); DROP TABLE pages; --",
         {NumberedKey(3), CachedRecord("quote ' \" and ;", PageKind::Gif), false}},
        {"_dir.htm", {NumberedKey(4), CachedRecord("Index of /srv", PageKind::Picture), true}},
        {"es.htm", {NumberedKey(5), CachedRecord("Vec en es", PageKind::Text, "es"), false}},
        {"moved.htm",
         {NumberedKey(6),
          CachedRecord("Redirection", PageKind::Text, "", "../vec/struct.Vec.html?a=1&b='2'"),
          false}},
        {"lines.htm", {NumberedKey(7), RecordOfTwoForms(), false}},
    };
    {
        PageCache cache(CacheDir(), 3);
        ASSERT_TRUE(cache.Usable()) << cache.FailureReason();
        for (const auto& [name, page] : pages) {
            cache.Store("/srv/docs", name, page);
        }
    }
    PageCache cache(CacheDir(), 3);
    ASSERT_TRUE(cache.Usable()) << cache.FailureReason();
    EXPECT_EQ(cache.FailureReason(), "");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(cache.Lookup(NumberedKey(static_cast<int>(i))), pages[i].second)
            << pages[i].first;
    }

    // Every part of the key counts.
    const std::vector<std::function<void(PageKey&)>> changes = {
        [](PageKey& key) { ++key.Device; },    [](PageKey& key) { ++key.Inode; },
        [](PageKey& key) { ++key.Size; },      [](PageKey& key) { ++key.ModifiedNs; },
        [](PageKey& key) { ++key.ChangedNs; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        PageKey key = NumberedKey(0);
        changes[i](key);
        EXPECT_EQ(cache.Lookup(key), std::nullopt) << "change " << i;
    }
}

// The reader's titles fit, but a row written by another program, or an older one, may hold a
// longer title: it comes back cut as the reader cuts, however it is found.
TEST_F(PageCacheTest, ATitlePastTheLimitComesBackCutToIt) {
    std::string title;
    for (std::size_t n = 0; n <= MaxTitleLength; ++n) {
        title += "\xc3\xa4";
    }
    const StoredPage cut{NumberedKey(1),
                         CachedRecord(title.substr(0, 2 * MaxTitleLength), PageKind::Form), false};
    PageCache cache(CacheDir(), 1);
    cache.Store("/srv", "long.htm", {NumberedKey(1), CachedRecord(title, PageKind::Form), false});
    cache.Flush();
    EXPECT_EQ(cache.Lookup(NumberedKey(1)), cut);
    const std::vector<std::string> listed = {"long.htm"};
    EXPECT_EQ(cache.RowsOfDirectory("/srv", listed).at("long.htm"), cut);
}

// A page read with its text keeps it; a run without the text reads none of it, and a run with
// it tells a row stored without it, whose page must be read again.
TEST_F(PageCacheTest, TheTextComesBackOnlyWhenAskedForAndARowWithoutItSaysSo) {
    PageRecord said = CachedRecord("Said", PageKind::Text);
    said.Text = {.Headings = "Head\n", .Body = "One\nTwo \xc3\xa9\n", .Description = "One Two"};
    const StoredPage withText{NumberedKey(1), said, false, true};
    StoredPage longText = withText;
    longText.Key = NumberedKey(3);
    longText.Record.Text.Body = std::string(MaxPageTextBytes, 'x') + "\xff";
    {
        PageCache cache(CacheDir(), 1);
        cache.Store("/srv", "said.htm", withText);
        cache.Store("/srv", "titled.htm", NumberedPage(2));
        cache.Store("/srv", "long.htm", longText);
    }
    PageCache cache(CacheDir(), 1);
    const StoredPage withoutText{NumberedKey(1), CachedRecord("Said", PageKind::Text), false};
    // A lookup with the text gives its description and the hash of its words, not the words.
    StoredPage withHash = withoutText;
    withHash.HasText = true;
    withHash.Record.Text = {.Description = "One Two", .CachedWordsHash = WordsHashOf(said)};
    EXPECT_EQ(cache.Lookup(NumberedKey(1), WithText::Yes), withHash);
    EXPECT_EQ(cache.Lookup(NumberedKey(1)), withoutText);
    EXPECT_EQ(cache.Lookup(NumberedKey(2), WithText::Yes), NumberedPage(2));
    EXPECT_FALSE(cache.Lookup(NumberedKey(2), WithText::Yes)->HasText);
    const std::vector<std::string> listed = {"said.htm", "titled.htm", "long.htm"};
    auto rows = cache.RowsOfDirectory("/srv", listed, WithText::Yes);
    EXPECT_EQ(rows.at("said.htm"), withHash);
    EXPECT_EQ(rows.at("titled.htm"), NumberedPage(2));
    EXPECT_EQ(cache.RowsOfDirectory("/srv", listed).at("said.htm"), withoutText);
    // The words come apart, by the key, and then make the record as it was stored.
    StoredPage loaded = rows.at("said.htm");
    ASSERT_TRUE(cache.LoadWords(NumberedKey(1), loaded.Record.Text));
    EXPECT_EQ(loaded, withText);
    PageText none;
    EXPECT_FALSE(cache.LoadWords(NumberedKey(2), none)) << "a row without the text";
    EXPECT_FALSE(cache.LoadWords(NumberedKey(9), none)) << "no row";
    // Text longer than the reader keeps (written by someone else) comes back cut to it.
    PageText& longWords = rows.at("long.htm").Record.Text;
    ASSERT_TRUE(cache.LoadWords(NumberedKey(3), longWords));
    EXPECT_EQ(longWords.Body.size(), MaxPageTextBytes - withText.Record.Text.Headings.size());
    EXPECT_TRUE(cache.Usable());
}

// A store made of the part of a record that a row keeps comes back as one of the whole record
// does, and holds nothing else while it waits.
TEST_F(PageCacheTest, ThePartOfARecordThatARowKeepsComesBackAsTheWholeRecord) {
    PageRecord whole = RecordOfTwoForms();
    whole.Language = "de";
    whole.FilePath = "/srv/a-long-directory-name/about.htm";
    whole.Size = 4321;
    whole.Text = {.Headings = "Head\n", .Body = "Body\n", .Description = "Said"};
    whole.Text.Counted.emplace();
    const PageRecord part = StoredPartOf(whole);
    EXPECT_EQ(part.FilePath, "");
    EXPECT_FALSE(part.Text.Counted.has_value());
    {
        PageCache cache(CacheDir(), 1);
        cache.Store("/srv", "whole.htm", {NumberedKey(1), whole, false, true});
        cache.Store("/srv", "part.htm", {NumberedKey(2), part, false, true});
    }
    PageCache cache(CacheDir(), 1);
    std::optional<StoredPage> fromWhole = cache.Lookup(NumberedKey(1), WithText::Yes);
    std::optional<StoredPage> fromPart = cache.Lookup(NumberedKey(2), WithText::Yes);
    ASSERT_TRUE(fromWhole && fromPart);
    ASSERT_TRUE(cache.LoadWords(NumberedKey(1), fromWhole->Record.Text));
    ASSERT_TRUE(cache.LoadWords(NumberedKey(2), fromPart->Record.Text));
    fromPart->Key = fromWhole->Key;
    EXPECT_EQ(*fromPart, *fromWhole);
    EXPECT_EQ(fromPart->Record.Text.Body, "Body\n");
}

TEST_F(PageCacheTest, TheWordsAreKeptCompressedAndARowWhoseWordsAreDamagedGivesNone) {
    PageRecord said = CachedRecord("Said", PageKind::Text);
    said.Text.Body = std::string(100'000, 'w') + "\n";
    {
        PageCache cache(CacheDir(), 1);
        cache.Store("/srv", "said.htm", {NumberedKey(1), said, false, true});
    }
    EXPECT_LT(std::stoi(RawDatabase(CacheFile()).Text("SELECT length(body) FROM words")), 1000);
    RawDatabase(CacheFile()).Execute("UPDATE words SET body = x'10000000ffff'");
    PageCache cache(CacheDir(), 1);
    PageText words;
    EXPECT_FALSE(cache.LoadWords(NumberedKey(1), words));
    EXPECT_TRUE(cache.Lookup(NumberedKey(1), WithText::Yes)->HasText);
    EXPECT_TRUE(cache.Usable()) << "a damaged text is a row gone, not a cache gone";
    // The words go with their row, whether it is replaced, dropped or its directory forgotten.
    cache.Store("/srv", "said.htm", {NumberedKey(2), said, false, true});
    cache.Store("/srv", "other.htm", {NumberedKey(3), said, false, true});
    cache.Flush();
    EXPECT_EQ(RawDatabase(CacheFile()).Text("SELECT count(*) FROM words"), "2");
    cache.RowsOfDirectory("/srv", std::vector<std::string>{"other.htm"});
    cache.Flush();
    EXPECT_EQ(RawDatabase(CacheFile()).Text("SELECT count(*) FROM words"), "1");
    cache.ForgetDirectory("/srv");
    cache.Flush();
    EXPECT_EQ(RawDatabase(CacheFile()).Text("SELECT count(*) FROM words"), "0");
}

TEST_F(PageCacheTest, StoringTheSameNameAgainReplacesItsRow) {
    PageCache cache(CacheDir(), 1);
    cache.Store("/srv", "page.htm", NumberedPage(1));
    cache.Flush();
    cache.Store("/srv", "page.htm", NumberedPage(2));
    cache.Flush();
    EXPECT_EQ(cache.Lookup(NumberedKey(1)), std::nullopt);
    EXPECT_EQ(cache.Lookup(NumberedKey(2)), NumberedPage(2));
    EXPECT_EQ(RawDatabase(CacheFile()).Text("SELECT count(*) FROM pages"), "1");
}

TEST_F(PageCacheTest, TheRowsOfADirectoryComeByNameAndThoseOfGoneNamesAreDropped) {
    PageCache cache(CacheDir(), 1);
    cache.Store("/srv/a", "x.htm", NumberedPage(1));
    cache.Store("/srv/a", "gone.htm", NumberedPage(2));
    cache.Store("/srv/a", "z.htm", NumberedPage(3));
    cache.Store("/srv/a/sub", "gone.htm", NumberedPage(4));
    cache.Store("/srv/ab", "gone.htm", NumberedPage(5));
    cache.Flush();

    const std::vector<std::string> listed = {"z.htm", "sub", "new.htm", "x.htm"};
    const auto rows = cache.RowsOfDirectory("/srv/a", listed);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at("x.htm").Key, NumberedKey(1));
    EXPECT_EQ(rows.at("x.htm"), NumberedPage(1));
    EXPECT_EQ(rows.at("z.htm").Key, NumberedKey(3));
    cache.Flush();
    EXPECT_EQ(cache.Lookup(NumberedKey(2)), std::nullopt);
    for (const int kept : {1, 3, 4, 5}) {
        EXPECT_EQ(cache.Lookup(NumberedKey(kept)), NumberedPage(kept)) << kept;
    }
    EXPECT_TRUE(cache.RowsOfDirectory("/srv/ab", {}).empty());
    cache.Flush();
    EXPECT_EQ(cache.Lookup(NumberedKey(5)), std::nullopt);
    EXPECT_TRUE(cache.Usable());
}

TEST_F(PageCacheTest, AForgottenDirectoryLosesItsRowsAndNoOtherDirectoryDoes) {
    PageCache cache(CacheDir(), 1);
    cache.Store("/srv/a", "x.htm", NumberedPage(1));
    cache.Store("/srv/a", "y.htm", NumberedPage(2));
    cache.Store("/srv/a/sub", "z.htm", NumberedPage(3));
    cache.Store("/srv/ab", "w.htm", NumberedPage(4));
    cache.Flush();
    std::vector<std::string> stored = cache.StoredDirectories();
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"/srv/a", "/srv/a/sub", "/srv/ab"}));

    cache.ForgetDirectory("/srv/a");
    cache.Flush();
    EXPECT_EQ(cache.Lookup(NumberedKey(1)), std::nullopt);
    EXPECT_EQ(cache.Lookup(NumberedKey(2)), std::nullopt);
    EXPECT_EQ(cache.Lookup(NumberedKey(3)), NumberedPage(3));
    EXPECT_EQ(cache.Lookup(NumberedKey(4)), NumberedPage(4));
    stored = cache.StoredDirectories();
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"/srv/a/sub", "/srv/ab"}));
    EXPECT_TRUE(cache.Usable());
}

TEST_F(PageCacheTest, DeletingTheDatabaseLeavesNoFileOfItAndOthersAlone) {
    {
        PageCache cache(CacheDir(), 1);
        StoreNumbered(cache, "/srv", 1, 3);
    }
    tree.WriteFile("cache/pages.db-journal", "");
    tree.WriteFile("cache/notes.txt", "the user's");
    ASSERT_TRUE(std::filesystem::exists(CacheFile()));
    EXPECT_EQ(PageCache::DeleteDatabase(CacheDir()), "");
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    EXPECT_FALSE(tree.Exists("cache/pages.db-journal"));
    EXPECT_EQ(tree.ReadFile("cache/notes.txt"), "the user's");
    EXPECT_EQ(PageCache::DeleteDatabase(CacheDir()), "") << "nothing left to delete";
    EXPECT_EQ(PageCache::DeleteDatabase(tree.Path("none")), "");
}

TEST_F(PageCacheTest, AnotherReaderVersionNeverSeesTheOldRows) {
    {
        PageCache cache(CacheDir(), 1);
        StoreNumbered(cache, "/srv", 0, 3);
    }
    {
        PageCache cache(CacheDir(), 2);
        EXPECT_EQ(cache.Lookup(NumberedKey(0)), std::nullopt);
        StoreNumbered(cache, "/srv", 10, 1);
    }
    PageCache cache(CacheDir(), 1);
    EXPECT_TRUE(cache.Usable()) << cache.FailureReason();
    EXPECT_EQ(cache.Lookup(NumberedKey(0)), std::nullopt) << "dropped when version 2 opened";
    EXPECT_EQ(cache.Lookup(NumberedKey(10)), std::nullopt);
}

// A database of the layout before the language and the redirect target were kept is made
// anew: its rows are gone, and rows with the new columns are kept from then on.
TEST_F(PageCacheTest, ADatabaseOfTheOldLayoutIsMadeAnew) {
    ASSERT_EQ(::mkdir(CacheDir().c_str(), 0700), 0);
    {
        RawDatabase old(CacheFile());
        ASSERT_EQ(old.Execute("CREATE TABLE pages(directory BLOB NOT NULL, name BLOB NOT NULL,"
                              " device INTEGER NOT NULL, inode INTEGER NOT NULL,"
                              " size INTEGER NOT NULL, mtime_ns INTEGER NOT NULL,"
                              " ctime_ns INTEGER NOT NULL, title BLOB NOT NULL,"
                              " kind TEXT NOT NULL, generated INTEGER NOT NULL,"
                              " UNIQUE(directory, name));"
                              " CREATE TABLE meta(reader_version INTEGER NOT NULL);"
                              " INSERT INTO meta VALUES (1);"
                              " INSERT INTO pages VALUES ('/srv', 'p.htm', 7, 1000, 100,"
                              "  1600000000000000000, 1600000000000000000, 'Old', 'T', 0);"
                              " PRAGMA user_version = 1;"),
                  SQLITE_OK);
    }
    const StoredPage page{NumberedKey(1), CachedRecord("New", PageKind::Text, "de", "x.htm"),
                          false};
    {
        PageCache cache(CacheDir(), 1);
        ASSERT_TRUE(cache.Usable()) << cache.FailureReason();
        EXPECT_EQ(cache.Lookup(NumberedKey(0)), std::nullopt);
        cache.Store("/srv", "p.htm", page);
    }
    PageCache cache(CacheDir(), 1);
    EXPECT_EQ(cache.Lookup(NumberedKey(1)), page);
}

// A page is stored only once a second write could no longer leave its key as it is: 100 ms
// after its change where times carry nanoseconds, 2 s where they are whole seconds (ext4 with
// small inodes, FAT, many NFS servers), so a rewrite of the same size within the same second
// never keeps the old title.
TEST_F(PageCacheTest, APageChangedJustBeforeTheCacheOpenedIsNotStored) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    constexpr std::int64_t Second = 1'000'000'000LL;
    const std::int64_t nowNs = now.tv_sec * Second + (now.tv_nsec | 1); // never a whole second
    const std::int64_t nowWholeSecond = now.tv_sec * Second;
    const struct {
        const char* name;
        std::int64_t changedNs;
        bool stored;
    } cases[] = {
        {"fine clock, just now", nowNs, false},
        {"fine clock, 50 ms ago", nowNs - Second / 20, false},
        {"fine clock, 1 s ago", nowNs - Second, true},
        {"coarse clock, this second", nowWholeSecond, false},
        {"coarse clock, 1 s ago", nowWholeSecond - Second, false},
        {"coarse clock, 3 s ago", nowWholeSecond - 3 * Second, true},
    };
    PageCache cache(CacheDir(), 1);
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        StoredPage page = NumberedPage(static_cast<int>(n));
        PageKey& key = page.Key;
        key.ChangedNs = key.ModifiedNs = cases[n].changedNs;
        cache.Store("/srv", cases[n].name, page);
        cache.Flush();
        EXPECT_EQ(cache.Lookup(key).has_value(), cases[n].stored) << cases[n].name;
    }
}

// A cache says whether it held rows when it was opened: not when it is new or its rows were
// of another reader version, and its own stores since do not change what it says.
TEST_F(PageCacheTest, ACacheTellsWhetherItHeldRowsWhenOpened) {
    {
        PageCache cache(CacheDir(), 1);
        EXPECT_TRUE(cache.HeldNoRowsAtOpen()) << "new";
        StoreNumbered(cache, "/srv", 0, 3);
        cache.Flush();
        EXPECT_TRUE(cache.HeldNoRowsAtOpen()) << "its own stores";
    }
    EXPECT_FALSE(PageCache(CacheDir(), 1).HeldNoRowsAtOpen()) << "reopened";
    EXPECT_TRUE(PageCache(CacheDir(), 2).HeldNoRowsAtOpen()) << "another reader version";
}

TEST_F(PageCacheTest, ManyStoresAreWrittenInBatchesAndAllKept) {
    const int count = 3 * static_cast<int>(PageCache::WritesPerTransaction) + 7;
    {
        PageCache cache(CacheDir(), 1);
        StoreNumbered(cache, "/srv", 0, count);
        EXPECT_EQ(cache.Lookup(NumberedKey(0)), NumberedPage(0)) << "a full batch is written";
    }
    PageCache cache(CacheDir(), 1);
    for (int n = 0; n < count; ++n) {
        ASSERT_EQ(cache.Lookup(NumberedKey(n)), NumberedPage(n)) << n;
    }
}

// Every way the cache can be unusable from the start: each gives a reason, and then every
// call does nothing.
TEST_F(PageCacheTest, ACacheThatCannotBeOpenedGivesOneReasonAndDoesNothing) {
    struct Case {
        const char* name;
        std::function<std::string(TempTree&)> prepare; // makes the case, gives the directory
        std::string reasonPart;
    };
    const auto garbage = [](TempTree& t) {
        t.WriteFile("cache/pages.db", std::string(8192, 'g'));
        return t.Path("cache");
    };
    const auto truncatedAfterHeader = [](TempTree& t) {
        {
            PageCache cache(t.Path("cache"), 1);
            StoreNumbered(cache, "/srv", 0, 2000);
        }
        std::fstream file(t.Path("cache/pages.db"), std::ios::in | std::ios::out);
        file.seekp(4096);
        file << std::string(64 * 1024, '\x5a');
        return t.Path("cache");
    };
    const std::vector<Case> cases = {
        {"directory is a file", [](TempTree& t) { return t.WriteFile("cache", "x"); },
         "cache: Not a directory"},
        {"parent is a file", [](TempTree& t) { return t.WriteFile("file", "x") + "/cache"; },
         "file: Not a directory"},
        {"database is a directory",
         [](TempTree& t) {
             t.MakeDir("cache/pages.db");
             return t.Path("cache");
         },
         "pages.db: unable to open database file"},
        {"database is garbage", garbage, "pages.db: file is not a database"},
        {"database is damaged after its header", truncatedAfterHeader,
         "pages.db: database disk image is malformed"},
        {"no home", [](TempTree&) { return std::string(); }, "no cache directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree caseTree;
        const std::string dir = c.prepare(caseTree);
        PageCache cache(dir, 1);
        EXPECT_FALSE(cache.Usable());
        EXPECT_THAT(cache.FailureReason(), HasSubstr(c.reasonPart));
        const std::string reason = cache.FailureReason();
        cache.Store("/srv", "p.htm", NumberedPage(1));
        EXPECT_TRUE(cache.RowsOfDirectory("/srv", {}).empty());
        cache.Flush();
        EXPECT_EQ(cache.Lookup(NumberedKey(1)), std::nullopt);
        EXPECT_EQ(cache.FailureReason(), reason) << "the first reason stays";
    }
}

TEST_F(PageCacheTest, AWriteLockHeldTooLongMakesTheCacheUnusable) {
    const std::chrono::milliseconds shortWait{50};
    {
        PageCache cache(CacheDir(), 1);
        StoreNumbered(cache, "/srv", 0, 1);
    }
    RawDatabase other(CacheFile());
    ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), SQLITE_OK);
    {
        PageCache cache(CacheDir(), 1, shortWait);
        EXPECT_FALSE(cache.Usable()) << "opening writes, so it waits for the lock";
        EXPECT_THAT(cache.FailureReason(), HasSubstr("pages.db: database is locked"));
    }
    ASSERT_EQ(other.Execute("COMMIT"), SQLITE_OK);

    // Taken while the cache is in use: its next write gives up, and it stays unusable.
    PageCache cache(CacheDir(), 1, shortWait);
    ASSERT_TRUE(cache.Usable()) << cache.FailureReason();
    ASSERT_EQ(cache.Lookup(NumberedKey(0)), NumberedPage(0));
    ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), SQLITE_OK);
    StoreNumbered(cache, "/srv", 1, 1);
    cache.Flush();
    ASSERT_EQ(other.Execute("COMMIT"), SQLITE_OK);
    EXPECT_FALSE(cache.Usable());
    EXPECT_THAT(cache.FailureReason(), HasSubstr("database is locked"));
    EXPECT_EQ(cache.Lookup(NumberedKey(0)), std::nullopt);
}

TEST_F(PageCacheTest, AReadOnlyCacheIsNotUsed) {
    {
        PageCache cache(CacheDir(), 1);
        StoreNumbered(cache, "/srv", 0, 1);
    }
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(CacheFile().c_str(), 0444), 0);
    ASSERT_EQ(::chmod(CacheDir().c_str(), 0555), 0);
    EXPECT_EXIT(
        {
            if (!DropRootRights()) {
                std::_Exit(2);
            }
            PageCache cache(CacheDir(), 1);
            ExitShowingFailure(cache, NumberedKey(0));
        },
        ::testing::ExitedWithCode(0), "reason: .*pages.db: ");
}

TEST_F(PageCacheTest, AWriteThatFailsMidRunMakesTheCacheUnusable) {
    // A file size limit makes the writes fail as a full disk would, for root too.
    EXPECT_EXIT(
        {
            PageCache cache(CacheDir(), 1);
            LimitFileSize(64 * 1024);
            StoreNumbered(cache, "/srv", 0, 2000);
            cache.Flush();
            ExitShowingFailure(cache, NumberedKey(0));
        },
        ::testing::ExitedWithCode(0), "reason: .*pages.db: disk I/O error");
}

TEST_F(PageCacheTest, TwoProcessesWritingAtOnceLoseNothing) {
    // On a file system that other hosts share, WAL's shared memory would not reach them: the
    // rollback journal keeps the processes apart there.
    struct Case {
        const char* what;
        bool network;
        const char* journalMode;
    };
    for (const Case& c : {Case{"local", false, "wal"}, Case{"network", true, "delete"}}) {
        SCOPED_TRACE(c.what);
        if (c.network) {
            PretendFileSystemType(NFS_SUPER_MAGIC);
        }
        const std::string cacheDir = tree.Path(std::string("cache-") + c.what);
        constexpr int RowsEach = 5000;
        // Both start on a cache that does not exist yet, so they also make it at the same time.
        const auto writeRows = [&](std::string_view directory, int first) {
            PageCache cache(cacheDir, 1);
            for (int n = first; n < first + RowsEach; ++n) {
                StoreNumbered(cache, directory, n, 1);
                cache.Lookup(NumberedKey(n - 1));
            }
            cache.Flush();
            return cache.FailureReason();
        };
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            const std::string failure = writeRows("/srv/child", 0);
            std::fprintf(stderr, "%s", failure.c_str());
            std::_Exit(failure.empty() ? 0 : 1);
        }
        EXPECT_EQ(writeRows("/srv/parent", RowsEach), "");
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's cache failed";

        RawDatabase database(cacheDir + "/" + std::string(PageCache::FileName));
        EXPECT_EQ(database.Text("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(database.Text("PRAGMA journal_mode"), c.journalMode);
        PageCache cache(cacheDir, 1);
        for (int n = 0; n < 2 * RowsEach; ++n) {
            ASSERT_EQ(cache.Lookup(NumberedKey(n)), NumberedPage(n)) << n;
        }
    }
}

TEST_F(PageCacheTest, ACacheInWalModeIsSwitchedBackOnceOnANetworkFileSystem) {
    PageCache(CacheDir(), 1).Store("/srv", "a.htm", NumberedPage(1));
    PretendFileSystemType(NFS_SUPER_MAGIC);
    {
        // Another run still has the file open in WAL mode: this one goes without the cache.
        RawDatabase other(CacheFile());
        ASSERT_EQ(other.Text("PRAGMA journal_mode"), "wal");
        PageCache cache(CacheDir(), 1, std::chrono::milliseconds(50));
        EXPECT_FALSE(cache.Usable());
        EXPECT_THAT(cache.FailureReason(), HasSubstr("locked"));
    }
    PageCache cache(CacheDir(), 1);
    EXPECT_TRUE(cache.Usable()) << cache.FailureReason();
    EXPECT_EQ(cache.Lookup(NumberedKey(1)), NumberedPage(1));
    EXPECT_EQ(RawDatabase(CacheFile()).Text("PRAGMA journal_mode"), "delete");
}
