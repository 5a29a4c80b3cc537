#include "indexpage/ChildIndexUpdate.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "indexpage/IndexPage.h"
#include "page/LineRules.h"
#include "platform/FileSystem.h"

#include <exception>

namespace {

// An up row as the program writes it, whatever parent it links to.
bool IsWrittenUpRow(std::string_view line) {
    return line.starts_with("<TR><TD> <IMG SRC=") &&
           line.find("alt=\"Up\"><TD>") != std::string_view::npos;
}

} // namespace

bool UpdateChildIndex(const std::string& ChildPath, const std::string& ParentPath,
                      const std::string& ParentTitle) {
    try {
        std::string page;
        if (ReadWholeFile(ChildPath, page)) {
            const std::string upRow = UpRow(ParentPath, ParentTitle);
            std::string updated;
            updated.reserve(page.size() + upRow.size() + 2);
            int lineCount = 0;
            // One line more than the buffer holds is enough to know the page is too long.
            bool afterHeading = false;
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
            if (lineCount <= MaxIndexLines && WriteFileAtomically(ChildPath, updated)) {
                return true;
            }
        }
    } catch (const std::exception&) {
        // reported below like every other failure
    }
    ShowError(ErrorCode::ChildUpdate, GetMsg(Msg::UpdateDirectoryError));
    return false;
}
