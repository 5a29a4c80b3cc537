#include "pagecache/PageCache.h"

#include "base/Messages.h"
#include "page/PageTextReader.h"
#include "page/Utf8Text.h"
#include "pagecache/CacheDirectory.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sqlite3.h>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <zlib.h>

namespace sarnaby::pagecache {

namespace Msg = base::Msg;
using base::GetMsg;
using page::WithText;

namespace {

// The layout of the tables below; another value in the file means it is made again.
constexpr int SchemaVersion = 6;

// SQLite's own cache while it reads, and while it writes a batch of stores: a batch touches
// pages all over the indexes, and a cache too small for them writes them out and reads them
// back again and again within one transaction.
constexpr const char* ReadingCacheSize = "PRAGMA cache_size = -512";
constexpr const char* WritingCacheSize = "PRAGMA cache_size = -2048";

// Paths, names and titles are bytes that need not be UTF-8, so they are kept as blobs; a title
// as written, its line breaks kept. The kind is two letters: the page's kind, then the classic
// one (KindLetter). A lookup goes from the key's index to the row by its rowid, which is faster
// than by the long directory and name; the index holds the inode alone, which tells rows apart
// nearly always and keeps the index small, so that storing a row costs less. A page's headings
// and body are kept compressed by zlib in a table of their own, with the hash of the words they
// give (WordsHashOf, as a signed 64-bit number) in its row, so that the rows stay small and a
// run reads the words only for a page whose words it needs. They go with their row, whatever
// deletes it (REPLACE too: recursive triggers are on).
constexpr const char* CreateSchema = R"sql(
DROP TABLE IF EXISTS words;
DROP TABLE IF EXISTS pages;
DROP TABLE IF EXISTS meta;
CREATE TABLE pages(
    directory BLOB NOT NULL,
    name BLOB NOT NULL,
    device INTEGER NOT NULL,
    inode INTEGER NOT NULL,
    size INTEGER NOT NULL,
    mtime_ns INTEGER NOT NULL,
    ctime_ns INTEGER NOT NULL,
    title BLOB NOT NULL,
    kind TEXT NOT NULL,
    generated INTEGER NOT NULL,
    language BLOB NOT NULL,
    redirect BLOB NOT NULL,
    has_text INTEGER NOT NULL,
    words_hash INTEGER NOT NULL,
    description BLOB NOT NULL,
    UNIQUE(directory, name));
CREATE INDEX pages_by_key ON pages(inode);
CREATE TABLE words(
    page INTEGER PRIMARY KEY,
    headings BLOB NOT NULL,
    body BLOB NOT NULL);
CREATE TRIGGER words_go_with_their_page AFTER DELETE ON pages BEGIN
    DELETE FROM words WHERE page = old.rowid;
END;
CREATE TABLE meta(reader_version INTEGER NOT NULL);
)sql";

// The text comes last in a row, and the statements of a run without it leave it out, so that
// such a run reads no more than before; those with it read the hash of the words and the
// description, and the words only when asked for them (LoadWordsSql).
constexpr const char* LookupSql =
    "SELECT title, kind, generated, language, redirect FROM pages"
    " WHERE inode = ?1 AND device = ?2 AND size = ?3 AND mtime_ns = ?4 AND ctime_ns = ?5"
    " LIMIT 1";
constexpr const char* LookupWithTextSql =
    "SELECT title, kind, generated, language, redirect, has_text, words_hash, description"
    " FROM pages"
    " WHERE inode = ?1 AND device = ?2 AND size = ?3 AND mtime_ns = ?4 AND ctime_ns = ?5"
    " LIMIT 1";
constexpr int LookupTextColumn = 5;
constexpr const char* LoadWordsSql =
    "SELECT words.headings, words.body FROM pages JOIN words ON words.page = pages.rowid"
    " WHERE inode = ?1 AND device = ?2 AND size = ?3 AND mtime_ns = ?4 AND ctime_ns = ?5"
    " AND has_text = 1 LIMIT 1";
constexpr const char* StoreSql =
    "INSERT OR REPLACE INTO pages"
    " (directory, name, inode, device, size, mtime_ns, ctime_ns, title, kind, generated,"
    " language, redirect, has_text, words_hash, description)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)";
constexpr const char* StoreWordsSql =
    "INSERT OR REPLACE INTO words (page, headings, body) VALUES (?1, ?2, ?3)";
constexpr const char* RemoveSql = "DELETE FROM pages WHERE directory = ?1 AND name = ?2";
constexpr const char* RemoveDirectorySql = "DELETE FROM pages WHERE directory = ?1";
constexpr const char* ListDirectoriesSql = "SELECT DISTINCT directory FROM pages";
constexpr const char* ListRowsSql =
    "SELECT title, kind, generated, language, redirect, name, inode, device, size, mtime_ns,"
    " ctime_ns FROM pages"
    " WHERE directory = ?1";
constexpr const char* ListRowsWithTextSql =
    "SELECT title, kind, generated, language, redirect, name, inode, device, size, mtime_ns,"
    " ctime_ns, has_text, words_hash, description FROM pages"
    " WHERE directory = ?1";
constexpr int ListedTextColumn = 11;

std::int64_t Nanoseconds(const timespec& time) {
    // Unsigned arithmetic: a time beyond the year 2262 wraps instead of overflowing.
    const auto ns = static_cast<std::uint64_t>(time.tv_sec) * 1'000'000'000u +
                    static_cast<std::uint64_t>(time.tv_nsec);
    return static_cast<std::int64_t>(ns);
}

// Times without nanoseconds come from a file system whose clock ticks in seconds; a fine clock
// gives a whole second about once in a billion writes, which then only waits longer.
bool HasCoarseTimes(const PageKey& key) {
    constexpr std::int64_t Second = 1'000'000'000;
    return key.ModifiedNs % Second == 0 && key.ChangedNs % Second == 0;
}

std::int64_t NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// Binds bytes for the duration of the next step; an empty text stays an empty blob, not NULL.
int BindBytes(sqlite3_stmt* statement, int index, std::string_view bytes) {
    return sqlite3_bind_blob64(statement, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                               SQLITE_STATIC);
}

std::string ColumnBytes(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(size));
}

