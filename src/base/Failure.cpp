/*
 * Turns a Failure into the body of a report: FailureText joins text, path and reason, and
 * FailureReason prefers words already given to the system's text for the error number.
 */
#include "base/Failure.h"

#include <clocale>
#include <cstring>
#include <utility>

namespace sarnaby::base {

Failure PathFailure(std::string Code, std::string Text, std::string Path, int SystemError) {
    return {.Code = std::move(Code),
            .Text = std::move(Text),
            .Path = std::move(Path),
            .SystemError = SystemError};
}

std::string SystemReason(int Error) {
    const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    // Without a locale object strerror still gives a text, though in the wording of the current
    // locale.
    if (english == locale_t{}) {
        return std::strerror(Error);
    }
    std::string reason = ::strerror_l(Error, english);
    ::freelocale(english);
    return reason;
}

std::string FailureReason(const Failure& Failed) {
    if (!Failed.Reason.empty() || Failed.SystemError == 0) {
        return Failed.Reason;
    }
    return SystemReason(Failed.SystemError);
}

std::string FailureText(const Failure& Failed) {
    const std::string reason = FailureReason(Failed);
    return Failed.Text + Failed.Path + (reason.empty() ? std::string() : ": " + reason);
}

} // namespace sarnaby::base
