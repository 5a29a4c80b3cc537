#include "desktop/window/BrowserStart.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "indexpage/IndexPage.h"
#include "platform/DriveTable.h"
#include "platform/ShellOpen.h"
#include "scan/Scopes.h"
#include "settings/Settings.h"

#include <QCoreApplication>

namespace sarnaby::desktop {

namespace Msg = base::Msg;
using base::GetMsg, base::ShowError;
using scan::RunScope;

namespace {

std::string InDirectory(const std::string& directory) {
    if (directory.empty()) {
        return {};
    }
    return indexpage::IndexPathOf(directory);
}

} // namespace

std::string ScopeIndexPath(const scan::ScopeChoice& Choice) {
    switch (Choice.Scope) {
    case RunScope::AllDrives:
        return InDirectory(
            scan::FirstSelectedDriveRoot(settings::CurrentSettings().SelectedDrives));
    case RunScope::CurrentDrive:
        return InDirectory(platform::DriveRoot(Choice.Drive));
    case RunScope::CurrentDirectory:
        return InDirectory(Choice.Directory);
    case RunScope::BrowserCache:
        // Always with the separator. An empty field names no directory (not the root).
        return Choice.CachePath.empty() ? std::string()
                                        : Choice.CachePath + "/" + page::IndexFileName;
    }
    return {};
}

void OpenInBrowser(const std::string& Target) {
    // The window keeps painting while the opener starts, but takes no input meanwhile.
    std::string failure;
    const int result = platform::ShellOpen(
        Target, std::chrono::seconds(10),
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, &failure);
    // Each report says which command failed and why.
    if (result == platform::ShellOpenNoAssociation) {
        ShowError(GetMsg(Msg::BrowserNoAssociation), GetMsg(Msg::OpenerFailed, failure));
    } else if (result <= platform::ShellOpenFailed) {
        ShowError(GetMsg(Msg::BrowserStartFailed),
                  GetMsg(Msg::OpenerFailedWith, std::to_string(result), failure));
    }
}

} // namespace sarnaby::desktop
