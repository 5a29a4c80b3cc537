#include "base/Failure.h"

#include <cstring>
#include <utility>

Failure PathFailure(std::string Code, std::string Text, std::string Path, int SystemError) {
    return {.Code = std::move(Code),
            .Text = std::move(Text),
            .Path = std::move(Path),
            .Reason = SystemError != 0 ? std::strerror(SystemError) : ""};
}

std::string FailureText(const Failure& Failed) {
    return Failed.Text + Failed.Path +
           (Failed.Reason.empty() ? std::string() : ": " + Failed.Reason);
}