// Binds the key as parameters first .. first + 4, in the order of the index.
void BindKey(sqlite3_stmt* statement, int first, const PageKey& key) {
    sqlite3_bind_int64(statement, first, static_cast<sqlite3_int64>(key.Inode));
    sqlite3_bind_int64(statement, first + 1, static_cast<sqlite3_int64>(key.Device));
    sqlite3_bind_int64(statement, first + 2, key.Size);
    sqlite3_bind_int64(statement, first + 3, key.ModifiedNs);
    sqlite3_bind_int64(statement, first + 4, key.ChangedNs);
}

// The key in the five columns from first on, in the order BindKey gives them.
PageKey ColumnKey(sqlite3_stmt* statement, int first) {
    return PageKey{.Device = static_cast<std::uint64_t>(sqlite3_column_int64(statement, first + 1)),
                   .Inode = static_cast<std::uint64_t>(sqlite3_column_int64(statement, first)),
                   .Size = sqlite3_column_int64(statement, first + 2),
                   .ModifiedNs = sqlite3_column_int64(statement, first + 3),
                   .ChangedNs = sqlite3_column_int64(statement, first + 4)};
}

std::string StoredText(const std::string& Bytes, std::size_t MaxLength) {
    return std::string(page::CutToCodePoints(page::ReplaceInvalidUtf8(Bytes), MaxLength));
}

// Lines of text as stored, made UTF-8 (as the reader gives them) and bounded as it bounds them.
std::string StoredLines(std::string Bytes, std::size_t MaxBytes) {
    if (!page::IsValidUtf8(Bytes)) {
        Bytes = page::ReplaceInvalidUtf8(Bytes);
    }
    if (Bytes.size() > MaxBytes) {
        Bytes.resize(MaxBytes);
        Bytes.resize(Bytes.size() - page::CutCharacterLength(Bytes));
    }
    return Bytes;
}

