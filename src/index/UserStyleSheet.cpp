#include "index/UserStyleSheet.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "platform/FileSystem.h"

#include <cerrno>

Expected<> ReadUserStyleSheet(IndexPageTexts& Texts) {
    const std::string& path = Texts.Config().StyleSheet;
    std::string css;
    if (!path.empty() && !ReadWholeFile(path, css)) {
        return Fail(
            PathFailure(ErrorCode::StyleSheetFile, GetMsg(Msg::StyleSheetError), path, errno));
    }
    Texts.SetStyleSheet(std::move(css));
    return {};
}
