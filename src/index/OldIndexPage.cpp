#include "index/OldIndexPage.h"

#include "base/Messages.h"
#include "indexpage/IndexPage.h"
#include "indexpage/ModernPageStyle.h"
#include "page/GeneratedPage.h"
#include "page/OwnFileNames.h"
#include "platform/FileSystem.h"

#include <array>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <tuple>
#include <utility>

namespace sarnaby::index {

using base::CRLF;
using page::IndexFileName;

namespace {

// The text before and after line 2.
std::pair<std::string_view, std::string_view> AroundMarkerLine(std::string_view Page) {
    const std::size_t lineTwo = Page.find(CRLF);
    const std::size_t lineThree =
        lineTwo == std::string_view::npos ? lineTwo : Page.find(CRLF, lineTwo + CRLF.size());
    if (lineThree == std::string_view::npos) {
        return {Page, {}};
    }
    return {Page.substr(0, lineTwo + CRLF.size()), Page.substr(lineThree)};
}

// Compares an old page of ours, given chunk by chunk from its start, with Page but for the
// date of its marker line. Line 3 of a page of ours starts within its first chunk: its first
// lines are short.
class ButForDateComparison {
  public:
    explicit ButForDateComparison(std::string_view Page) {
        std::tie(pageHead_, pageTail_) = AroundMarkerLine(Page);
    }

    // False once the old page differs: the rest need not be read.
    bool Take(std::string_view Chunk) {
        if (!tailStart_) {
            const auto [oldHead, oldTail] = AroundMarkerLine(Chunk);
            same_ = !oldTail.empty() && oldHead == pageHead_;
            tailStart_ = Chunk.size() - oldTail.size();
            Chunk.remove_prefix(*tailStart_);
        }
        same_ = same_ && compared_ + Chunk.size() <= pageTail_.size() &&
                pageTail_.compare(compared_, Chunk.size(), Chunk) == 0;
        compared_ += Chunk.size();
        return same_;
    }

    // After the last chunk.
    bool Same() const { return same_ && !pageTail_.empty() && compared_ == pageTail_.size(); }

  private:
    std::string_view pageHead_;
    std::string_view pageTail_;
    std::optional<std::size_t> tailStart_; // in the first chunk, once it was taken
    std::size_t compared_ = 0;             // bytes of pageTail_ compared
    bool same_ = false;
};

} // namespace

std::int64_t DirChangedTime(int DirFd, OldIndexPage Old, const struct stat& Info,
                            std::string_view Start) {
    // The rename follows the page's write at once; a change later than this is someone else's.
    constexpr std::time_t Moment = 2;
    struct stat dir {};
    if (::fstat(DirFd, &dir) != 0) {
        return 0;
    }
    if (Old == OldIndexPage::Ours && dir.st_mtime <= Info.st_mtime + Moment) {
        if (const std::optional<std::int64_t> kept = indexpage::KeptDirChanged(Start)) {
            return *kept;
        }
    }
    return dir.st_mtime;
}

OldIndexPage LookAtOldIndexPage(int DirFd, struct stat& Info, std::string& Start) {
    Start.clear();
    std::array<char, platform::FirstReadSize> buffer;
    const int error = platform::ReadFileChunksAt(
        DirFd, IndexFileName, O_NOFOLLOW, buffer,
        [&Start](std::string_view Chunk) {
            Start.assign(Chunk);
            return false;
        },
        &Info);
    if (error == 0) {
        return page::IsGeneratedIndexText(Start) ? OldIndexPage::Ours : OldIndexPage::Users;
    }
    Start.clear();
    // Anything else under the name that is there (a link, a directory, a file that cannot be
    // read) is the user's.
    if (error == ENOENT || ::fstatat(DirFd, IndexFileName, &Info, AT_SYMLINK_NOFOLLOW) != 0) {
        return OldIndexPage::None;
    }
    return OldIndexPage::Users;
}

bool HoldsPageButForDate(int DirFd, std::string_view Page, const struct stat& Info,
                         std::string_view Start) {
    const auto size = static_cast<std::size_t>(Info.st_size);
    const std::size_t sizeDifference = size > Page.size() ? size - Page.size() : Page.size() - size;
    if (sizeDifference > page::MaxMarkerLineLength) {
        return false;
    }
    if (Start.size() == size && size > 0) {
        ButForDateComparison comparison(Page);
        comparison.Take(Start);
        return comparison.Same();
    }
    return FileHoldsPageButForDateAt(DirFd, IndexFileName, Page);
}

bool FileHoldsPageButForDateAt(int DirFd, const std::string& Name, std::string_view Page) {
    ButForDateComparison comparison(Page);
    std::array<char, platform::FirstReadSize> buffer;
    const int error = platform::ReadFileChunksAt(
        DirFd, Name, O_NOFOLLOW, buffer,
        [&comparison](std::string_view Chunk) { return comparison.Take(Chunk); });
    return error == 0 && comparison.Same();
}

indexpage::IndexPageLook LookOfIndexPage(const std::string& Dir) {
    const std::string path = indexpage::IndexPathOf(Dir);
    std::string text;
    if (!page::IsGeneratedIndexPage(path) || !platform::ReadWholeFile(path, text) ||
        !page::IsGeneratedIndexText(text)) {
        return {};
    }
    return indexpage::LookOfIndexText(text);
}

} // namespace sarnaby::index
