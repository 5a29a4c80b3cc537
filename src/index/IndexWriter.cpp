#include "index/IndexWriter.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Reporter.h"
#include "index/ChildIndexUpdate.h"
#include "index/IndexRun.h"
#include "index/OldIndexPage.h"
#include "indexpage/IndexPage.h"
#include "indexpage/IndexPageStyle.h"
#include "page/GeneratedPage.h"
#include "platform/FileSystem.h"
#include "platform/LocaleFormat.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <new>
#include <span>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace sarnaby::index {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::CRLF, base::Expected, base::Fail, base::Failure, base::GetMsg, base::ParentPath,
    base::PathFailure, base::PlannedChange, base::Reporter, base::SortKey;
using indexpage::IndexPageStyle, indexpage::IndexPathOf, indexpage::SubDirRow;
using page::IndexFileName;

namespace {

// The pending index pages of Dir's sub-tree (Dir open as DirFd), each of which receives its up
// row linking to this page; one that cannot be updated is a failure
// told to Reports, and the page goes on.
std::vector<PendingIndex> TakeSubDirectoryPages(IndexRun& Run, Reporter& Reports,
                                                const IndexPageStyle& Style, const std::string& Dir,
                                                int DirFd, const std::string& IndexPath,
                                                const std::string& Title) {
    std::vector<PendingIndex> taken;
    PendingIndex pending;
    while (Run.Pending.TakeBelow(Dir, pending)) {
        // One written before this page was known to list it gets its up row now.
        if (!pending.UsersPage && pending.UpRowTo != IndexPath) {
            if (Run.DryRun) {
                Reports.ReportPlannedChange(PlannedChange::Rewrite, pending.IndexPath);
            } else if (const Expected<> updated = UpdateChildIndex(
                           Style, DirFd, Dir, pending.IndexPath,
                           Style.UpRow(Run.Texts, pending.IndexPath, IndexPath, Title))) {
                Reports.ReportChangedIndexPage(pending.IndexPath);
            } else {
                Reports.ReportFailure(updated.error());
            }
        }
        taken.push_back(std::move(pending));
    }
    return taken;
}

// The rows of the sub-directories' pages, which hold on to their texts.
std::vector<SubDirRow> SubDirRowsOf(const std::vector<PendingIndex>& Pages) {
    std::vector<SubDirRow> rows;
    rows.reserve(Pages.size());
    for (const PendingIndex& page : Pages) {
        rows.push_back({.Title = page.Title,
                        .IndexPath = page.IndexPath,
                        .SizeText = page.SizeText,
                        .DateText = page.DateText,
                        .PageTitle = page.UsersPage,
                        .SubDirCount = page.SubDirCount,
                        .PageCount = page.PageCount,
                        .StartPageTitle = page.StartPageTitle,
                        .DirDateText = page.DirDateText,
                        .ShownPath = page.ShownPath});
    }
    return rows;
}

// The size and date texts of the page as it now is, or two empty texts when it is not found.
// The size is the page's without its up row, as the sub-directory rows have always shown it.
void DescribePage(const IndexPageStyle& Style, int DirFd, std::size_t SizeBeforeUpRow,
                  const struct stat* Known, std::string& SizeText, std::string& DateText) {
    struct stat info {};
    if (Known != nullptr || ::fstatat(DirFd, IndexFileName, &info, 0) == 0) {
        SizeText = std::to_string(SizeBeforeUpRow);
        DateText = Style.SubDirDateText(
            platform::DayNumberFromTime((Known != nullptr ? *Known : info).st_mtime));
    }
}

// Only an index page that the program wrote is ever deleted, and only a deletion that
// happened (or in a dry run, would happen) is counted.
void DeleteOldIndex(IndexRun& Run, Reporter& Reports, int DirFd, const std::string& IndexPath) {
    if (!page::IsGeneratedIndexPageAt(DirFd, IndexFileName)) {
        return;
    }
    if (Run.DryRun) {
        Reports.ReportPlannedChange(PlannedChange::Delete, IndexPath);
    } else if (platform::Fs().UnlinkAt(DirFd, IndexFileName, 0) != 0) {
        return;
    } else {
        Reports.ReportChangedIndexPage(IndexPath);
    }
    ++Run.Counts.Deleted;
}

// A dry run's page, not written: the front end is told, and the page is described as it
// would be, written now.
void PlanIndexPage(Reporter& Reports, OldIndexPage Old, const std::string& IndexPath,
                   struct stat& Info) {
    Reports.ReportPlannedChange(
        Old == OldIndexPage::None ? PlannedChange::Write : PlannedChange::Rewrite, IndexPath);
    Info.st_mtime = std::time(nullptr);
}

// Room for the page that the last run wrote (Old, of status Info, as the look at it found it),
// a little more, and never more than a page of tens of thousands of rows needs.
std::size_t RoomForIndexPage(OldIndexPage Old, const struct stat& Info) {
    constexpr std::size_t MaxRoom = 64u << 20;
    if (Old != OldIndexPage::Ours) {
        return 0;
    }
    const auto size = static_cast<std::size_t>(Info.st_size);
    return std::min(size + size / 16, MaxRoom);
}

// The top of Dir's tree, Depth levels above it.
std::string TopDirOf(std::string Dir, int Depth) {
    for (; Depth > 0; --Depth) {
        Dir = ParentPath(Dir);
    }
    return Dir;
}

// Where a directory's page stands in its tree, as the walk tells it: the directories that hold
// the page above (UpRowDir) and the pages that list each level are those of the pages, in the
// output folder where there is one; TreeDir, open as TreeDirFd, is the directory in the tree.
struct PagePlace {
    int Depth;
    const std::string& UpRowDir;
    std::span<const std::string> ListingDirs;
    const std::string& TreeDir;
    int TreeDirFd;
};

// What the page above shows of a page just made, besides its size.
struct MadePage {
    std::size_t SizeBeforeUpRow = 0;
    int SubDirCount = 0;
    int PageCount = 0;
    std::string StartPageTitle;
};

// The title of Dir's start page among its pages Entries: its index.html, else its index.htm;
// empty when it has neither.
std::string StartPageTitleOf(const EntryTable& Entries, const std::string& Dir) {
    for (const char* name : {"index.html", "index.htm"}) {
        const std::string path = base::JoinPath(Dir, name);
        for (const page::PageRecord& record : Entries.Records()) {
            if (record.FilePath == path) {
                return record.Title;
            }
        }
    }
    return {};
}

// The page's text in Style: the rows of Dir's pending sub-directory pages and of its pages,
// with the up row to UpRowDir's page unless that is empty. Made receives its size without it,
// and what the row of Dir shows. The text is made in Room, made for the last run's page: a text
// that grows as it is made holds a page of thousands of rows up to three times over while it is
// copied.
std::string IndexPageText(IndexRun& Run, Reporter& Reports, const IndexPageStyle& Style,
                          const std::string& Dir, int DirFd, const PagePlace& Place,
                          std::int64_t DirChanged, const std::string& IndexPath, std::size_t Room,
                          MadePage& Made) {
    const std::string& upRowDir = Place.UpRowDir;
    const std::string title = Run.Output.TitleOf(Dir);
    const std::string topDir = TopDirOf(Dir, Place.Depth);
    const std::string upRow = upRowDir.empty()
                                  ? std::string()
                                  : Style.UpRow(Run.Texts, IndexPath, IndexPathOf(upRowDir),
                                                Run.Output.TitleOf(upRowDir));
    const SortKey sortKey = Run.Texts.Config().Sort;
    if (Style.BreaksTiesByName()) {
        Run.Entries.SortWithNaturalTies(sortKey);
    } else {
        Run.Entries.Sort(Run.Entries.Count(), sortKey);
    }
    const std::vector<PendingIndex> subDirPages =
        TakeSubDirectoryPages(Run, Reports, Style, Dir, DirFd, IndexPath, title);
    const std::vector<SubDirRow> subDirRows = SubDirRowsOf(subDirPages);
    std::string page;
    page.reserve(Room);
    // Below the top, the walk writes the top's page too; an up row is expected only then.
    Style.AppendPage(Run.Texts, page,
                     {.Place = {.Dir = Dir,
                                .Title = title,
                                .TopDir = topDir,
                                .TopHasPage = !upRowDir.empty(),
                                .SearchPage = Run.SearchPagePath,
                                .ListingDirs = Place.ListingDirs,
                                .DirChanged = DirChanged,
                                .TopName = Run.Output.NameOf(topDir)},
                      .UpRow = upRow,
                      .SubDirs = subDirRows,
                      .Pages = Run.Entries.Records()});
    Made = {.SizeBeforeUpRow = page.size() - (upRow.empty() ? 0 : upRow.size() + CRLF.size()),
            .SubDirCount = static_cast<int>(subDirRows.size()),
            .PageCount = Run.Entries.Count(),
            .StartPageTitle = StartPageTitleOf(Run.Entries, Place.TreeDir)};
    return page;
}

// The user's page in place of Dir's index page: the parent's page lists it, with the page's own
// title, size and date as its row shows them when it was read, and nothing is written into it.
// The index pages below stay pending for the nearest directory above; Dir's pages are left to the
// user's page. False only when memory runs out.
bool ListUsersIndexPage(IndexRun& Run, Reporter& Reports, const IndexPageStyle& Style, int DirFd,
                        const std::string& IndexPath) {
    PendingIndex listed{.Title = GetMsg(Msg::NoTitle), .IndexPath = IndexPath, .UsersPage = true};
    const EntryTable& entries = Run.Entries;
    struct stat info {};
    for (int slot = 1; slot <= entries.Count(); ++slot) {
        const page::PageRecord& read = entries.At(slot);
        if (read.FilePath == IndexPath) {
            listed.Title = Style.ShownTitle(read);
            listed.SizeText = std::to_string(read.Size);
            listed.DateText = Style.SubDirDateText(read.Date);
            break;
        }
    }
    if (listed.SizeText.empty() && ::fstatat(DirFd, IndexFileName, &info, 0) == 0) {
        listed.SizeText = std::to_string(info.st_size); // not read: not a page of the mask
        listed.DateText = Style.SubDirDateText(platform::DayNumberFromTime(info.st_mtime));
    }
    Reports.ReportKeptIndexPage(IndexPath);
    return Run.Pending.Add(std::move(listed));
}

// The failure to write the index page at IndexPath, with the system's error number (0: none).
tl::unexpected<Failure> IndexWriteFailure(const std::string& IndexPath, int Error) {
    return Fail(
        PathFailure(ErrorCode::IndexWrite, GetMsg(Msg::CreateIndexError), IndexPath, Error));
}

// A page recorded as pending for its ancestor, or not, for want of memory.
Expected<> Listed(bool Recorded, const std::string& IndexPath) {
    if (!Recorded) {
        return IndexWriteFailure(IndexPath, 0);
    }
    return {};
}

// Writes the index page of Dir, with the up row to UpRowDir's page unless that is empty, and
// records it as pending for its ancestor. A page that holds what would be written, but perhaps
// for the day it was written, is left as it is and not counted: an unchanged tree writes
// nothing, and an unchanged page keeps its date, so its parent's row, and the parent page, stay
// the same too. Only a new page and a rewritten one are counted. A file of that name that the
// program did not write is the user's: OnUsersPage says whether it is kept or a failure.
Expected<> WriteIndexPage(IndexRun& Run, Reporter& Reports, const std::string& Dir, int DirFd,
                          const PagePlace& Place, const std::string& IndexPath,
                          UsersIndexPage OnUsersPage) {
    const std::string& upRowDir = Place.UpRowDir;
    // The one place where the configuration chooses the page's style.
    const std::unique_ptr<IndexPageStyle> style = indexpage::ChosenPageStyle(Run.Texts.Config());
    struct stat oldInfo {};
    std::string oldStart;
    const OldIndexPage old = LookAtOldIndexPage(DirFd, oldInfo, oldStart);
    if (old == OldIndexPage::Users) { // looked at first: the page's text takes the pending pages
        if (OnUsersPage == UsersIndexPage::IsKept) {
            return Listed(ListUsersIndexPage(Run, Reports, *style, DirFd, IndexPath), IndexPath);
        }
        return IndexWriteFailure(IndexPath, EEXIST);
    }
    // A tree whose pages go elsewhere is never written into: its own time holds.
    const std::int64_t dirChanged = DirChangedTime(
        Place.TreeDirFd, Place.TreeDirFd == DirFd ? old : OldIndexPage::None, oldInfo, oldStart);
    MadePage made;
    const std::string page = IndexPageText(Run, Reports, *style, Dir, DirFd, Place, dirChanged,
                                           IndexPath, RoomForIndexPage(old, oldInfo), made);
    std::size_t& sizeBeforeUpRow = made.SizeBeforeUpRow;
    const bool unchanged =
        old == OldIndexPage::Ours && HoldsPageButForDate(DirFd, page, oldInfo, oldStart);
    const bool planned = Run.DryRun && !unchanged;
    if (unchanged) {
        // Its marker line, which it keeps, may be longer or shorter than the one not written.
        sizeBeforeUpRow = sizeBeforeUpRow + static_cast<std::size_t>(oldInfo.st_size) - page.size();
    } else {
        if (planned) {
            PlanIndexPage(Reports, old, IndexPath, oldInfo);
        } else if (!platform::WriteFileAtomicallyAt(DirFd, IndexFileName, page)) {
            return IndexWriteFailure(IndexPath, errno);
        } else {
            Reports.ReportChangedIndexPage(IndexPath);
        }
        ++(old == OldIndexPage::None ? Run.Counts.New : Run.Counts.Changed);
    }
    std::string sizeText;
    std::string dateText;
    DescribePage(*style, DirFd, sizeBeforeUpRow, unchanged || planned ? &oldInfo : nullptr,
                 sizeText, dateText);
    return Listed(
        Run.Pending.Add({.Title = Run.Output.TitleOf(Dir),
                         .IndexPath = IndexPath,
                         .SizeText = std::move(sizeText),
                         .DateText = std::move(dateText),
                         .UpRowTo = upRowDir.empty() ? std::string() : IndexPathOf(upRowDir),
                         .SubDirCount = made.SubDirCount,
                         .PageCount = made.PageCount,
                         .StartPageTitle = std::move(made.StartPageTitle),
                         .DirDateText = style->SubDirDateText(
                             platform::DayNumberFromTime(static_cast<std::time_t>(dirChanged)))}),
        IndexPath);
}

// Below the top, a directory without pages gets no page, unless OnEmpty asks for one.
bool GetsNoPage(const IndexRun& Run, int Depth, EmptyIndexPage OnEmpty) {
    return Run.Entries.Count() < 1 && Depth != 0 && OnEmpty == EmptyIndexPage::Deleted;
}

// WriteDirIndex where Dir, open as DirFd, is the directory that holds the page.
Expected<> WriteDirIndexIn(IndexRun& Run, Reporter& Reports, const std::string& Dir, int DirFd,
                           const PagePlace& Place, UsersIndexPage OnUsersPage,
                           EmptyIndexPage OnEmpty) {
    const std::string indexPath = IndexPathOf(Dir);
    if (GetsNoPage(Run, Place.Depth, OnEmpty)) {
        DeleteOldIndex(Run, Reports, DirFd, indexPath);
        Run.Entries.Clear();
        return {};
    }
    try {
        Expected<> written =
            WriteIndexPage(Run, Reports, Dir, DirFd, Place, indexPath, OnUsersPage);
        if (written) {
            Run.Entries.Clear();
        }
        return written;
    } catch (const std::bad_alloc&) {
        return IndexWriteFailure(indexPath, ENOMEM);
    } catch (const std::exception&) {
        return IndexWriteFailure(indexPath, 0);
    }
}

} // namespace

