#include "index/ChildIndexUpdate.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "page/GeneratedPage.h"
#include "page/OwnFileNames.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <new>

namespace sarnaby::index {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::Expected, base::Fail, base::GetMsg, base::IsInsideDirectory, base::ParentPath,
    base::PathFailure, base::PathInside;

namespace {

// The system's error number of a failure to give the index page in the directory ChildFd its
// up row, or 0. A page that is not the program's is the user's: EEXIST, as when writing one.
int RewriteWithUpRow(const indexpage::IndexPageStyle& Style, int ChildFd,
                     const std::string& UpRow) {
    std::string page;
    if (!platform::ReadWholeFileAt(ChildFd, page::IndexFileName, O_NOFOLLOW, page)) {
        return errno;
    }
    if (!page::IsGeneratedIndexText(page)) {
        return EEXIST;
    }
    const std::string updated = Style.WithUpRow(page, UpRow);
    if (updated != page &&
        !platform::WriteFileAtomicallyAt(ChildFd, page::IndexFileName, updated)) {
        return errno;
    }
    return 0;
}

} // namespace

Expected<> UpdateChildIndex(const indexpage::IndexPageStyle& Style, int DirFd,
                            const std::string& Dir, const std::string& ChildPath,
                            const std::string& UpRow) {
    int error = 0;
    try {
        const std::string childDir = ParentPath(ChildPath);
        const int childFd = IsInsideDirectory(childDir, Dir)
                                ? platform::OpenDirectoryBelow(DirFd, PathInside(childDir, Dir))
                                : (errno = EINVAL, -1);
        error = childFd < 0 ? errno : RewriteWithUpRow(Style, childFd, UpRow);
        if (childFd >= 0) {
            platform::Fs().Close(childFd);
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

} // namespace sarnaby::index