// The hash of the words and the description in the columns after first, which tells whether
// the row has them.
void ReadText(sqlite3_stmt* statement, int first, StoredPage& page) {
    page.HasText = sqlite3_column_int(statement, first) != 0;
    if (!page.HasText) {
        return;
    }
    page::PageText& text = page.Record.Text;
    text.CachedWordsHash = static_cast<std::uint64_t>(sqlite3_column_int64(statement, first + 1));
    text.Description = StoredText(ColumnBytes(statement, first + 2), page::MaxDescriptionLength);
}

// Text compressed for its column: its length in bytes (four, least significant first), then
// what zlib's compress gives. Fast compression: the text shrinks about as much as by the best.
std::optional<std::string> Compressed(std::string_view Text) {
    uLongf size = compressBound(Text.size());
    std::string out(4 + size, '\0');
    const auto length = static_cast<std::uint32_t>(Text.size());
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<char>((length >> (8 * i)) & 0xFFU);
    }
    if (compress2(reinterpret_cast<Bytef*>(out.data() + 4), &size,
                  reinterpret_cast<const Bytef*>(Text.data()), Text.size(), 1) != Z_OK) {
        return std::nullopt;
    }
    out.resize(4 + size);
    return out;
}

// The text of a column that Compressed wrote, at most MaxBytes of it; nothing when it is not one
// (a row damaged or written by someone else).
std::optional<std::string> Uncompressed(std::string_view Stored, std::size_t MaxBytes) {
    if (Stored.size() < 4) {
        return std::nullopt;
    }
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(Stored[i])) << (8 * i);
    }
    // A character or two past the cut, for the cut to find where it falls.
    std::string text(std::min<std::size_t>(length, MaxBytes + 4), '\0');
    uLongf size = text.size();
    uLong taken = Stored.size() - 4;
    const int result = uncompress2(reinterpret_cast<Bytef*>(text.data()), &size,
                                   reinterpret_cast<const Bytef*>(Stored.data() + 4), &taken);
    const bool whole = result == Z_OK && size == length;
    const bool cut = result == Z_BUF_ERROR && size == text.size() && length > text.size();
    if (!whole && !cut) {
        return std::nullopt;
    }
    text.resize(size);
    return text;
}

// The row a lookup found, that of key, with its text from TextColumn on when given; nothing when
// its kinds are not two the reader gives. A text longer than the reader keeps (the row written by
// someone else) is cut as the reader cuts it, and the language, redirect target and text, which
// reach pages as UTF-8, are made so.
std::optional<StoredPage> ReadPage(sqlite3_stmt* statement, const PageKey& key,
                                   std::optional<int> TextColumn) {
    const std::string letters = ColumnBytes(statement, 1);
    if (letters.size() != 2) {
        return std::nullopt;
    }
    const std::optional<page::PageKind> kind = page::KindOfLetter(letters[0]);
    const std::optional<page::PageKind> classicKind = page::KindOfLetter(letters[1]);
    if (!kind || !classicKind) {
        return std::nullopt;
    }
    page::PageRecord record;
    page::SetTitle(record, ColumnBytes(statement, 0));
    record.Kind = *kind;
    record.ClassicKind = *classicKind;
    record.Language = StoredText(ColumnBytes(statement, 3), page::MaxLanguageLength);
    record.RedirectTarget = StoredText(ColumnBytes(statement, 4), page::MaxRedirectLength);
    StoredPage page{.Key = key,
                    .Record = std::move(record),
                    .Generated = sqlite3_column_int(statement, 2) != 0};
    if (TextColumn) {
        ReadText(statement, *TextColumn, page);
    }
    return page;
}

// Runs a bound statement that gives no rows, and makes it ready for the next binding.
bool StepDone(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        return false;
    }
    sqlite3_reset(statement);
    return true;
}

} // namespace

PageKey PageKeyOf(const struct stat& status) {
    return PageKey{static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::int64_t>(status.st_size), Nanoseconds(status.st_mtim),
                   Nanoseconds(status.st_ctim)};
}

