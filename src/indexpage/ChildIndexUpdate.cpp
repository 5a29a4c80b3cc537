#include "indexpage/ChildIndexUpdate.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "indexpage/IndexPage.h"
#include "page/LineRules.h"
#include "page/PageReader.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <new>

namespace {

// An up row as the program writes it, whatever parent it links to.
bool IsWrittenUpRow(std::string_view line) {
    return line.starts_with("<TR><TD> <IMG SRC=") &&
           line.find("alt=\"Up\"><TD>") != std::string_view::npos;
}

// The system's error number of a failure to give the index page in the directory ChildFd its
// up row, or 0. A page that is not the program's is the user's: EEXIST, as when writing one.
int RewriteWithUpRow(const UpRowRewrite& Rewrite, int ChildFd) {
    std::string page;
    if (!ReadWholeFileAt(ChildFd, IndexFileName, O_NOFOLLOW, page)) {
        return errno;
    }
    if (!IsGeneratedIndexText(page)) {
        return EEXIST;
    }
    const std::string updated = Rewrite(page);
    if (updated != page && !WriteFileAtomicallyAt(ChildFd, IndexFileName, updated)) {
        return errno;
    }
    return 0;
}

} // namespace

std::string WithUpRows(const std::string& page, const std::string& upRow) {
    return WithLineAfter(
        page, upRow, [](std::string_view line) { return line.starts_with("<TR><TH>"); },
        IsWrittenUpRow);
}

std::string WithLineAfter(const std::string& Page, const std::string& Line, LineTest IsAnchor,
                          LineTest IsOld) {
    std::string updated;
    updated.reserve(Page.size() + Line.size() + 2);
    bool afterAnchor = false;
    CutLines(Page, std::numeric_limits<int>::max(), [&](std::string_view line) {
        // The line of an earlier or a parallel run gives way to this one.
        const bool replaced = afterAnchor && IsOld(line);
        afterAnchor = IsAnchor(line);
        if (replaced) {
            return;
        }
        updated.append(line).append(CRLF);
        if (afterAnchor) {
            updated.append(Line).append(CRLF);
        }
    });
    return updated;
}

Expected<> UpdateChildIndex(IndexPageTexts& Texts, int DirFd, const std::string& Dir,
                            const std::string& ChildPath, const std::string& ParentIndex,
                            const std::string& ParentTitle) {
    const auto rewrite = [&](const std::string& Page) {
        return WithUpRows(Page, UpRow(Texts, ChildPath, ParentIndex, ParentTitle));
    };
    return UpdateChildIndexBy(rewrite, DirFd, Dir, ChildPath);
}

Expected<> UpdateChildIndexBy(const UpRowRewrite& Rewrite, int DirFd, const std::string& Dir,
                              const std::string& ChildPath) {
    int error = 0;
    try {
        const std::string childDir = ParentPath(ChildPath);
        const int childFd = IsInsideDirectory(childDir, Dir)
                                ? OpenDirectoryBelow(DirFd, PathInside(childDir, Dir))
                                : (errno = EINVAL, -1);
        error = childFd < 0 ? errno : RewriteWithUpRow(Rewrite, childFd);
        if (childFd >= 0) {
            Fs().Close(childFd);
        }
        if (error == 0) {
            return {};
        }
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    } catch (const std::exception&) {
        // reported below like every other failure
    }
    return Fail(
        PathFailure(ErrorCode::ChildUpdate, GetMsg(Msg::UpdateDirectoryError), ChildPath, error));
}
