/*
 * Ties the windows, the front end and the event loop together for the program's lifetime. The
 * constructor installs the front end before the main window and attaches the windows to it last;
 * the destructor detaches them before deleting them.
 */
#include "app/Program.h"

#include "app/ProgramIcon.h"
#include "dialogs/About.h"
#include "dialogs/OptDrives.h"
#include "dialogs/Options.h"
#include "dialogs/Result.h"
#include "dialogs/Select.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

Program::Program(const std::vector<std::string>& Params) {
    // Comes first because the main window's constructor can already report errors.
    InstallFrontEnd(&frontEnd_);
    qApp->installEventFilter(&helpKey_);
    QApplication::setWindowIcon(ProgramIcon());
    frmMain_ = std::make_unique<TfrmMain>(Params);
    dialogs_.frmAbout = new TfrmAbout(frmMain_.get());
    dialogs_.frmOptions = new TfrmOptions(frmMain_.get());
    dialogs_.frmOptDrive = new TfrmOptDrive(frmMain_.get());
    dialogs_.frmResult = new TfrmResult(frmMain_.get());
    dialogs_.frmSelect = new TfrmSelect(frmMain_.get());
    frmMain_->AttachDialogs(dialogs_);
    frontEnd_.Attach(frmMain_.get(), dialogs_.frmResult);
}

Program::~Program() {
    frontEnd_.Attach(nullptr, nullptr);
    // Deletes the dialogs too, as they are its children.
    frmMain_.reset();
    // A front end installed by someone else since then stays in place.
    if (&CurrentFrontEnd() == &frontEnd_) {
        InstallFrontEnd(nullptr);
    }
}

void Program::Start() {
    frmMain_->show();
    if (frmMain_->BatchDue()) {
        // The zero timer fires only once the event loop runs.
        QTimer::singleShot(0, frmMain_.get(), &TfrmMain::StartBatch);
    }
}

int Program::Run() {
    Start();
    return QApplication::exec();
}

bool HasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        // A variable set to nothing counts as unset.
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}