page::PageRecord StoredPartOf(const page::PageRecord& record) {
    page::PageRecord stored;
    stored.Title = record.Title;
    stored.TitleLines = record.TitleLines;
    stored.Kind = record.Kind;
    stored.ClassicKind = record.ClassicKind;
    stored.Language = record.Language;
    stored.RedirectTarget = record.RedirectTarget;
    stored.Text.Headings = record.Text.Headings;
    stored.Text.Body = record.Text.Body;
    stored.Text.Description = record.Text.Description;
    stored.Text.CachedWordsHash = record.Text.CachedWordsHash;
    return stored;
}

void PageCache::DatabaseCloser::operator()(sqlite3* database) const {
    // Closes once the last statement is finalized, whatever the order.
    sqlite3_close_v2(database);
}

void PageCache::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PageCache::PageCache(const std::string& directory, int readerVersion,
                     std::chrono::milliseconds busyTimeout)
    : settledBeforeNs_(NowNs() - std::chrono::nanoseconds(SettleTime).count()),
      coarseSettledBeforeNs_(NowNs() - std::chrono::nanoseconds(CoarseSettleTime).count()) {
    Open(directory, readerVersion, busyTimeout);
}

PageCache::~PageCache() {
    Flush();
}

bool PageCache::Open(const std::string& directory, int readerVersion,
                     std::chrono::milliseconds busyTimeout) {
    if (directory.empty()) {
        Fail(GetMsg(Msg::NoHomeForCache));
        return false;
    }
    if (std::string failure = MakeCacheDirectory(directory); !failure.empty()) {
        Fail(std::move(failure));
        return false;
    }
    file_ = directory + "/" + std::string(FileName);
    sqlite3* opened = nullptr;
    // The object is used by one thread at a time, so SQLite's own mutexes are not needed.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int result = sqlite3_open_v2(file_.c_str(), &opened, flags, nullptr);
    database_.reset(opened);
    if (result != SQLITE_OK) {
        FailWithDatabaseError();
        return false;
    }
    sqlite3_extended_result_codes(opened, 1);
    sqlite3_busy_timeout(opened, static_cast<int>(busyTimeout.count()));
    // The rows are read once a run, in the walk's order, and the system keeps the file in its
    // own cache: a small cache of SQLite's own costs no speed and keeps the process small.
    return Execute(ReadingCacheSize) && Execute("PRAGMA recursive_triggers = ON") &&
           ChooseJournal(platform::IsOnNetworkFileSystem(directory)) &&
           PrepareSchema(readerVersion) && Prepare(lookup_, LookupSql) &&
           Prepare(lookupWithText_, LookupWithTextSql) && Prepare(loadWords_, LoadWordsSql) &&
           Prepare(store_, StoreSql) && Prepare(storeWords_, StoreWordsSql) &&
           Prepare(remove_, RemoveSql) && Prepare(removeDirectory_, RemoveDirectorySql) &&
           Prepare(listRows_, ListRowsSql) && Prepare(listRowsWithText_, ListRowsWithTextSql);
}

