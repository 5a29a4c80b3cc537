/*
 * Maps each directory of the walked tree to the directory of its index page, using the two paths
 * MirrorTree sets. While the page top is empty, paths pass through unchanged. OpenPageDir then
 * turns a path from PageDirOf into a descriptor.
 */
#include "index/OutputPlaces.h"

#include "base/Paths.h"
#include "indexpage/IndexPage.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace sarnaby::index {

using base::IsInsideDirectory, base::LastPathPart, base::PathInside;

void OutputPlaces::MirrorTree(std::string TreeTop, std::string PageTop) {
    treeTop_ = std::move(TreeTop);
    pageTop_ = std::move(PageTop);
}

std::string OutputPlaces::PageDirOf(const std::string& Dir) const {
    // With tree top /data/dvd and page top /out/dvd-2, /data/dvd/a gives /out/dvd-2/a; a directory
    // outside the tree keeps its own path.
    if (!Mirrored() || !IsInsideDirectory(Dir, treeTop_)) {
        return Dir;
    }
    const std::string_view inside = PathInside(Dir, treeTop_);
    return inside.empty() ? pageTop_ : base::JoinPath(pageTop_, inside);
}

std::string OutputPlaces::TitleOf(const std::string& PageDir) const {
    // Only the top can be named differently in the mirror, so PageDir's own last part serves below
    // it.
    return indexpage::IndexTitleOf(Mirrored() && PageDir == pageTop_ ? treeTop_ : PageDir);
}

std::string OutputPlaces::NameOf(const std::string& PageDir) const {
    return Mirrored() && PageDir == pageTop_ ? LastPathPart(treeTop_) : std::string();
}

int OutputPlaces::OpenPageDir(const std::string& PageDir, bool Make) const {
    constexpr int Flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (!Mirrored() || !IsInsideDirectory(PageDir, pageTop_)) {
        return platform::OpenIn(AT_FDCWD, PageDir, Flags);
    }
    // From the output folder down one name at a time, never through a link, so that no link
    // put into the output leads a page out of it; each folder made where it is missing.
    const std::string outputDir = base::ParentPath(pageTop_);
    int fd = platform::OpenIn(AT_FDCWD, outputDir, Flags);
    // Taken from the parent of pageTop_, so that pageTop_ itself is opened, and made if missing,
    // like the folders below it.
    std::string_view rest = PathInside(PageDir, outputDir);
    while (fd >= 0 && !rest.empty()) {
        const std::size_t slash = std::min(rest.find('/'), rest.size());
        const std::string name(rest.substr(0, slash));
        // The last name has no slash after it, so the cut is held to what is left.
        rest.remove_prefix(std::min(slash + 1, rest.size()));
        int next = platform::OpenSubDirectory(fd, name);
        // EEXIST means that someone else made the folder since the first try, so opening it again
        // decides.
        if (next < 0 && errno == ENOENT && Make &&
            (::mkdirat(fd, name.c_str(), 0755) == 0 || errno == EEXIST)) {
            next = platform::OpenSubDirectory(fd, name);
        }
        // Closing the parent may change errno, which the caller reads when next is -1 and the loop
        // ends.
        const int error = errno;
        platform::Fs().Close(fd);
        errno = error;
        fd = next;
    }
    return fd;
}

} // namespace sarnaby::index
