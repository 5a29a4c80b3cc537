// The page cache: what reading a page found (its title, its kind, its language and redirect
// target, whether it is an index page the program wrote, and for a run that searches the pages'
// text what the page says), kept in an SQLite database and found again by the page's file
// identity, so that an unchanged page need not be opened on the next run.
//
// The cache never fails a run. When its database cannot be made, opened, read or written
// (missing rights, a lock held too long, a corrupt file, a full disk), the object turns
// unusable for the rest of its life: lookups miss and stores do nothing, and FailureReason()
// says once why, for the caller to show. A page's text is part of its row and fails with it.
// A row stored without the text (by a run that did not search it) is no row to a lookup that
// wants the text: that page is read again, and its row replaced with one that has it. A lookup
// with the text gives the page's description and the hash of its words; its headings and body,
// compressed in the row, are read apart (LoadWords) where they are needed, and a row whose
// words cannot be read gives none: the caller reads the page.
#pragma once

#include "page/PageReader.h"
#include "page/PageRecord.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sarnaby::pagecache {

// What tells one state of a page's file from another: any write sets the change time (ctime),
// which nobody can set back, so an equal key means equal content (see SettleTime for the one
// exception).
struct PageKey {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0; // st_mtim in nanoseconds since the epoch
    std::int64_t ChangedNs = 0;  // st_ctim in nanoseconds since the epoch

    friend bool operator==(const PageKey&, const PageKey&) = default;
};

// The key of the file that status describes.
PageKey PageKeyOf(const struct stat& status);

// A row as stored: the key of the file it was read from, and what reading it found. Of the
// record only the title (its bytes as written, line breaks kept), the two kinds, the
// language, the redirect target and the text are stored; the walk adds the rest.
struct StoredPage {
    PageKey Key;
    page::PageRecord Record;
    bool Generated = false; // an index page the program wrote: the record means nothing
    bool HasText = false;   // the page was read with its text, which the record holds

    friend bool operator==(const StoredPage&, const StoredPage&) = default;
};

// The part of record that a row keeps, copied without the rest (its path, its counts), so that
// a store waiting to be written holds no more than it writes.
page::PageRecord StoredPartOf(const page::PageRecord& record);

// One connection to the cache database. Not thread-safe: one object is used by one thread at
// a time. Several objects, in one process or in several, may use the same database at once.
class PageCache {
  public:
    // The database file inside the cache directory.
    static constexpr std::string_view FileName = "pages.db";
    // How long a call waits for another process's write to end before the cache gives up.
    static constexpr std::chrono::milliseconds DefaultBusyTimeout{5000};
    // Stores wait in memory and are written together, in one short transaction, once this
    // many are waiting, so the database is locked for writing only briefly and rarely, and each
    // page of its indexes is written about once for many rows.
    static constexpr std::size_t WritesPerTransaction = 2000;
    // Or once the texts of the stores waiting hold this many bytes, so that they stay small.
    static constexpr std::size_t PendingTextBytes = 4 * 1024 * 1024;
    // Lookups share one read transaction, since starting one costs file locking calls; it
    // ends after this many reads, and before every write, so that it never holds up the
    // checkpoints of another run for long.
    static constexpr std::size_t ReadsPerTransaction = 1000;
    // A page whose ctime is less than this before the cache was opened is not stored (the
    // next run stores it): a second write within the same tick of the file system's clock
    // would leave its key unchanged. Tests that expect a page to be stored give it an old
    // enough ctime, or wait this long before opening the cache.
    static constexpr std::chrono::milliseconds SettleTime{100};
    // The same for a file whose times carry no nanoseconds: its file system counts whole
    // seconds (ext4 with small inodes, many NFS servers) or two (FAT).
    static constexpr std::chrono::milliseconds CoarseSettleTime{2000};

    // Opens or creates the database in directory (created, mode 0700, when missing). Rows
    // written under another readerVersion are dropped, so they are never returned.
    PageCache(const std::string& directory, int readerVersion,
              std::chrono::milliseconds busyTimeout = DefaultBusyTimeout);
    // Writes the stores still waiting, as Flush does.
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    // True when the database held no page's row when it was opened (a new cache, or one
    // emptied for another reader version): its rows are this object's own stores since.
    bool HeldNoRowsAtOpen() const { return heldNoRowsAtOpen_; }
    // False once anything has failed; FailureReason() then says why.
    bool Usable() const { return database_ != nullptr; }
    // "<file>: <why>" of the first failure; the empty text while the cache is usable.
    const std::string& FailureReason() const { return failure_; }