// WAL lets a second run read while this one writes; with it, synchronous NORMAL syncs at
// checkpoints only, which may lose the last rows on a power cut but never corrupts the file.
// WAL keeps its index in memory shared through a file, which runs on other hosts cannot see:
// on a file system other hosts share (a home on NFS), two machines at once could damage the
// cache. There the rollback journal, kept apart by file locks, serves, fully synced.
bool PageCache::ChooseJournal(bool SharedWithOtherHosts) {
    if (SharedWithOtherHosts) {
        // A file left in WAL mode (made before it moved there) is switched back, which needs
        // it to itself: while another run holds it, this one goes without the cache.
        std::optional<std::string> mode;
        if (!QueryText("PRAGMA journal_mode = DELETE", mode)) {
            return false;
        }
        if (mode != "delete") {
            Fail(GetMsg(Msg::WalOnNetwork, file_));
            return false;
        }
        return true;
    }
    // The switch needs the file to itself and does not wait for it. Busy means another run
    // holds it, most likely making the same switch: this run then goes on in the mode the
    // file has, and follows the switch as soon as it is made.
    const int result =
        sqlite3_exec(database_.get(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (result != SQLITE_OK && result != SQLITE_BUSY) {
        FailWithDatabaseError();
        return false;
    }
    return Execute("PRAGMA synchronous = NORMAL");
}

// Makes the tables when the file is new or of another layout, and empties them when the rows
// come from another reader version. One write transaction, so two runs starting together
// take turns.
bool PageCache::PrepareSchema(int readerVersion) {
    std::optional<std::int64_t> layout;
    std::optional<std::int64_t> storedReader;
    if (!Execute("BEGIN IMMEDIATE") || !QueryNumber("PRAGMA user_version", layout)) {
        return false;
    }
    if (layout != SchemaVersion) {
        // The version is a constant of this file, never outside data.
        const std::string setLayout = "PRAGMA user_version = " + std::to_string(SchemaVersion);
        if (!Execute(CreateSchema) || !Execute(setLayout.c_str())) {
            return false;
        }
    }
    if (!QueryNumber("SELECT reader_version FROM meta", storedReader)) {
        return false;
    }
    if (storedReader != readerVersion) {
        Statement insert;
        if (!Execute("DELETE FROM words; DELETE FROM pages; DELETE FROM meta") ||
            !Prepare(insert, "INSERT INTO meta (reader_version) VALUES (?1)")) {
            return false;
        }
        sqlite3_bind_int64(insert.get(), 1, readerVersion);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            FailWithDatabaseError();
            return false;
        }
    }
    std::optional<std::int64_t> anyRow;
    if (!QueryNumber("SELECT 1 FROM pages LIMIT 1", anyRow)) {
        return false;
    }
    heldNoRowsAtOpen_ = !anyRow;
    return Execute("COMMIT");
}

bool PageCache::QueryFirstRow(const char* sql,
                              const std::function<void(sqlite3_stmt* row)>& TakeRow) {
    Statement query;
    if (!Prepare(query, sql)) {
        return false;
    }
    const int result = sqlite3_step(query.get());
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        FailWithDatabaseError();
        return false;
    }
    if (result == SQLITE_ROW) {
        TakeRow(query.get());
    }
    return true;
}

bool PageCache::QueryNumber(const char* sql, std::optional<std::int64_t>& number) {
    number.reset();
    return QueryFirstRow(sql, [&](sqlite3_stmt* row) { number = sqlite3_column_int64(row, 0); });
}

bool PageCache::QueryText(const char* sql, std::optional<std::string>& text) {
    text.reset();
    return QueryFirstRow(sql, [&](sqlite3_stmt* row) {
        if (const unsigned char* column = sqlite3_column_text(row, 0)) {
            text = reinterpret_cast<const char*>(column);
        }
    });
}

bool PageCache::Prepare(Statement& statement, const char* sql) {
    sqlite3_stmt* prepared = nullptr;
    const int result = sqlite3_prepare_v2(database_.get(), sql, -1, &prepared, nullptr);
    statement.reset(prepared);
    if (result != SQLITE_OK) {
        FailWithDatabaseError();
        return false;
    }
    return true;
}

