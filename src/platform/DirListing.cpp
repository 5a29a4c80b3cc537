/*
 * Splits the entries of an open directory into sub-directories, wanted files and temporary names
 * in one pass. ReadDirListing takes raw records from the kernel and hands each to AddEntry, which
 * judges the name first, then the kind, and only then follows a link. Entries are looked up
 * relative to the directory's descriptor, so no paths are built for them. The lists keep the order
 * the kernel gave; SortSubDirNames is a separate step for callers.
 */
#include "platform/DirListing.h"

#include "base/Text.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sarnaby::platform {

using base::UpperAZ;

namespace {

enum class EntryKind { Directory, RegularFile, Link, Other };

EntryKind KindOfMode(mode_t mode) {
    if (S_ISDIR(mode)) {
        return EntryKind::Directory;
    }
    if (S_ISREG(mode)) {
        return EntryKind::RegularFile;
    }
    return S_ISLNK(mode) ? EntryKind::Link : EntryKind::Other;
}

// The kind the directory reports, looked up only when it does not say.
EntryKind KindOfEntry(int dirFd, const dirent64& entry) {
    switch (entry.d_type) {
    case DT_DIR:
        return EntryKind::Directory;
    case DT_REG:
        return EntryKind::RegularFile;
    case DT_LNK:
        return EntryKind::Link;
    case DT_UNKNOWN: {
        struct stat info {};
        // Not following links keeps a link a Link here; an entry deleted since the directory was
        // read counts as Other and is left out.
        if (::fstatat(dirFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return EntryKind::Other;
        }
        return KindOfMode(info.st_mode);
    }
    default:
        return EntryKind::Other;
    }
}

// Follows the link, so a dangling one or one to a directory gives false and lands in no list.
bool LinksToRegularFile(int dirFd, const char* name) {
    struct stat info {};
    return ::fstatat(dirFd, name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

void AddEntry(int dirFd, const dirent64& entry,
              const std::function<bool(std::string_view)>& WantsFile, DirListing& Listing) {
    const std::string_view name = entry.d_name;
    if (IsHiddenName(name)) {
        if (MayBeTemporaryName(name)) {
            Listing.Temporaries.emplace_back(name);
        }
        return;
    }
    const EntryKind kind = KindOfEntry(dirFd, entry);
    if (kind == EntryKind::Directory) {
        Listing.SubDirs.emplace_back(name);
        return;
    }
    if (kind == EntryKind::Other || !WantsFile(name)) {
        return;
    }
    if (kind == EntryKind::RegularFile || LinksToRegularFile(dirFd, entry.d_name)) {
        Listing.Files.emplace_back(name);
    }
}

} // namespace

void SortSubDirNames(std::vector<std::string>& Names) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(Names.size());
    for (std::string& name : Names) {
        // std::move is only a cast, so UpperAZ still reads the whole name before the pair takes it
        // over.
        keyed.emplace_back(UpperAZ(name), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // Names like abc and ABC share the key ABC, so the byte order of the names themselves
        // decides: ABC first.
        const int order = std::strcoll(a.first.c_str(), b.first.c_str());
        return order != 0 ? order < 0 : a.second < b.second;
    });
    for (std::size_t i = 0; i < Names.size(); ++i) {
        Names[i] = std::move(keyed[i].second);
    }
}

bool IsExistingDirectory(const std::string& Path) {
    struct stat info {};
    return !Path.empty() && ::stat(Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ReadDirListing(int DirFd, const std::function<bool(std::string_view)>& WantsFile,
                    DirListing& Listing) {
    Listing.SubDirs.clear();
    Listing.Files.clear();
    Listing.Temporaries.clear();
    // Straight from the system rather than through a DIR stream, which would cost a copy of
    // the descriptor and three more calls to set it up: this runs for every directory.
    alignas(dirent64) char buffer[32 * 1024];
    // As rewinddir does, a file system that cannot seek its directories is read from where
    // its descriptor stands, the start for one just opened.
    ::lseek(DirFd, 0, SEEK_SET);
    bool ok = true;
    while (ok) {
        const ssize_t got = ::getdents64(DirFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes mark the end of the directory and leave ok true; a negative count is an
        // error.
        ok = got >= 0;
        if (got <= 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            AddEntry(DirFd, *entry, WantsFile, Listing);
            // Records differ in length, so each one's own d_reclen leads to the next.
            at += entry->d_reclen;
        }
    }
    // A read that fails midway must not pass for a short directory.
    if (!ok) {
        Listing.SubDirs.clear();
        Listing.Files.clear();
        Listing.Temporaries.clear();
    }
    return ok;
}

} // namespace sarnaby::platform
