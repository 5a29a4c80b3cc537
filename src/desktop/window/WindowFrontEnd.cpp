#include "desktop/window/WindowFrontEnd.h"

#include "base/Messages.h"
#include "desktop/dialogs/ResultDialog.h"
#include "desktop/widgets/QtText.h"
#include "desktop/window/MainWindow.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>

#include <utility>

namespace sarnaby::desktop {

namespace Msg = base::Msg;
using base::GetMsg, base::RunCounts, base::RunMode;

void WindowFrontEnd::Attach(MainWindow* Main, ResultDialog* Result) {
    main_ = Main;
    result_ = Result;
}

void WindowFrontEnd::PollUserInput() {
    QCoreApplication::processEvents();
    turns_.Taken(InputTurns::Clock::now());
}

void WindowFrontEnd::LetInputThrough() {
    if (turns_.Due(InputTurns::Clock::now())) {
        PollUserInput();
    }
}

void WindowFrontEnd::ShowWalkedDirectory(const std::string& path) {
    if (main_ != nullptr) {
        main_->ShowWalkedDirectory(path);
    }
}

void WindowFrontEnd::ShowFoundCount(int count) {
    if (main_ != nullptr) {
        main_->ShowFoundCount(count);
    }
}

void WindowFrontEnd::ShowRunMode(RunMode mode) {
    if (main_ != nullptr) {
        main_->ShowRunMode(mode);
    }
}

// A window that is closing wants no more results. The notes go below the message.
void WindowFrontEnd::ShowResult(const std::string& directory, const std::string& message,
                                const RunCounts& counts) {
    const std::string notes = std::exchange(notes_, {});
    if (main_ == nullptr || result_ == nullptr || main_->ClosePending()) {
        return;
    }
    result_->SetResult(directory,
                       message.empty() || notes.empty() ? message + notes : message + "\n" + notes,
                       counts);
    main_->ShowCentredDialog(*result_);
}

void WindowFrontEnd::ShowKeptIndexPage(const std::string& indexPath) {
    if (main_ != nullptr && main_->WatchStepping()) {
        main_->ShowWatchNote(GetMsg(Msg::UsersIndexKept, indexPath));
        return;
    }
    if (!notes_.empty()) {
        notes_ += '\n';
    }
    notes_ += GetMsg(Msg::UsersIndexKept, indexPath);
}

namespace {

// A title bar shows only as much of the title as the window is wide: the box is made wide
// enough for the whole caption, in the bold face most title bars use, and their buttons.
void WidenForTitle(QMessageBox& box) {
    constexpr int TitleBarButtons = 120;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width =
        QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + TitleBarButtons;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

} // namespace

void WindowFrontEnd::ShowChangedIndexPage(const std::string& path) {
    if (main_ != nullptr && main_->WatchStepping()) {
        main_->ShowUpdatedIndexPage(path);
    }
}

// A title bar holds one line: a caption of two lines is shown with a blank between them. A
// round of the watch shows no box: its report becomes one line of the status line.
void WindowFrontEnd::ShowErrorReport(const std::string& caption, const std::string& body) {
    QString title = ToQt(caption);
    title.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (main_ != nullptr && main_->WatchStepping()) {
        QString note = title + QStringLiteral(": ") + ToQt(body);
        note.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        note.replace(QLatin1Char('\n'), QLatin1Char(' '));
        main_->ShowWatchNote(FromQt(note.simplified()));
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, ToQt(body), QMessageBox::Ok, main_);
    WidenForTitle(box);
    box.exec();
}

} // namespace sarnaby::desktop
