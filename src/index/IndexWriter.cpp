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

namespace {

// The rows of the pending index pages of Dir's sub-tree, each of which receives its up row
// linking to this page. Returns the number of rows.
int AppendSubDirectoryRows(std::string& Page, const std::string& Dir, const std::string& IndexPath,
                           const std::string& Title) {
    int rows = 0;
    PendingIndex pending;
    while (
        TakePrevEntry(Dir, pending.Title, pending.IndexPath, pending.SizeText, pending.DateText)) {
        UpdateChildIndex(pending.IndexPath, IndexPath, Title);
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
// They are taken before the parent's up row goes into the page, as the sub-directory rows have
// always shown them.
void DescribeWrittenPage(int DirFd, std::string& SizeText, std::string& DateText) {
    struct stat info {};
    if (::fstatat(DirFd, IndexFileName, &info, 0) == 0) {
        SizeText = std::to_string(info.st_size);
        DateText = DateTimeText(DayNumberFromTime(info.st_mtime));
    }
}

// Only an index page that the program wrote is ever deleted, and only a deletion that
// happened is counted.
void DeleteOldIndex(int DirFd) {
    if (IsGeneratedIndexPageAt(DirFd, IndexFileName) &&
        Fs().UnlinkAt(DirFd, IndexFileName, 0) == 0) {
        CountDeletedIndex();
    }
}

// Writes the index page of Dir and records it as pending for its ancestor. False on any
// failure, a file of that name that the program did not write among them: that is the user's.
// Error receives the system's error number of the failure, or 0 when there is none.
bool WriteIndexPage(const std::string& Dir, int DirFd, const std::string& IndexPath, int& Error) {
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
    if (!WriteFileAtomicallyAt(DirFd, IndexFileName, page)) {
        Error = errno;
        return false;
    }
    exists ? CountChangedIndex() : CountNewIndex(); // only a page really written counts
    std::string sizeText;
    std::string dateText;
    DescribeWrittenPage(DirFd, sizeText, dateText);
    return AddPrevEntry(title, IndexPath, sizeText, dateText);
}

} // namespace

bool WriteDirIndex(const std::string& Dir, int DirFd, int Depth) {
    const std::string indexPath = IndexPathOf(Dir);
    if (IndexEntryCount() < 1 && Depth != 0) {
        DeleteOldIndex(DirFd);
        ClearIndexEntries();
        return true;
    }
    int error = 0;
    try {
        if (WriteIndexPage(Dir, DirFd, indexPath, error)) {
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
