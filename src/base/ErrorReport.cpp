/*
 * Builds the caption and body of an error report and hands them to the current front end; both
 * path forms end in ShowError.
 */
#include "base/ErrorReport.h"

#include "base/FrontEnd.h"
#include "base/Messages.h"

#include <cstring>

void ShowError(const std::string& Code, const std::string& Text) {
    CurrentFrontEnd().ShowErrorReport(GetMsg(Msg::Error) + Code, Text);
}

void ShowPathError(const std::string& Code, const std::string& Text, const std::string& Path,
                   int SystemError) {
    // Error number 0 becomes an empty reason, which also drops the ": ".
    ShowPathError(Code, Text, Path, SystemError != 0 ? std::strerror(SystemError) : "");
}

void ShowPathError(const std::string& Code, const std::string& Text, const std::string& Path,
                   const std::string& Reason) {
    ShowError(Code, Text + Path + (Reason.empty() ? std::string() : ": " + Reason));
}
