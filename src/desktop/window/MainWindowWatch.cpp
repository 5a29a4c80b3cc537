// The window's watch: after Start, the scope's trees kept current, with what it does in the
// status line and, where the desktop has one, an icon in the system tray.
#include "base/Messages.h"
#include "base/Paths.h"
#include "desktop/widgets/ProgramIcon.h"
#include "desktop/widgets/QtText.h"
#include "desktop/window/MainWindow.h"
#include "desktop/window/WindowWatch.h"
#include "settings/Settings.h"

#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTime>
#include <QTimer>

#include <utility>

namespace sarnaby::desktop {

namespace Msg = base::Msg;
using base::GetCountMsg, base::GetMsg, base::RunMode;

bool MainWindow::WatchStepping() const {
    return watch_ != nullptr && watch_->Stepping();
}

void MainWindow::StopWatching() {
    if (watch_ == nullptr) {
        return;
    }
    watch_->Stop();
    if (watch_->Stepping() || activeRun_ == &watch_->Run()) {
        return; // the step or the first run ends first, and then the watch
    }
    delete watch_;
    watch_ = nullptr;
    ShowTrayIcon(false);
    if (!running_) {
        ShowRunMode(RunMode::AtRest);
    }
    statusBar()->showMessage(ToQt(watchNote_.empty() ? GetMsg(Msg::WatchStopped) : watchNote_));
}

// The watch took its last step: no tree is left, or it was stopped during a round. A watch
// begun since is not this one.
void MainWindow::WatchEnded() {
    if (watch_ != nullptr && !watch_->Stopped()) {
        return;
    }
    StopWatching();
    if (ClosePending()) {
        FinishPendingClose();
    } else if (!isVisible()) {
        showNormal(); // from the tray: the user sees why the watch ended
    }
}

void MainWindow::onKeepCurrentToggled(bool Checked) {
    if (!Checked) {
        StopWatching();
    }
}

// The first page a round writes, as it lies in its tree: "std/_dir.htm". The pages above it
// follow only for its row.
void MainWindow::ShowUpdatedIndexPage(const std::string& Path) {
    if (std::exchange(updatedInStep_, true)) {
        return;
    }
    updatedPage_ = Path;
    for (const std::string& top : watchedTops_) {
        if (base::IsInsideDirectory(Path, top) && Path.size() > top.size()) {
            updatedPage_ = Path.substr(top.back() == '/' ? top.size() : top.size() + 1);
            break;
        }
    }
    updatedAt_ = FromQt(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    watchNote_.clear();
}

// A note stays in the status line until a round writes a page again; every note of the watch
// stays in the status line's tip.
void MainWindow::ShowWatchNote(const std::string& Note) {
    watchNote_ = Note;
    QString notes = statusBar()->toolTip();
    if (!notes.isEmpty()) {
        notes += QLatin1Char('\n');
    }
    statusBar()->setToolTip(notes + ToQt(Note));
    if (watch_ != nullptr && !watch_->Stepping()) {
        ShowWatchStatus();
    }
}

void MainWindow::ShowWatchStatus() {
    if (watch_ == nullptr) {
        return;
    }
    const auto watched = static_cast<unsigned long>(watch_->WatchCount());
    const std::string count = FromQt(QLocale().toString(static_cast<qulonglong>(watched)));
    std::string status;
    if (!watchNote_.empty()) {
        status = GetCountMsg(Msg::WatchingNoteStatus, watched, count, watchNote_);
    } else if (!updatedPage_.empty()) {
        status = GetCountMsg(Msg::WatchingUpdatedStatus, watched, count, updatedAt_, updatedPage_);
    } else {
        status = GetCountMsg(Msg::WatchingStatus, watched, count);
    }
    statusBar()->showMessage(ToQt(status));
    if (trayIcon != nullptr) {
        trayIcon->setToolTip(ToQt(GetCountMsg(Msg::TrayWatching, watched, count)));
    }
}

void MainWindow::ShowTrayIcon(bool Shown) {
    if (!Shown) {
        delete trayIcon;
        trayIcon = nullptr;
        return;
    }
    if (trayIcon != nullptr || !QSystemTrayIcon::isSystemTrayAvailable()) {
        return;
    }
    trayIcon = new QSystemTrayIcon(ProgramIcon(), this);
    trayIcon->setObjectName(QStringLiteral("trayIcon"));
    auto* menu = new QMenu(this);
    connect(menu->addAction(ToQt(GetMsg(Msg::ShowWindowMenu))), &QAction::triggered, this,
            &QWidget::showNormal);
    connect(menu->addAction(ToQt(GetMsg(Msg::EndMenu))), &QAction::triggered, this,
            &MainWindow::saveAndEnd);
    trayIcon->setContextMenu(menu);
    connect(trayIcon, &QSystemTrayIcon::activated, this, [this] {
        showNormal();
        activateWindow();
    });
    connect(trayIcon, &QObject::destroyed, menu, &QObject::deleteLater);
    ShowWatchStatus();
    trayIcon->show();
}

bool MainWindow::HidesToTray() {
    if (trayIcon == nullptr) {
        return false;
    }
    return QMessageBox::question(
               this, ToQt(GetMsg(Msg::ProgramName)), ToQt(GetMsg(Msg::KeepWatchingInTray)),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace sarnaby::desktop