bool PageCache::Execute(const char* sql) {
    if (sqlite3_exec(database_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        FailWithDatabaseError();
        return false;
    }
    return true;
}

std::optional<StoredPage> PageCache::Lookup(const PageKey& key, WithText text) {
    if (!BeginRead()) {
        return std::nullopt;
    }
    const bool withText = text == WithText::Yes;
    sqlite3_stmt* statement = (withText ? lookupWithText_ : lookup_).get();
    BindKey(statement, 1, key);
    const int result = sqlite3_step(statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        FailWithDatabaseError();
        return std::nullopt;
    }
    std::optional<StoredPage> found =
        result == SQLITE_ROW
            ? ReadPage(statement, key,
                       withText ? std::optional<int>(LookupTextColumn) : std::nullopt)
            : std::nullopt;
    sqlite3_reset(statement);
    return found;
}

bool PageCache::LoadWords(const PageKey& key, page::PageText& text) {
    if (!BeginRead()) {
        return false;
    }
    sqlite3_stmt* statement = loadWords_.get();
    BindKey(statement, 1, key);
    const int result = sqlite3_step(statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        FailWithDatabaseError();
        return false;
    }
    std::optional<std::string> headings;
    std::optional<std::string> body;
    if (result == SQLITE_ROW) {
        headings = Uncompressed(ColumnBytes(statement, 0), page::MaxPageTextBytes);
        body = Uncompressed(ColumnBytes(statement, 1), page::MaxPageTextBytes);
    }
    sqlite3_reset(statement);
    if (!headings || !body) {
        return false;
    }
    // Made UTF-8 and bounded as the reader gives them, as a row written by someone else may not be.
    text.Headings = StoredLines(std::move(*headings), page::MaxPageTextBytes);
    text.Body = StoredLines(std::move(*body), page::MaxPageTextBytes - text.Headings.size());
    text.CachedWordsHash.reset();
    return true;
}

void PageCache::Store(std::string_view directory, std::string_view name, StoredPage page) {
    const PageKey& key = page.Key;
    // A record whose words were left in a row has them no more: its row stays as it is.
    if (Usable() && !page.Record.Text.CachedWordsHash &&
        key.ChangedNs < (HasCoarseTimes(key) ? coarseSettledBeforeNs_ : settledBeforeNs_)) {
        Queue(PendingWrite{std::string(directory), std::string(name), std::move(page)});
    }
}

std::map<std::string, StoredPage, std::less<>>
PageCache::RowsOfDirectory(std::string_view directory, std::span<const std::string> namesPresent,
                           WithText text) {
    std::map<std::string, StoredPage, std::less<>> rows;
    if (!BeginRead()) {
        return rows;
    }
    std::vector<std::string_view> present(namesPresent.begin(), namesPresent.end());
    std::sort(present.begin(), present.end());
    std::vector<std::string> missing;
    const bool withText = text == WithText::Yes;
    sqlite3_stmt* statement = (withText ? listRowsWithText_ : listRows_).get();
    BindBytes(statement, 1, directory);
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string name = ColumnBytes(statement, 5);
        std::optional<StoredPage> page =
            ReadPage(statement, ColumnKey(statement, 6),
                     withText ? std::optional<int>(ListedTextColumn) : std::nullopt);
        if (!std::binary_search(present.begin(), present.end(), name)) {
            missing.push_back(std::move(name));
        } else if (page) {
            rows.emplace(std::move(name), std::move(*page));
        }
    }
    if (result != SQLITE_DONE) {
        FailWithDatabaseError();
        return {};
    }
    sqlite3_reset(statement);
    for (std::string& name : missing) {
        Queue(PendingWrite{std::string(directory), std::move(name), std::nullopt});
    }
    return rows;
}

std::vector<std::string> PageCache::StoredDirectories() {
    std::vector<std::string> directories;
    Statement query;
    if (!BeginRead() || !Prepare(query, ListDirectoriesSql)) {
        return directories;
    }
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(query.get())) == SQLITE_ROW) {
        directories.push_back(ColumnBytes(query.get(), 0));
    }
    if (result != SQLITE_DONE) {
        FailWithDatabaseError();
        return {};
    }
    return directories;
}

void PageCache::ForgetDirectory(std::string_view directory) {
    if (Usable()) {
        Queue(PendingWrite{std::string(directory), {}, std::nullopt, true});
    }
}

std::string PageCache::DeleteDatabase(const std::string& directory) {
    const std::string file = directory + "/" + std::string(FileName);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string path = file + suffix;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            return GetMsg(Msg::ReportLine, path, std::strerror(errno));
        }
    }
    return {};
}

