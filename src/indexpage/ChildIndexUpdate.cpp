#include "indexpage/ChildIndexUpdate.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "indexpage/IndexPage.h"
#include "page/LineRules.h"
#include "platform/FileSystem.h"

#include <exception>
#include <limits>

bool UpdateChildIndex(const std::string& ChildPath, const std::string& ParentPath,
                      const std::string& ParentTitle) {
    try {
        std::string page;
        if (ReadWholeFile(ChildPath, page)) {
            const std::string upRow = UpRow(ParentPath, ParentTitle);
            std::string updated;
            updated.reserve(page.size() + upRow.size() + 2);
            CutLines(page, std::numeric_limits<int>::max(), [&](std::string_view line) {
                updated.append(line).append(CRLF);
                if (line.starts_with("<TR><TH>")) {
                    updated.append(upRow).append(CRLF);
                }
            });
            if (WriteFileAtomically(ChildPath, updated)) {
                return true;
            }
        }
    } catch (const std::exception&) {
        // reported below like every other failure
    }
    ShowError(ErrorCode::ChildUpdate, GetMsg(Msg::UpdateDirectoryError));
    return false;
}
