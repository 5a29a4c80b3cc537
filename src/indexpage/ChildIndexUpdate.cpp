#include "indexpage/ChildIndexUpdate.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "indexpage/IndexPage.h"
#include "page/LineRules.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <exception>
#include <limits>
#include <new>

namespace {

// An up row as the program writes it, whatever parent it links to.
bool IsWrittenUpRow(std::string_view line) {
    return line.starts_with("<TR><TD> <IMG SRC=") &&
           line.find("alt=\"Up\"><TD>") != std::string_view::npos;
}

} // namespace

std::string WithUpRows(const std::string& page, const std::string& upRow) {
    std::string updated;
    updated.reserve(page.size() + upRow.size() + 2);
    bool afterHeading = false;
    CutLines(page, std::numeric_limits<int>::max(), [&](std::string_view line) {
        // The up row of an earlier or a parallel run gives way to this one.
        const bool replaced = afterHeading && IsWrittenUpRow(line);
        afterHeading = line.starts_with("<TR><TH>");
        if (replaced) {
            return;
        }
        updated.append(line).append(CRLF);
        if (afterHeading) {
            updated.append(upRow).append(CRLF);
        }
    });
    return updated;
}

bool UpdateChildIndex(const std::string& ChildPath, const std::string& ParentPath,
                      const std::string& ParentTitle) {
    int error = 0;
    try {
        std::string page;
        if (!ReadWholeFile(ChildPath, page)) {
            error = errno;
        } else {
            const std::string updated = WithUpRows(page, UpRow(ChildPath, ParentPath, ParentTitle));
            if (updated == page || WriteFileAtomically(ChildPath, updated)) {
                return true;
            }
            error = errno;
        }
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    } catch (const std::exception&) {
        // reported below like every other failure
    }
    ShowPathError(ErrorCode::ChildUpdate, GetMsg(Msg::UpdateDirectoryError), ChildPath, error);
    return false;
}
