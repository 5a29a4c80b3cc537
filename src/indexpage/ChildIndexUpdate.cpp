#include "indexpage/ChildIndexUpdate.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "indexpage/IndexPage.h"
#include "page/LineRules.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <exception>
#include <new>

namespace {

// An up row as the program writes it, whatever parent it links to.
bool IsWrittenUpRow(std::string_view line) {
    return line.starts_with("<TR><TD> <IMG SRC=") &&
           line.find("alt=\"Up\"><TD>") != std::string_view::npos;
}

// The child page's lines with the up row after each heading line, in place of an up row the
// program wrote there. False when they would be more than the buffer holds.
bool WithUpRows(const std::string& page, const std::string& upRow, std::string& updated) {
    updated.reserve(page.size() + upRow.size() + 2);
    int lineCount = 0;
    bool afterHeading = false;
    // One line more than the buffer holds is enough to know the page is too long.
    CutLines(page, MaxIndexLines + 1, [&](std::string_view line) {
        // The up row of an earlier or a parallel run gives way to this one.
        const bool replaced = afterHeading && IsWrittenUpRow(line);
        afterHeading = line.starts_with("<TR><TH>");
        if (replaced) {
            return;
        }
        updated.append(line).append(CRLF);
        ++lineCount;
        if (afterHeading) {
            updated.append(upRow).append(CRLF);
            ++lineCount;
        }
    });
    return lineCount <= MaxIndexLines;
}

} // namespace

bool UpdateChildIndex(const std::string& ChildPath, const std::string& ParentPath,
                      const std::string& ParentTitle) {
    int error = 0;
    try {
        std::string page;
        std::string updated;
        if (!ReadWholeFile(ChildPath, page)) {
            error = errno;
        } else if (!WithUpRows(page, UpRow(ParentPath, ParentTitle), updated)) {
            error = EFBIG;
        } else if (WriteFileAtomically(ChildPath, updated)) {
            return true;
        } else {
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