Expected<> WriteDirIndex(IndexRun& Run, Reporter& Reports, const std::string& Dir, int DirFd,
                         int Depth, UsersIndexPage OnUsersPage, const std::string& UpRowDir,
                         EmptyIndexPage OnEmpty, std::span<const std::string> ListingDirs) {
    const OutputPlaces& output = Run.Output;
    if (!output.Mirrored()) {
        return WriteDirIndexIn(Run, Reports, Dir, DirFd,
                               {.Depth = Depth,
                                .UpRowDir = UpRowDir,
                                .ListingDirs = ListingDirs,
                                .TreeDir = Dir,
                                .TreeDirFd = DirFd},
                               OnUsersPage, OnEmpty);
    }
    // Nothing is written into the tree: the page goes into its mirror, made as it is needed. A
    // dry run makes nothing, and a mirror not made yet holds no page (-1 finds none).
    const std::string pageDir = output.PageDirOf(Dir);
    const bool makesPage = !Run.DryRun && !GetsNoPage(Run, Depth, OnEmpty);
    const int pageFd = output.OpenPageDir(pageDir, makesPage);
    if (pageFd < 0 && makesPage) {
        Run.Entries.Clear();
        return IndexWriteFailure(IndexPathOf(pageDir), errno);
    }
    std::vector<std::string> listingPageDirs;
    for (const std::string& listing : ListingDirs) {
        listingPageDirs.push_back(output.PageDirOf(listing));
    }
    const std::string upRowPageDir = UpRowDir.empty() ? UpRowDir : output.PageDirOf(UpRowDir);
    Expected<> written = WriteDirIndexIn(Run, Reports, pageDir, pageFd,
                                         {.Depth = Depth,
                                          .UpRowDir = upRowPageDir,
                                          .ListingDirs = listingPageDirs,
                                          .TreeDir = Dir,
                                          .TreeDirFd = DirFd},
                                         OnUsersPage, OnEmpty);
    if (pageFd >= 0) {
        platform::Fs().Close(pageFd);
    }
    return written;
}

} // namespace sarnaby::index
