#include "index/OutputPlaces.h"

#include "base/Paths.h"
#include "indexpage/IndexPage.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace sarnaby::index {

using base::IsInsideDirectory, base::PathInside;

void OutputPlaces::MirrorTree(std::string TreeTop, std::string PageTop) {
    treeTop_ = std::move(TreeTop);
    pageTop_ = std::move(PageTop);
}

std::string OutputPlaces::PageDirOf(const std::string& Dir) const {
    if (!Mirrored() || !IsInsideDirectory(Dir, treeTop_)) {
        return Dir;
    }
    const std::string_view inside = PathInside(Dir, treeTop_);
    return inside.empty() ? pageTop_ : base::JoinPath(pageTop_, inside);
}

std::string OutputPlaces::TitleOf(const std::string& PageDir) const {
    return indexpage::IndexTitleOf(Mirrored() && PageDir == pageTop_ ? treeTop_ : PageDir);
}

int OutputPlaces::OpenPageDir(const std::string& PageDir, bool Make) const {
    constexpr int Flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    const int fd = platform::OpenIn(AT_FDCWD, PageDir, Flags);
    if (fd >= 0 || errno != ENOENT || !Make || !Mirrored() ||
        !IsInsideDirectory(PageDir, pageTop_)) {
        return fd;
    }
    // Made one level at a time from the output's top down, never through a link.
    const int made = OpenPageDir(base::ParentPath(PageDir), Make);
    if (made < 0) {
        return -1;
    }
    const std::string name = base::LastPathPart(PageDir);
    if (::mkdirat(made, name.c_str(), 0755) != 0 && errno != EEXIST) {
        const int error = errno;
        platform::Fs().Close(made);
        errno = error;
        return -1;
    }
    const int opened = platform::OpenSubDirectory(made, name);
    const int error = errno;
    platform::Fs().Close(made);
    errno = error;
    return opened;
}

} // namespace sarnaby::index
