/*
 * Loads the configured CSS file into the page texts, storing nothing when the read fails.
 */
#include "indexpage/UserStyleSheet.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "platform/FileSystem.h"

#include <cerrno>

bool ReadUserStyleSheet(IndexPageTexts& Texts) {
    const std::string& path = Texts.Config().StyleSheet;
    std::string css;
    // An empty path skips the read and succeeds with empty CSS.
    if (!path.empty() && !ReadWholeFile(path, css)) {
        ShowPathError(ErrorCode::StyleSheetFile, GetMsg(Msg::StyleSheetError), path, errno);
        return false;
    }
    Texts.SetStyleSheet(std::move(css));
    return true;
}
