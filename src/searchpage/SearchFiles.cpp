/*
 * Writes, finds and removes the data files that sit beside a search page, working through an open
 * directory descriptor. A data file set picks for each text a name that is unused or already holds
 * that very text, writes only in the first case, and remembers which files it created so that they
 * can be taken back. The lookups read the page in place to learn which files it loads, and drop
 * names that fail the ownership check. Removal takes the page before its data.
 */
#include "searchpage/SearchFiles.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "searchpage/SearchPage.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace sarnaby::searchpage {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::Expected, base::Fail, base::GetMsg, base::JoinPath, base::PathFailure, base::Reporter;
using page::IsOwnFileAt, page::SearchPageFileName;

// A symbolic link at Name is examined itself, not followed, and counts as something present. Text
// is compared only after the ownership check, so a file that is not ours is refused even if it
// holds the same text.
FileWrite WriteOurFileAt(int DirFd, const std::string& Name, std::string_view Text) {
    struct stat info {};
    if (::fstatat(DirFd, Name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!IsOwnFileAt(DirFd, Name)) {
            return FileWrite::Refused;
        }
        if (platform::FileHoldsTextAt(DirFd, Name, O_NOFOLLOW, Text)) {
            return FileWrite::Unchanged;
        }
    }
    return platform::WriteFileAtomicallyAt(DirFd, Name, Text) ? FileWrite::Written
                                                              : FileWrite::Failed;
}

// The name of the first salt that neither another file of this set nor other content takes.
DataFileSet::FreeName DataFileSet::NameFor(const std::string& File) const {
    for (unsigned salt = 0;; ++salt) {
        std::string name = page::SearchDataFileName(File, salt);
        // Two equal texts in one set still get two names: the second finds salt 0 taken here and
        // moves on to salt 1. In a dry run nothing reaches the disk, so this list alone keeps the
        // names apart.
        if (std::ranges::find(writtenNames_, name) != writtenNames_.end()) {
            continue;
        }
        struct stat info {};
        if (::fstatat(topFd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return {std::move(name), false};
        }
        if (platform::FileHoldsTextAt(topFd_, name, O_NOFOLLOW, File)) {
            return {std::move(name), true};
        }
    }
}

Expected<std::string> DataFileSet::Write(const std::string& File) {
    FreeName free = NameFor(File);
    if (!free.Present && !dryRun_) {
        if (!platform::WriteFileAtomicallyAt(topFd_, free.Name, File)) {
            return Fail(PathFailure(ErrorCode::IndexWrite, GetMsg(Msg::CreateIndexError),
                                    JoinPath(topDir_, free.Name), errno));
        }
        // Only files created here are listed; one that was already present may belong to the page
        // in place and must survive RemoveNewFiles.
        newFiles_.push_back(free.Name);
    }
    writtenNames_.push_back(free.Name);
    return std::move(free.Name);
}

void DataFileSet::RemoveNewFiles() {
    for (const std::string& name : newFiles_) {
        platform::Fs().UnlinkAt(topFd_, name.c_str(), 0);
    }
    newFiles_.clear();
}

std::vector<std::string> OwnSearchDataFilesAt(int DirFd) {
    platform::DirListing listing;
    const auto dataName = [](std::string_view Name) {
        return page::OwnFileKindOfName(Name) == page::OwnFileKind::SearchData;
    };
    platform::ReadDirListing(DirFd, dataName, listing);
    std::erase_if(listing.Files,
                  [DirFd](const std::string& Name) { return !IsOwnFileAt(DirFd, Name); });
    // Sorted so that the result does not depend on the order in which the directory is read.
    std::ranges::sort(listing.Files);
    return listing.Files;
}

namespace {

// The text of the search page of ours in the directory open as DirFd; empty when there is none.
std::string OwnSearchPageAt(int DirFd) {
    const std::string pageName(SearchPageFileName);
    std::string page;
    if (!IsOwnFileAt(DirFd, pageName) ||
        !platform::ReadWholeFileAt(DirFd, pageName, O_NOFOLLOW, page)) {
        return {};
    }
    return page;
}

} // namespace

SearchTextFiles TextFilesInPlaceAt(int DirFd) {
    SearchTextFiles files = SearchPageTextFiles(OwnSearchPageAt(DirFd));
    const auto ours = [DirFd](const std::string& Name) { return IsOwnFileAt(DirFd, Name); };
    // Three word files need two starts, one fewer than the files. With no word files the test
    // fails too, as 0 + 1 is not 0, and the result is empty.
    const bool whole = files.WordStarts.size() + 1 == files.Words.size() &&
                       std::ranges::all_of(files.Words, ours) &&
                       (files.WordsDelta.empty() || ours(files.WordsDelta));
    return whole ? files : SearchTextFiles();
}

std::vector<std::string> LoadedSearchDataFilesAt(int DirFd) {
    std::vector<std::string> loaded = SearchPageDataFiles(OwnSearchPageAt(DirFd));
    std::erase_if(loaded, [DirFd](const std::string& Name) { return !IsOwnFileAt(DirFd, Name); });
    return loaded;
}

SearchPageRemoval RemoveSearchPageAt(Reporter& Reports, int DirFd, const std::string& Dir,
                                     bool DryRun) {
    SearchPageRemoval removal;
    // The page goes first: data without its page is never loaded, a page without its data is.
    if (IsOwnFileAt(DirFd, std::string(SearchPageFileName))) {
        removal.Failures =
            page::RemoveOwnFilesAt(Reports, DirFd, Dir, {std::string(SearchPageFileName)}, DryRun);
        // If the page could not be removed, its data stays, since the page would still load it.
        if (!removal.Failures.empty()) {
            return removal;
        }
        removal.Pages = 1;
    }
    removal.Failures =
        page::RemoveOwnFilesAt(Reports, DirFd, Dir, OwnSearchDataFilesAt(DirFd), DryRun);
    return removal;
}

} // namespace sarnaby::searchpage
