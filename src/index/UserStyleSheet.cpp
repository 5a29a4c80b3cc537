/*
 * Loads the style sheet that the settings name into the page texts, and turns a failed read into a
 * failure value that carries the path and errno.
 */
#include "index/UserStyleSheet.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "platform/FileSystem.h"

#include <cerrno>

namespace sarnaby::index {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::Expected, base::Fail, base::GetMsg, base::PathFailure;

Expected<> ReadUserStyleSheet(indexpage::IndexPageTexts& Texts) {
    const std::string& path = Texts.Config().StyleSheet;
    std::string css;
    // An empty path skips the read and leaves css empty.
    if (!path.empty() && !platform::ReadWholeFile(path, css)) {
        return Fail(
            PathFailure(ErrorCode::StyleSheetFile, GetMsg(Msg::StyleSheetError), path, errno));
    }
    Texts.SetStyleSheet(std::move(css));
    return {};
}

} // namespace sarnaby::index