bool PageCache::BeginRead() {
    if (!Usable()) {
        return false;
    }
    if (readsInTransaction_ > 0 && readsInTransaction_ < ReadsPerTransaction) {
        ++readsInTransaction_;
        return true;
    }
    if (!EndRead() || !Execute("BEGIN")) {
        return false;
    }
    readsInTransaction_ = 1;
    return true;
}

bool PageCache::EndRead() {
    if (!Usable()) {
        return false;
    }
    const bool reading = readsInTransaction_ > 0;
    readsInTransaction_ = 0;
    return !reading || Execute("COMMIT");
}

void PageCache::Queue(PendingWrite write) {
    if (write.Row) {
        const page::PageText& text = write.Row->Record.Text;
        pendingTextBytes_ += text.Headings.size() + text.Body.size();
    }
    pending_.push_back(std::move(write));
    if (pending_.size() >= WritesPerTransaction || pendingTextBytes_ >= PendingTextBytes) {
        Flush();
    }
}

void PageCache::Flush() {
    if (!EndRead() || pending_.empty() || !Execute(WritingCacheSize) ||
        !Execute("BEGIN IMMEDIATE")) {
        return;
    }
    for (const PendingWrite& write : pending_) {
        if (!Write(write)) {
            FailWithDatabaseError(); // closing the connection rolls the transaction back
            return;
        }
    }
    if (Execute("COMMIT") && Execute(ReadingCacheSize)) {
        pending_.clear();
        pendingTextBytes_ = 0;
    }
}

bool PageCache::Write(const PendingWrite& write) {
    if (write.WholeDirectory) {
        BindBytes(removeDirectory_.get(), 1, write.Directory);
        return StepDone(removeDirectory_.get());
    }
    sqlite3_stmt* statement = write.Row ? store_.get() : remove_.get();
    BindBytes(statement, 1, write.Directory);
    BindBytes(statement, 2, write.Name);
    if (write.Row) {
        const StoredPage& page = *write.Row;
        BindKey(statement, 3, page.Key);
        BindBytes(statement, 8, page::WrittenTitle(page.Record));
        const std::array<char, 2> letters{page::KindLetter(page.Record.Kind),
                                          page::KindLetter(page.Record.ClassicKind)};
        sqlite3_bind_text(statement, 9, letters.data(), 2, SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 10, page.Generated ? 1 : 0);
        BindBytes(statement, 11, page.Record.Language);
        BindBytes(statement, 12, page.Record.RedirectTarget);
        sqlite3_bind_int(statement, 13, page.HasText ? 1 : 0);
        sqlite3_bind_int64(statement, 14, static_cast<sqlite3_int64>(WordsHashOf(page.Record)));
        BindBytes(statement, 15, page.Record.Text.Description);
    }
    return StepDone(statement) && (!write.Row || !write.Row->HasText || WriteWords(*write.Row));
}

// The words of the row stored last.
bool PageCache::WriteWords(const StoredPage& page) {
    const std::optional<std::string> headings = Compressed(page.Record.Text.Headings);
    const std::optional<std::string> body = Compressed(page.Record.Text.Body);
    if (!headings || !body) {
        return false;
    }
    sqlite3_stmt* statement = storeWords_.get();
    sqlite3_bind_int64(statement, 1, sqlite3_last_insert_rowid(database_.get()));
    BindBytes(statement, 2, *headings);
    BindBytes(statement, 3, *body);
    return StepDone(statement);
}

void PageCache::FailWithDatabaseError() {
    Fail(GetMsg(Msg::ReportLine, file_, sqlite3_errmsg(database_.get())));
}

void PageCache::Fail(std::string reason) {
    if (failure_.empty()) {
        failure_ = std::move(reason);
    }
    pending_.clear();
    pendingTextBytes_ = 0;
    readsInTransaction_ = 0;
    listRowsWithText_.reset();
    listRows_.reset();
    removeDirectory_.reset();
    remove_.reset();
    storeWords_.reset();
    store_.reset();
    loadWords_.reset();
    lookupWithText_.reset();
    lookup_.reset();
    database_.reset();
}

} // namespace sarnaby::pagecache
