/*
 * Keeps a folder that holds the pages of many trees, each tree in a sub-folder of its own, and the
 * marker file that records which sub-folder belongs to which tree. Open accepts or creates the
 * folder and loads the marker into trees_; PlaceOf and Forget change that list and save it again.
 * After the trees are walked, the search page and the top page of the whole folder are built from
 * what the sub-folders hold on disk, so trees of earlier runs appear in them too. In a dry run the
 * same steps run, but nothing is written or deleted.
 */
#include "scan/OutputFolder.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "index/IndexWriter.h"
#include "indexpage/IndexPage.h"
#include "indexpage/IndexPageStyle.h"
#include "indexpage/ModernPageStyle.h"
#include "page/GeneratedPage.h"
#include "page/OwnFileNames.h"
#include "platform/DirListing.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "platform/LocaleFormat.h"
#include "scan/IndexingRun.h"
#include "searchpage/SearchFiles.h"
#include "searchpage/SearchPage.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace sarnaby::scan {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::Expected, base::Fail, base::GetMsg, base::JoinPath, base::LastPathPart,
    base::PathFailure;

namespace {

// ReadOutputMarker compares this text byte for byte. With another wording, Open would no longer
// know the folders made before and would refuse them as not empty.
constexpr std::string_view MarkerHead = "Created by Sarnaby: output folder\n";

// Error is the system's reason, or 0 where the refusal is a rule of ours and no system call
// failed.
tl::unexpected<base::Failure> Refused(int Message, const std::string& Path, int Error) {
    return Fail(PathFailure(ErrorCode::OutputFolder, GetMsg(Message), Path, Error));
}

// A field of the marker's lines: '%', tab and line breaks as "%XX".
std::string Encoded(std::string_view Text) {
    // The '%' is encoded too, so that Decoded can tell an escape from a '%' in a name: "50%"
    // becomes "50%25", and a tab becomes "%09". An encoded field therefore holds no tab or line
    // break, the two characters that separate the marker's fields and lines.
    std::string encoded;
    for (const char c : Text) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            constexpr std::string_view Hex = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 15];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

// Only the capital digits that Encoded writes count; -1 stands for anything else, lower case
// included.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Undoes Encoded. False for a '%' without two hex digits after it, and Out then holds only the
// part read so far.
bool Decoded(std::string_view Text, std::string& Out) {
    Out.clear();
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != '%') {
            Out += Text[i];
            continue;
        }
        // The index check covers both digits: in "a%09" the '%' is at 1 and 1 + 2 is still below
        // the size 4, while "a%0" fails. The second digit is read only when the first was good.
        const int high = i + 2 < Text.size() ? HexValue(Text[i + 1]) : -1;
        const int low = high < 0 ? -1 : HexValue(Text[i + 2]);
        if (low < 0) {
            return false;
        }
        Out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// A folder that cannot be read also yields the end iterator, so the error has to be checked as
// well; it then counts as not empty, and Open does not take it over.
bool IsEmptyDirectory(const std::string& Dir) {
    std::error_code error;
    return std::filesystem::directory_iterator(Dir, error) ==
               std::filesystem::directory_iterator{} &&
           !error;
}

// Dir as a full path with the folders above it resolved; the empty text when the folder above
// it does not exist either.
std::string FullOutputPath(const std::string& Dir) {
    const std::string given = base::WithoutTrailingSlash(Dir);
    std::string full = platform::CanonicalPath(given);
    // A folder still to be made has no canonical path, so its parent is resolved and the last part
    // added: "out" given in /home/u becomes "/home/u/out". Only that last folder may be missing,
    // since Open makes a single level.
    if (full.empty()) {
        const std::string parent = platform::CanonicalPath(
            given.find('/') == std::string::npos ? std::string(".") : base::ParentPath(given));
        if (!parent.empty() && !LastPathPart(given).empty()) {
            full = JoinPath(parent, LastPathPart(given));
        }
    }
    return full;
}

// What the sub-folder of the tree Top is named after: a drive's root by its letter, any other
// directory by its last part, never hidden (a walk of the output folder would not list it).
std::string SubFolderBase(const std::string& Top) {
    const char drive = platform::DriveOfPath(Top);
    if (drive != '\0' && platform::DriveRoot(drive) == Top) {
        return std::string(1, drive);
    }
    std::string base = LastPathPart(Top);
    // Leading dots go, so ".cache" gives "cache". A name of dots alone is erased completely and
    // becomes "root".
    base.erase(0, base.find_first_not_of("./"));
    return base.empty() ? "root" : base;
}

// The sub-folders of the folder Dir, open as Fd: no hidden names, no links.
std::vector<std::string> SubFoldersAt(int Fd) {
    // A negative Fd or a failed read gives an empty list, so DeleteGoneBelow can pass on the
    // result of its open unchecked.
    platform::DirListing listing;
    if (Fd < 0 || !platform::ReadDirListing(
                      Fd, [](std::string_view) { return false; }, listing)) {
        return {};
    }
    return listing.SubDirs;
}

// Deletes the index page of ours in the folder PageDir and in every folder below it, and then
// each folder left empty.
void DeleteMirror(IndexingRun& Run, const std::string& PageDir) {
    const int fd = platform::OpenIn(AT_FDCWD, PageDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // The folders below go first, because this one can be removed only once they are gone.
    for (const std::string& name : SubFoldersAt(fd)) {
        DeleteMirror(Run, JoinPath(PageDir, name));
    }
    const std::string page = indexpage::IndexPathOf(PageDir);
    if (page::IsGeneratedIndexPageAt(fd, page::IndexFileName)) {
        // A dry run counts the page as deleted too, so its result shows the number a real run
        // would delete.
        if (Run.DryRun()) {
            Run.Reports().ReportPlannedChange(base::PlannedChange::Delete, page);
            ++Run.Index.Counts.Deleted;
        } else if (platform::Fs().UnlinkAt(fd, page::IndexFileName, 0) == 0) {
            Run.Reports().ReportChangedIndexPage(page);
            ++Run.Index.Counts.Deleted;
        }
    }
    ::close(fd);
    // rmdir fails on a folder that still holds something, so a file that is not our index page
    // keeps its folder and the folders above it.
    if (!Run.DryRun()) {
        ::rmdir(PageDir.c_str()); // only where nothing is left
    }
}

// The folders below PageDir, the mirror of TreeDir, whose directory is gone.
void DeleteGoneBelow(IndexingRun& Run, const std::string& TreeDir, const std::string& PageDir) {
    // Follows the names in the mirror, not those in the tree, since a directory that is gone can
    // only be found there. If the tree has lost "x", the mirror's "x" is handed to DeleteMirror
    // with all that lies below it; if "x" still exists, the search goes on inside it. PageDir
    // itself is not removed here.
    const int fd = platform::OpenIn(AT_FDCWD, PageDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::vector<std::string> names = SubFoldersAt(fd);
    // Closed before the recursion, so a deep mirror does not hold one descriptor for each level.
    if (fd >= 0) {
        ::close(fd);
    }
    for (const std::string& name : names) {
        const std::string treeDir = JoinPath(TreeDir, name);
        if (platform::IsExistingDirectory(treeDir)) {
            DeleteGoneBelow(Run, treeDir, JoinPath(PageDir, name));
        } else {
            DeleteMirror(Run, JoinPath(PageDir, name));
        }
    }
}

} // namespace

// Run gets the folder only after every tree has passed the check; on a failure it keeps the output
// it had. Open may by then have made the folder and its marker.
Expected<> UseOutputFolder(IndexingRun& Run, const std::string& Dir,
                           const std::vector<std::string>& Trees) {
    Expected<OutputFolder> folder = OutputFolder::Open(Dir, Run.DryRun());
    if (!folder) {
        return Fail(folder.error());
    }
    for (const std::string& tree : Trees) {
        const std::string top = platform::CanonicalPath(tree);
        // A tree that does not exist has an empty canonical path and is passed over here, so it
        // does not stop the run for the others.
        if (Expected<> outside = CheckTreeOutside(top, folder->Dir()); !top.empty() && !outside) {
            return outside;
        }
    }
    Run.SetOutputFolder(std::move(*folder));
    return {};
}

// Takes the tree from the cursor and its mirror from Index.Output, so both must still belong to
// the same tree when this is called. WriteOutputTopPage resets the index tables and has to come
// later.
void DeletePagesOfGoneDirectories(IndexingRun& Run) {
    const std::string& top = Run.Cursor.TreeTop();
    DeleteGoneBelow(Run, top, Run.Index.Output.PageDirOf(top));
}

// Writes one line for each tree, the sub-folder, a tab and the tree's path, as in "docs", tab,
// "/home/u/docs". ReadOutputMarker reads the same form back, so the two must change together.
std::string OutputMarkerText(const std::vector<OutputTree>& Trees) {
    std::string text(MarkerHead);
    for (const OutputTree& tree : Trees) {
        text += Encoded(tree.SubFolder) + '\t' + Encoded(tree.Tree) + '\n';
    }
    return text;
}

// False only when the head is not there, and Trees is then left as it was. The head alone is a
// valid marker of a folder without trees.
bool ReadOutputMarker(std::string_view Text, std::vector<OutputTree>& Trees) {
    if (!Text.starts_with(MarkerHead)) {
        return false;
    }
    Text.remove_prefix(MarkerHead.size());
    Trees.clear();
    while (!Text.empty()) {
        // Both limits serve a last line without a line break: find gives npos, the line runs to
        // the end, and no more than the rest is removed.
        const std::size_t end = std::min(Text.find('\n'), Text.size());
        const std::string_view line = Text.substr(0, end);
        Text.remove_prefix(std::min(end + 1, Text.size()));
        // SubFolder is later joined to the folder's path, and pages are deleted there, so it has
        // to be one plain name: "..", "a/b" and an empty name are passed over. Such a line is gone
        // from the marker after the next Save.
        const std::size_t tab = line.find('\t');
        OutputTree tree;
        if (tab == std::string_view::npos || !Decoded(line.substr(0, tab), tree.SubFolder) ||
            !Decoded(line.substr(tab + 1), tree.Tree) || tree.SubFolder.empty() ||
            tree.SubFolder.find('/') != std::string::npos || tree.SubFolder.starts_with('.')) {
            continue; // a line that no run of ours wrote names no folder of ours
        }
        Trees.push_back(std::move(tree));
    }
    return true;
}

// Takes a folder in three cases: it is missing and can be made, it has our marker, or it is empty.
// Any other folder is refused, so that our pages do not mix with files of the user's.
Expected<OutputFolder> OutputFolder::Open(const std::string& Dir, bool DryRun) {
    const std::string full = FullOutputPath(Dir);
    if (full.empty()) {
        return Refused(Msg::OutputFolderError, Dir, ENOENT);
    }
    OutputFolder folder(full, DryRun);
    struct stat info {};
    // lstat also sees a link whose target is missing. Such a link is refused below as no directory
    // instead of being taken for a free name.
    if (::lstat(full.c_str(), &info) != 0) {
        if (DryRun) {
            return folder; // made, empty, by the run itself
        }
        if (::mkdir(full.c_str(), 0755) != 0) {
            return Refused(Msg::OutputFolderError, full, errno);
        }
    } else if (!platform::IsExistingDirectory(full)) {
        return Refused(Msg::OutputFolderError, full, ENOTDIR);
    }
    std::string marker;
    const std::string markerName(OutputMarkerName);
    if (platform::ReadWholeFileAt(AT_FDCWD, JoinPath(full, markerName), O_NOFOLLOW, marker) &&
        ReadOutputMarker(marker, folder.trees_)) {
        return folder;
    }
    if (!IsEmptyDirectory(full)) {
        return Refused(Msg::OutputFolderNotOurs, full, 0);
    }
    // The marker goes in at once, before any page, because the next run would refuse a folder with
    // pages and no marker.
    if (Expected<> saved = folder.Save(); !saved) {
        return Fail(saved.error());
    }
    return folder;
}

// Three checks, as none covers the others: the names our own files use in the folder, the names
// given to trees whose sub-folder may not exist on disk, as in a dry run, and whatever else lies
// in the folder, links without a target included.
bool OutputFolder::NameTaken(const std::string& Name) const {
    if (Name == page::IndexFileName || Name == page::SearchPageFileName ||
        Name == OutputMarkerName) {
        return true;
    }
    if (std::ranges::any_of(trees_, [&](const OutputTree& t) { return t.SubFolder == Name; })) {
        return true;
    }
    struct stat info {};
    return ::lstat(JoinPath(dir_, Name).c_str(), &info) == 0;
}

// A tree that the marker knows keeps its sub-folder, so its pages stay in one place from run to
// run. A new one gets the first free name: after "/a/docs" has taken "docs", "/b/docs" gets
// "docs-2".
Expected<std::string> OutputFolder::PlaceOf(const std::string& Top) {
    const auto kept =
        std::ranges::find_if(trees_, [&](const OutputTree& t) { return t.Tree == Top; });
    std::string name;
    if (kept != trees_.end()) {
        name = kept->SubFolder;
    } else {
        const std::string base = SubFolderBase(Top);
        name = base;
        for (int number = 2; NameTaken(name); ++number) {
            name = base + "-" + std::to_string(number);
        }
        trees_.push_back({.SubFolder = name, .Tree = Top});
        // The marker is saved before the sub-folder is made. If the run ends in between, the next
        // one finds the tree in the list and makes its folder; in the other order the unlisted
        // folder would count as taken and the tree would move to a new name. A failed save takes
        // the entry out again, so the list matches the marker.
        if (Expected<> saved = Save(); !saved) {
            trees_.pop_back();
            return Fail(saved.error());
        }
    }
    const std::string place = JoinPath(dir_, name);
    // EEXIST is the usual case of a tree indexed before. Whether the thing in place is a directory
    // is checked next.
    if (!dryRun_ && ::mkdir(place.c_str(), 0755) != 0 && errno != EEXIST) {
        return Refused(Msg::OutputFolderError, place, errno);
    }
    // A link put in its place would lead the tree's pages out of the folder.
    struct stat info {};
    if (::lstat(place.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        return Refused(Msg::OutputFolderError, place, ENOTDIR);
    }
    return place;
}

bool OutputFolder::Forget(const std::string& Top) {
    // Changes the list that Trees() shows, so a caller that forgets trees in a loop must go over a
    // copy, as RemoveOutputPages does with NamedTrees. False also when Top was not in the list.
    const auto erased = std::erase_if(trees_, [&](const OutputTree& t) { return t.Tree == Top; });
    return erased > 0 && Save().has_value();
}

Expected<> OutputFolder::Save() const {
    const std::string path = JoinPath(dir_, std::string(OutputMarkerName));
    // A dry run reports success without writing, so Open and PlaceOf need no branch of their own
    // for it and the names chosen still count within the run.
    if (dryRun_ || platform::WriteFileAtomically(path, OutputMarkerText(trees_))) {
        return {};
    }
    return Refused(Msg::OutputFolderError, path, errno);
}

// Only a tree inside the output folder is refused. The folder may lie inside a tree, as the walks
// leave it out.
Expected<> CheckTreeOutside(const std::string& Tree, const std::string& Dir) {
    if (base::IsInsideDirectory(Tree, Dir)) {
        return Refused(Msg::TreeInsideOutput, Tree, 0);
    }
    return {};
}

namespace {

// The title data, and the text data where there is some, of the search page of ours in the
// sub-folder of each tree that has one.
std::vector<searchpage::TreeSearchData> TreesSearchData(const OutputFolder& Folder) {
    std::vector<searchpage::TreeSearchData> trees;
    const std::string pageName(page::SearchPageFileName);
    for (const OutputTree& tree : Folder.Trees()) {
        const std::string sub = JoinPath(Folder.Dir(), tree.SubFolder);
        const int fd = platform::OpenIn(AT_FDCWD, sub, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::string page;
        // Only a page of ours is read; a tree without one adds no entry.
        if (fd >= 0 && page::IsOwnFileAt(fd, pageName) &&
            platform::ReadWholeFileAt(fd, pageName, O_NOFOLLOW, page)) {
            searchpage::TreeSearchData data = searchpage::SearchPageTitleData(page);
            // The path and the folder come from the marker and are set after the title data, which
            // fills the record as a whole.
            data.Top = tree.Tree;
            data.PageDir = sub;
            data.Text = searchpage::SearchPageTextFiles(page);
            trees.push_back(std::move(data));
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return trees;
}

} // namespace

// Returns the path of the search page for the top page to use, or the empty text when there is
// none to point to.
std::string WriteOutputSearchPage(IndexingRun& Run, const OutputFolder& Folder,
                                  const base::RunConfig& Pages) {
    const std::string path = JoinPath(Folder.Dir(), std::string(page::SearchPageFileName));
    const std::vector<searchpage::TreeSearchData> trees = TreesSearchData(Folder);
    base::Reporter& reports = Run.Reports();
    const int dirFd = platform::OpenIn(AT_FDCWD, Folder.Dir(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return {}; // its top page tells why
    }
    std::string written = path;
    // With no tree left to search, the page of an earlier run is removed, since its data would be
    // out of date.
    if (trees.empty()) {
        reports.ReportFailures(
            searchpage::RemoveSearchPageAt(reports, dirFd, Folder.Dir(), Run.DryRun()).Failures);
        written.clear();
    } else if (Run.DryRun()) {
        // Only a page not there yet is announced; one of ours already in place gets no report in a
        // dry run.
        if (!page::IsOwnFileAt(dirFd, std::string(page::SearchPageFileName))) {
            reports.ReportPlannedChange(base::PlannedChange::Write, path);
        }
    } else {
        const searchpage::FileWrite write = searchpage::WriteOurFileAt(
            dirFd, std::string(page::SearchPageFileName),
            searchpage::OutputSearchPageText(Folder.Dir(), trees, Pages.Links, Pages.Language));
        // errno is saved before the message is built, as later calls may change it. A refused
        // write sets no reason of its own here, so EEXIST stands for the file in the way.
        const int error = write == searchpage::FileWrite::Refused ? EEXIST : errno;
        if (write == searchpage::FileWrite::Refused || write == searchpage::FileWrite::Failed) {
            reports.ReportFailure(
                PathFailure(ErrorCode::IndexWrite, GetMsg(Msg::CreateIndexError), path, error));
            written.clear();
        }
    }
    ::close(dirFd);
    return written;
}

namespace {

// The row of the tree Tree on the output folder's top page TopPage, in Style, read back from the
// tree's own top page in its sub-folder Sub: for a tree not given in the run as for one that
// is. False when the sub-folder holds no top page of ours.
bool TreeRowOf(const indexpage::IndexPageStyle& Style, const OutputTree& Tree,
               const std::string& Sub, const std::string& TopPage, index::PendingIndex& Row) {
    const int fd = platform::OpenIn(AT_FDCWD, Sub, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    std::string page;
    const bool listed = fd >= 0 && page::IsOwnFileAt(fd, page::IndexFileName) &&
                        ::fstatat(fd, page::IndexFileName, &info, 0) == 0 &&
                        platform::ReadWholeFileAt(fd, page::IndexFileName, O_NOFOLLOW, page);
    if (fd >= 0) {
        ::close(fd);
    }
    if (!listed) {
        return false;
    }
    // The counts and the start page's title are read out of the finished page, so no walk of the
    // tree is needed.
    indexpage::ListedRows rows = indexpage::ListedRowsOf(page);
    // The page may carry the date its directory changed; without it, the time of the page file
    // stands in.
    const std::int64_t changed = indexpage::KeptDirChanged(page).value_or(info.st_mtime);
    // Each tree's top page is written without an up row: it stays the same from run to run.
    // Its row shows the tree's path, which tells two trees of one name apart.
    Row = {.Title = Tree.Tree,
           .IndexPath = indexpage::IndexPathOf(Sub),
           .SizeText = std::to_string(info.st_size),
           .DateText = Style.SubDirDateText(platform::DayNumberFromTime(info.st_mtime)),
           .UpRowTo = TopPage,
           .SubDirCount = rows.SubDirs,
           .PageCount = rows.Pages,
           .StartPageTitle = std::move(rows.StartPageTitle),
           .DirDateText =
               Style.SubDirDateText(platform::DayNumberFromTime(static_cast<std::time_t>(changed))),
           .ShownPath = Tree.Tree};
    return true;
}

} // namespace

// Call this after the trees' pages are written, as the rows are read from them, and after their
// results are shown, as the reset sets the counts to zero.
void WriteOutputTopPage(IndexingRun& Run, const OutputFolder& Folder) {
    Run.ResetIndexTables(); // nothing pending of the trees' walks
    index::IndexRun& index = Run.Index;
    // ConfigureFor asks Index.Output where the pages of its directory lie, so the mapping must be
    // without a tree before that call.
    index.Output.MirrorTree({}, {});
    Run.ConfigureFor(Folder.Dir());
    const std::unique_ptr<indexpage::IndexPageStyle> style =
        indexpage::ChosenPageStyle(Run.Config());
    const std::string topPage = indexpage::IndexPathOf(Folder.Dir());
    for (const OutputTree& tree : Folder.Trees()) {
        index::PendingIndex row;
        if (TreeRowOf(*style, tree, JoinPath(Folder.Dir(), tree.SubFolder), topPage, row)) {
            index.Pending.Add(std::move(row));
        }
    }
    const int dirFd = platform::OpenIn(AT_FDCWD, Folder.Dir(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Written before the top page, which takes the path from the index; the path is cleared
    // afterwards so that no later page picks it up.
    index.SearchPagePath = WriteOutputSearchPage(Run, Folder, Run.Config());
    // A folder that could not be opened is passed on as it is, and the failure is shown from here.
    // The page is written even when no tree gave a row.
    base::ShowIfFailed(index::WriteDirIndex(index, Run.Reports(), Folder.Dir(), dirFd, 0,
                                            index::UsersIndexPage::Fails, {},
                                            index::EmptyIndexPage::Written));
    index.SearchPagePath.clear();
    if (dirFd >= 0) {
        ::close(dirFd);
    }
}

} // namespace sarnaby::scan
