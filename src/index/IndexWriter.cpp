#include "index/IndexWriter.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "index/EntryTable.h"
#include "index/PendingIndexes.h"
#include "index/RunCounts.h"
#include "indexpage/ChildIndexUpdate.h"
#include "indexpage/IndexPage.h"
#include "page/PageReader.h"
#include "platform/FileSystem.h"
#include "platform/LocaleFormat.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <utility>

namespace {

// The rows of the pending index pages of Dir's sub-tree, each of which receives its up row
// linking to this page. Returns the number of rows.
int AppendSubDirectoryRows(std::string& Page, const std::string& Dir, const std::string& IndexPath,
                           const std::string& Title) {
    int rows = 0;
    PendingIndex pending;
    while (TakePrevEntry(Dir, pending)) {
        if (pending.UpRowTo != IndexPath) { // written before this page was known to list it
            UpdateChildIndex(pending.IndexPath, IndexPath, Title);
        }
        AppendSubDirRow(Page, Dir,
                        {.Title = pending.Title,
                         .IndexPath = pending.IndexPath,
                         .SizeText = pending.SizeText,
                         .DateText = pending.DateText});
        ++rows;
    }
    return rows;
}

int AppendPageRows(std::string& Page, const std::string& Dir) {
    for (int slot = 1; slot <= IndexEntryCount(); ++slot) {
        const IndexEntry& entry = IndexEntryAt(slot);
        AppendPageRow(Page, Dir,
                      {.Title = entry.Title,
                       .FilePath = entry.FilePath,
                       .Size = entry.Size,
                       .Date = entry.Date,
                       .PageType = entry.PageType});
    }
    return IndexEntryCount();
}

bool IndexPageExists(int DirFd) {
    struct stat info {};
    return ::fstatat(DirFd, IndexFileName, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// The size and date texts of the page just written, or two empty texts when it is not found.
// The size is the page's without its up row, as the sub-directory rows have always shown it.
void DescribeWrittenPage(int DirFd, std::size_t SizeBeforeUpRow, std::string& SizeText,
                         std::string& DateText) {
    struct stat info {};
    if (::fstatat(DirFd, IndexFileName, &info, 0) == 0) {
        SizeText = std::to_string(SizeBeforeUpRow);
        DateText = DateTimeText(DayNumberFromTime(info.st_mtime));
    }
}

// Writes the page unless the file holds it already: an unchanged tree writes nothing, and an
// unchanged page keeps its date, so its parent's row, and the parent page, stay the same too.
bool WriteUnlessUnchanged(int DirFd, const std::string& Page) {
    return FileHoldsAt(DirFd, IndexFileName, Page) ||
           WriteFileAtomicallyAt(DirFd, IndexFileName, Page);
}

// Only an index page that the program wrote is ever deleted, and only a deletion that
// happened is counted.
void DeleteOldIndex(int DirFd) {
    if (IsGeneratedIndexPageAt(DirFd, IndexFileName) &&
        Fs().UnlinkAt(DirFd, IndexFileName, 0) == 0) {
        CountDeletedIndex();
    }
}

// Writes the index page of Dir, with the up row to UpRowDir's page unless that is empty, and
// records it as pending for its ancestor. False on any failure, a file of that name that the
// program did not write among them: that is the user's. Error receives the system's error
// number of the failure, or 0 when there is none.
bool WriteIndexPage(const std::string& Dir, int DirFd, const std::string& IndexPath,
                    const std::string& UpRowDir, int& Error) {
    Error = 0;
    const bool exists = IndexPageExists(DirFd);
    if (exists && !IsGeneratedIndexPageAt(DirFd, IndexFileName)) {
        Error = EEXIST;
        return false;
    }
    const std::string title = IndexTitleOf(Dir);
    std::string page;
    AppendPageHead(page, Dir, title);
    SortIndexEntries(IndexEntryCount());
    int rows = AppendSubDirectoryRows(page, Dir, IndexPath, title);
    rows += AppendPageRows(page, Dir);
    AppendPageFoot(page, rows);
    const std::size_t sizeBeforeUpRow = page.size();
    std::string upRowTo;
    if (!UpRowDir.empty()) {
        upRowTo = IndexPathOf(UpRowDir);
        page = WithUpRows(page, UpRow(IndexPath, upRowTo, IndexTitleOf(UpRowDir)));
    }
    if (!WriteUnlessUnchanged(DirFd, page)) {
        Error = errno;
        return false;
    }
    // Only a page that is now as this run made it counts; one that held it already counts as
    // rewritten, as it always has.
    exists ? CountChangedIndex() : CountNewIndex();
    std::string sizeText;
    std::string dateText;
    DescribeWrittenPage(DirFd, sizeBeforeUpRow, sizeText, dateText);
    return AddPrevEntry({.Title = title,
                         .IndexPath = IndexPath,
                         .SizeText = std::move(sizeText),
                         .DateText = std::move(dateText),
                         .UpRowTo = std::move(upRowTo)});
}

} // namespace

bool WriteDirIndex(const std::string& Dir, int DirFd, int Depth, const std::string& UpRowDir) {
    const std::string indexPath = IndexPathOf(Dir);
    if (IndexEntryCount() < 1 && Depth != 0) {
        DeleteOldIndex(DirFd);
        ClearIndexEntries();
        return true;
    }
    int error = 0;
    try {
        if (WriteIndexPage(Dir, DirFd, indexPath, UpRowDir, error)) {
            ClearIndexEntries();
            return true;
        }
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    } catch (const std::exception&) {
        // reported below like every other failure
    }
    ShowPathError(ErrorCode::IndexWrite, GetMsg(Msg::CreateIndexError), indexPath, error);
    return false;
}
