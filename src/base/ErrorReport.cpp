#include "base/ErrorReport.h"

#include "base/FrontEnd.h"
#include "base/Messages.h"

void ShowError(const std::string& Code, const std::string& Text) {
    CurrentFrontEnd().ShowErrorReport(GetMsg(Msg::Error) + Code, Text);
}
