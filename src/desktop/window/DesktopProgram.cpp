/*
 * Builds the main window and its dialogs, connects them to the front end, and runs the event loop.
 * The QApplication must exist before the constructor runs.
 */
#include "desktop/window/DesktopProgram.h"

#include "desktop/dialogs/AboutDialog.h"
#include "desktop/dialogs/CacheFolderDialog.h"
#include "desktop/dialogs/DrivesDialog.h"
#include "desktop/dialogs/OptionsDialog.h"
#include "desktop/dialogs/ResultDialog.h"
#include "desktop/widgets/ProgramIcon.h"

#include <QApplication>
#include <QTimer>

namespace sarnaby::desktop {

using base::CurrentFrontEnd, base::InstallFrontEnd;

DesktopProgram::DesktopProgram(const std::vector<std::string>& Params) {
    // Installed first, so that it is already current while the windows are built.
    InstallFrontEnd(&frontEnd_);
    qApp->installEventFilter(&helpKey_);
    QApplication::setWindowIcon(ProgramIcon());
    mainWindow_ = std::make_unique<MainWindow>(Params);
    dialogs_.aboutDialog = new AboutDialog(mainWindow_.get());
    dialogs_.optionsDialog = new OptionsDialog(mainWindow_.get());
    dialogs_.drivesDialog = new DrivesDialog(mainWindow_.get());
    dialogs_.resultDialog = new ResultDialog(mainWindow_.get());
    dialogs_.cacheFolderDialog = new CacheFolderDialog(mainWindow_.get());
    mainWindow_->AttachDialogs(dialogs_);
    frontEnd_.Attach(mainWindow_.get(), dialogs_.resultDialog);
}

DesktopProgram::~DesktopProgram() {
    // The front end lets go of the window and the result dialog before they are destroyed; the
    // dialogs are the window's children and go with it.
    frontEnd_.Attach(nullptr, nullptr);
    mainWindow_.reset();
    // A front end installed by someone else in the meantime stays.
    if (&CurrentFrontEnd() == &frontEnd_) {
        InstallFrontEnd(nullptr);
    }
}

void DesktopProgram::Start() {
    mainWindow_->show();
    if (mainWindow_->BatchDue()) {
        // A zero timer fires only once the event loop runs, so StartBatch does not hold up Start.
        QTimer::singleShot(0, mainWindow_.get(), &MainWindow::StartBatch);
    }
}

int DesktopProgram::Run() {
    Start();
    return QApplication::exec();
}

} // namespace sarnaby::desktop