    // What was stored for a page with this key, as written by the last Flush, whatever the
    // row's directory and name (a renamed or hard-linked page keeps its key). Nothing when no
    // row matches or the cache is unusable. The text is read only when asked for (and then
    // HasText tells whether the row has it), and then only its description and the hash of its
    // words (PageText::CachedWordsHash): LoadWords gives the rest.
    std::optional<StoredPage> Lookup(const PageKey& key, page::WithText text = page::WithText::No);
    // Fills in the headings and body of the page with this key from its row, as written by the
    // last Flush, and clears text.CachedWordsHash. False when the row has no text, is gone, or
    // cannot be read (then the cache may have turned unusable).
    bool LoadWords(const PageKey& key, page::PageText& text);

    // Remembers what reading the page name in directory found, replacing the row of the same
    // directory and name. Give the directory always in the same spelling, as ForgetMissing
    // gets it. Written at the next Flush, which comes by itself every WritesPerTransaction.
    void Store(std::string_view directory, std::string_view name, StoredPage page);

    // The rows of directory, as written by the last Flush, by name: one query for all the
    // pages of a directory. The rows whose name is not among namesPresent (the names the
    // directory now lists) are left out and dropped. The text as for Lookup.
    std::map<std::string, StoredPage, std::less<>>
    RowsOfDirectory(std::string_view directory, std::span<const std::string> namesPresent,
                    page::WithText text = page::WithText::No);

    // The directories that rows are kept for, as written by the last Flush, each once. None
    // when the cache is unusable.
    std::vector<std::string> StoredDirectories();
    // Drops every row of directory (in the spelling Store got it) at the next Flush.
    void ForgetDirectory(std::string_view directory);

    // Deletes the database in directory with the journal files SQLite keeps beside it: the
    // empty text when none of them is left (or none was there), else "<file>: <why>".
    static std::string DeleteDatabase(const std::string& directory);

    // Writes the stores and drops that are waiting. Call it at the end of a walk, before
    // showing FailureReason(): a failure here makes the cache unusable like any other.
    void Flush();

  private:
    struct DatabaseCloser {
        void operator()(sqlite3* database) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    // A store, or with no Row a drop of the name (or of the whole directory), waiting for the
    // next Flush.
    struct PendingWrite {
        std::string Directory;
        std::string Name;
        std::optional<StoredPage> Row;
        bool WholeDirectory = false;
    };

    // False after a failure, which Fail has been given.
    bool Open(const std::string& directory, int readerVersion,
              std::chrono::milliseconds busyTimeout);
    bool ChooseJournal(bool SharedWithOtherHosts);
    bool PrepareSchema(int readerVersion);
    // Runs sql and gives its first row, when it gives one, to TakeRow; false after a failure.
    bool QueryFirstRow(const char* sql, const std::function<void(sqlite3_stmt* row)>& TakeRow);
    // The first column of the first row of sql, nothing when it gives no row; false after a
    // failure.
    bool QueryNumber(const char* sql, std::optional<std::int64_t>& number);
    bool QueryText(const char* sql, std::optional<std::string>& text);
    bool Prepare(Statement& statement, const char* sql);
    bool Execute(const char* sql);
    bool Write(const PendingWrite& write);
    bool WriteWords(const StoredPage& page);
    // Joins or starts the read transaction; false when the cache is or turns unusable.
    bool BeginRead();
    // Ends the read transaction, if one is open; false when the cache is or turns unusable.
    bool EndRead();
    void Queue(PendingWrite write);
    // Ends the connection, keeping the first reason given.
    void Fail(std::string reason);
    // Fail with the database's message for its last error.
    void FailWithDatabaseError();

    std::string file_;
    std::string failure_;
    std::int64_t settledBeforeNs_ = 0;       // a ctime from before this is safe to store
    std::int64_t coarseSettledBeforeNs_ = 0; // the same for times in whole seconds
    std::size_t readsInTransaction_ = 0;     // 0 while no read transaction is open
    bool heldNoRowsAtOpen_ = false;
    std::vector<PendingWrite> pending_;
    std::size_t pendingTextBytes_ = 0; // of the pages' texts in pending_
    // The connection is closed after the statements, which are declared after it.
    std::unique_ptr<sqlite3, DatabaseCloser> database_;
    Statement lookup_;
    Statement lookupWithText_;
    Statement loadWords_;
    Statement store_;
    Statement storeWords_;
    Statement remove_;
    Statement removeDirectory_;
    Statement listRows_;
    Statement listRowsWithText_;
};

} // namespace sarnaby::pagecache
