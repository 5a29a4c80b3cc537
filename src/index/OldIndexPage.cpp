#include "index/OldIndexPage.h"

#include "base/Messages.h"
#include "indexpage/IndexPage.h"
#include "indexpage/ModernPageStyle.h"
#include "page/GeneratedPage.h"
#include "page/OwnFileNames.h"
#include "platform/FileSystem.h"

#include <array>
#include <ctime>
#include <fcntl.h>
#include <optional>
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

// The time kept in the program's index page Name in DirFd; none when it keeps none.
std::optional<std::int64_t> KeptDirChangedAt(int DirFd, const char* Name) {
    std::array<char, platform::FirstReadSize> buffer;
    std::optional<std::int64_t> kept;
    platform::ReadFileChunksAt(DirFd, Name, O_NOFOLLOW, buffer, [&](std::string_view chunk) {
        kept = indexpage::KeptDirChanged(chunk);
        return false;
    });
    return kept;
}

} // namespace

std::int64_t DirChangedTime(int DirFd, OldIndexPage Old, const struct stat& Info) {
    // The rename follows the page's write at once; a change later than this is someone else's.
    constexpr std::time_t Moment = 2;
    struct stat dir {};
    if (::fstat(DirFd, &dir) != 0) {
        return 0;
    }
    if (Old == OldIndexPage::Ours && dir.st_mtime <= Info.st_mtime + Moment) {
        if (const std::optional<std::int64_t> kept = KeptDirChangedAt(DirFd, IndexFileName)) {
            return *kept;
        }
    }
    return dir.st_mtime;
}

OldIndexPage LookAtOldIndexPage(int DirFd, struct stat& Info) {
    if (::fstatat(DirFd, IndexFileName, &Info, AT_SYMLINK_NOFOLLOW) != 0) {
        return OldIndexPage::None;
    }
    return page::IsGeneratedIndexPageAt(DirFd, IndexFileName) ? OldIndexPage::Ours
                                                              : OldIndexPage::Users;
}

bool HoldsPageButForDate(int DirFd, std::string_view Page, const struct stat& Info) {
    const auto size = static_cast<std::size_t>(Info.st_size);
    const std::size_t sizeDifference = size > Page.size() ? size - Page.size() : Page.size() - size;
    return sizeDifference <= page::MaxMarkerLineLength &&
           FileHoldsPageButForDateAt(DirFd, IndexFileName, Page);
}

bool FileHoldsPageButForDateAt(int DirFd, const std::string& Name, std::string_view Page) {
    const auto around = AroundMarkerLine(Page);
    const std::string_view pageHead = around.first;
    const std::string_view pageTail = around.second;
    // Line 3 of a page of ours starts within its first read: its first lines are short.
    std::array<char, platform::FirstReadSize> buffer;
    std::size_t oldTailStart = std::string_view::npos;
    platform::ReadFileChunksAt(DirFd, Name, O_NOFOLLOW, buffer, [&](std::string_view chunk) {
        const auto [oldHead, oldTail] = AroundMarkerLine(chunk);
        if (!oldTail.empty() && oldHead == pageHead) {
            oldTailStart = chunk.size() - oldTail.size();
        }
        return false;
    });
    return !pageTail.empty() && oldTailStart != std::string_view::npos &&
           platform::FileHoldsTextAt(DirFd, Name, O_NOFOLLOW, pageTail, oldTailStart);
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
