#include "base/Failure.h"

#include <cstring>
#include <utility>

namespace sarnaby::base {

Failure PathFailure(std::string Code, std::string Text, std::string Path, int SystemError) {
    return {.Code = std::move(Code),
            .Text = std::move(Text),
            .Path = std::move(Path),
            .SystemError = SystemError};
}

std::string FailureReason(const Failure& Failed) {
    if (!Failed.Reason.empty() || Failed.SystemError == 0) {
        return Failed.Reason;
    }
    return std::strerror(Failed.SystemError);
}

std::string FailureText(const Failure& Failed) {
    const std::string reason = FailureReason(Failed);
    return Failed.Text + Failed.Path + (reason.empty() ? std::string() : ": " + reason);
}

} // namespace sarnaby::base
