#include "indexpage/ChildIndexUpdate.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "indexpage/IndexPage.h"
#include "page/LineRules.h"
#include "platform/FileSystem.h"

#include <exception>

bool UpdateChildIndex(const std::string& ChildPath, const std::string& ParentPath,
                      const std::string& ParentTitle) {
    try {
        std::string page;
        if (ReadWholeFile(ChildPath, page)) {
            const std::string upRow = UpRow(ChildPath, ParentPath, ParentTitle);
            std::string updated;
            updated.reserve(page.size() + upRow.size() + 2);
            int lineCount = 0;
            // One line more than the buffer holds is enough to know the page is too long.
            CutLines(page, MaxIndexLines + 1, [&](std::string_view line) {
                updated.append(line).append(CRLF);
                ++lineCount;
                if (line.starts_with("<TR><TH>")) {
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
