#include "index/IndexWriter.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "index/IndexRun.h"
#include "indexpage/ChildIndexUpdate.h"
#include "indexpage/IndexPage.h"
#include "indexpage/IndexPageStyle.h"
#include "page/PageReader.h"
#include "platform/FileSystem.h"
#include "platform/LocaleFormat.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <utility>

namespace {

// The rows of the pending index pages of Dir's sub-tree (Dir open as DirFd), each of which
// receives its up row linking to this page. Returns the number of rows.
int AppendSubDirectoryRows(IndexRun& Run, IndexPageStyle& Style, std::string& Page,
                           const std::string& Dir, int DirFd, const std::string& IndexPath,
                           const std::string& Title) {
    int rows = 0;
    PendingIndex pending;
    while (Run.Pending.TakeBelow(Dir, pending)) {
        if (pending.UpRowTo != IndexPath) { // written before this page was known to list it
            Style.UpdateChildIndex(Run.Texts, DirFd, Dir, pending.IndexPath, IndexPath, Title);
        }
        Style.AppendSubDirRow(Run.Texts, Page, Dir,
                              {.Title = pending.Title,
                               .IndexPath = pending.IndexPath,
                               .SizeText = pending.SizeText,
                               .DateText = pending.DateText});
        ++rows;
    }
    return rows;
}

int AppendPageRows(IndexRun& Run, IndexPageStyle& Style, std::string& Page,
                   const std::string& Dir) {
    for (int slot = 1; slot <= Run.Entries.Count(); ++slot) {
        Style.AppendPageRow(Run.Texts, Page, Dir, Run.Entries.At(slot));
    }
    return Run.Entries.Count();
}

// What the directory holds under the index page's name before this run writes it: the page
// it would write (Unchanged), an index page the program wrote, or something of the user's.
enum class OldIndexPage { None, Unchanged, Ours, Users };

// A file of the same size is read whole once, both to tell it is the program's and to compare;
// Info receives the status of the name (not following a link).
OldIndexPage LookAtOldIndexPage(int DirFd, std::string_view Page, struct stat& Info) {
    if (::fstatat(DirFd, IndexFileName, &Info, AT_SYMLINK_NOFOLLOW) != 0) {
        return OldIndexPage::None;
    }
    if (!S_ISREG(Info.st_mode) || static_cast<std::size_t>(Info.st_size) != Page.size()) {
        return IsGeneratedIndexPageAt(DirFd, IndexFileName) ? OldIndexPage::Ours
                                                            : OldIndexPage::Users;
    }
    std::string old;
    if (!ReadWholeFileAt(DirFd, IndexFileName, O_NOFOLLOW, old) || !IsGeneratedIndexText(old)) {
        return OldIndexPage::Users;
    }
    return old == Page ? OldIndexPage::Unchanged : OldIndexPage::Ours;
}

// The size and date texts of the page as it now is, or two empty texts when it is not found.
// The size is the page's without its up row, as the sub-directory rows have always shown it.
void DescribePage(IndexPageStyle& Style, int DirFd, std::size_t SizeBeforeUpRow,
                  const struct stat* Known, std::string& SizeText, std::string& DateText) {
    struct stat info {};
    if (Known != nullptr || ::fstatat(DirFd, IndexFileName, &info, 0) == 0) {
        SizeText = std::to_string(SizeBeforeUpRow);
        DateText =
            Style.SubDirDateText(DayNumberFromTime((Known != nullptr ? *Known : info).st_mtime));
    }
}

// Only an index page that the program wrote is ever deleted, and only a deletion that
// happened is counted.
void DeleteOldIndex(int DirFd, RunCounts& Counts) {
    if (IsGeneratedIndexPageAt(DirFd, IndexFileName) &&
        Fs().UnlinkAt(DirFd, IndexFileName, 0) == 0) {
        ++Counts.Deleted;
    }
}

// The top of the tree whose walk writes the page of Dir, Depth levels below it.
std::string TopDirOf(std::string Dir, int Depth) {
    for (; Depth > 0; --Depth) {
        Dir = ParentPath(Dir);
    }
    return Dir;
}

// The page's text in Style: the rows of Dir's pending sub-directory pages and of its pages,
// with the up row to UpRowDir's page unless that is empty. SizeBeforeUpRow receives its size
// without it.
std::string IndexPageText(IndexRun& Run, IndexPageStyle& Style, const std::string& Dir, int DirFd,
                          int Depth, const std::string& IndexPath, const std::string& UpRowDir,
                          std::size_t& SizeBeforeUpRow) {
    const std::string title = IndexTitleOf(Dir);
    std::string page;
    // Below the top, the walk writes the top's page too; an up row is expected only then.
    Style.AppendHead(Run.Texts, page,
                     {.Dir = Dir,
                      .Title = title,
                      .TopDir = TopDirOf(Dir, Depth),
                      .TopHasPage = !UpRowDir.empty()});
    const std::size_t headSize = page.size();
    if (!UpRowDir.empty()) { // its place: right below the table's heading row, which ends the head
        page.append(
                Style.UpRow(Run.Texts, IndexPath, IndexPathOf(UpRowDir), IndexTitleOf(UpRowDir)))
            .append(CRLF);
    }
    const std::size_t upRowSize = page.size() - headSize;
    Style.AppendTableStart(page);
    if (Style.BreaksTiesByName()) {
        Run.Entries.SortWithNaturalTies();
    } else {
        Run.Entries.Sort(Run.Entries.Count());
    }
    int rows = AppendSubDirectoryRows(Run, Style, page, Dir, DirFd, IndexPath, title);
    rows += AppendPageRows(Run, Style, page, Dir);
    Style.AppendFoot(page, rows);
    SizeBeforeUpRow = page.size() - upRowSize;
    return page;
}

// Writes the index page of Dir, with the up row to UpRowDir's page unless that is empty, and
// records it as pending for its ancestor. A page that holds what would be written is left as
// it is: an unchanged tree writes nothing, and an unchanged page keeps its date, so its
// parent's row, and the parent page, stay the same too. False on any failure, a file of that
// name that the program did not write among them: that is the user's. Error receives the
// system's error number of the failure, or 0 when there is none.
bool WriteIndexPage(IndexRun& Run, const std::string& Dir, int DirFd, int Depth,
                    const std::string& IndexPath, const std::string& UpRowDir, int& Error) {
    Error = 0;
    std::size_t sizeBeforeUpRow = 0;
    // The one place where the settings choose the page's style.
    const std::unique_ptr<IndexPageStyle> style = ChosenPageStyle();
    const std::string page =
        IndexPageText(Run, *style, Dir, DirFd, Depth, IndexPath, UpRowDir, sizeBeforeUpRow);
    struct stat oldInfo {};
    const OldIndexPage old = LookAtOldIndexPage(DirFd, page, oldInfo);
    if (old == OldIndexPage::Users) {
        Error = EEXIST;
        return false;
    }
    if (old != OldIndexPage::Unchanged && !WriteFileAtomicallyAt(DirFd, IndexFileName, page)) {
        Error = errno;
        return false;
    }
    // Only a page that is now as this run made it counts; one that held it already counts as
    // rewritten, as it always has.
    ++(old == OldIndexPage::None ? Run.Counts.New : Run.Counts.Changed);
    std::string sizeText;
    std::string dateText;
    DescribePage(*style, DirFd, sizeBeforeUpRow,
                 old == OldIndexPage::Unchanged ? &oldInfo : nullptr, sizeText, dateText);
    return Run.Pending.Add({.Title = IndexTitleOf(Dir),
                            .IndexPath = IndexPath,
                            .SizeText = std::move(sizeText),
                            .DateText = std::move(dateText),
                            .UpRowTo = UpRowDir.empty() ? std::string() : IndexPathOf(UpRowDir)});
}

} // namespace

bool WriteDirIndex(IndexRun& Run, const std::string& Dir, int DirFd, int Depth,
                   const std::string& UpRowDir) {
    const std::string indexPath = IndexPathOf(Dir);
    if (Run.Entries.Count() < 1 && Depth != 0) {
        DeleteOldIndex(DirFd, Run.Counts);
        Run.Entries.Clear();
        return true;
    }
    int error = 0;
    try {
        if (WriteIndexPage(Run, Dir, DirFd, Depth, indexPath, UpRowDir, error)) {
            Run.Entries.Clear();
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
