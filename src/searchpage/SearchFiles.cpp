#include "searchpage/SearchFiles.h"

#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "searchpage/SearchPage.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace sarnaby::searchpage {

using base::Reporter;
using page::IsOwnFileAt, page::SearchPageFileName;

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

std::vector<std::string> OwnSearchDataFilesAt(int DirFd) {
    platform::DirListing listing;
    const auto dataName = [](std::string_view Name) {
        return page::OwnFileKindOfName(Name) == page::OwnFileKind::SearchData;
    };
    platform::ReadDirListing(DirFd, dataName, listing);
    std::erase_if(listing.Files,
                  [DirFd](const std::string& Name) { return !IsOwnFileAt(DirFd, Name); });
    std::ranges::sort(listing.Files);
    return listing.Files;
}

std::vector<std::string> LoadedSearchDataFilesAt(int DirFd) {
    const std::string pageName(SearchPageFileName);
    std::string page;
    if (!IsOwnFileAt(DirFd, pageName) ||
        !platform::ReadWholeFileAt(DirFd, pageName, O_NOFOLLOW, page)) {
        return {};
    }
    std::vector<std::string> loaded = SearchPageDataFiles(page);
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
