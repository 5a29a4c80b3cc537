#include "desktop/window/BrowserStart.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "indexpage/IndexPage.h"
#include "platform/DriveTable.h"
#include "platform/ShellOpen.h"
#include "scan/Scopes.h"
#include "settings/Settings.h"

#include <QCoreApplication>

namespace {

std::string InDirectory(const std::string& directory) {
    if (directory.empty()) {
        return {};
    }
    return IndexPathOf(directory);
}

} // namespace

std::string ScopeIndexPath(const ScopeChoice& Choice) {
    switch (Choice.Scope) {
    case RunScope::AllDrives:
        return InDirectory(FirstSelectedDriveRoot(CurrentSettings().SelectedDrives));
    case RunScope::CurrentDrive:
        return InDirectory(DriveRoot(Choice.Drive));
    case RunScope::CurrentDirectory:
        return InDirectory(Choice.Directory);
    case RunScope::BrowserCache:
        // Always with the separator. An empty field names no directory (not the root).
        return Choice.CachePath.empty() ? std::string() : Choice.CachePath + "/" + IndexFileName;
    }
    return {};
}

void OpenInBrowser(const std::string& Target) {
    // The window keeps painting while the opener starts, but takes no input meanwhile.
    std::string failure;
    const int result = ShellOpen(
        Target, std::chrono::seconds(10),
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, &failure);
    // Each report says which command failed and why.
    if (result == ShellOpenNoAssociation) {
        ShowError(GetMsg(Msg::BrowserNoAssociation), GetMsg(Msg::OpenerFailed, failure));
    } else if (result <= ShellOpenFailed) {
        ShowError(GetMsg(Msg::BrowserStartFailed),
                  GetMsg(Msg::OpenerFailedWith, std::to_string(result), failure));
    }
}
