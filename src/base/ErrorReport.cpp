/*
 * Builds error reports and hands them to the installed front end: the path forms first make a
 * Failure, so that FailureText words the body, and the rest end in ShowError with a caption and a
 * body.
 */
#include "base/ErrorReport.h"

#include "base/FrontEnd.h"
#include "base/Messages.h"

namespace sarnaby::base {

void ShowError(const std::string& Code, const std::string& Text) {
    CurrentFrontEnd().ShowErrorReport(GetMsg(Msg::Error) + Code, Text);
}

void ShowPathError(const std::string& Code, const std::string& Text, const std::string& Path,
                   int SystemError) {
    ShowFailure(PathFailure(Code, Text, Path, SystemError));
}

void ShowPathError(const std::string& Code, const std::string& Text, const std::string& Path,
                   const std::string& Reason) {
    ShowFailure({.Code = Code, .Text = Text, .Path = Path, .Reason = Reason});
}

void ShowFailure(const Failure& Failed) {
    ShowError(Failed.Code, FailureText(Failed));
}

bool ShowIfFailed(const Expected<>& Result) {
    // error() may be read only while Result holds no value, so this test has to come first.
    if (!Result) {
        ShowFailure(Result.error());
    }
    return Result.has_value();
}

void ShowFailures(const std::vector<Failure>& Failures) {
    for (const Failure& failed : Failures) {
        ShowFailure(failed);
    }
}

} // namespace sarnaby::base
