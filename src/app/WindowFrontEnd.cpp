#include "app/WindowFrontEnd.h"

#include "app/Main.h"
#include "app/QtText.h"
#include "dialogs/Result.h"

#include <QCoreApplication>
#include <QMessageBox>

void WindowFrontEnd::Attach(TfrmMain* Main, TfrmResult* Result) {
    main_ = Main;
    result_ = Result;
}

void WindowFrontEnd::RunPendingMessages() {
    QCoreApplication::processEvents();
}

void WindowFrontEnd::ShowSearchPath(const std::string& path) {
    if (main_ != nullptr) {
        main_->ShowSearchPath(path);
    }
}

void WindowFrontEnd::ShowFoundCount(int count) {
    if (main_ != nullptr) {
        main_->ShowFoundCount(count);
    }
}

void WindowFrontEnd::ShowSearchMode(SearchMode mode) {
    if (main_ != nullptr) {
        main_->ShowSearchMode(mode);
    }
}

// A window that is closing wants no more results.
void WindowFrontEnd::ShowResult(const std::string& directory, const std::string& message) {
    if (main_ == nullptr || result_ == nullptr || main_->ClosePending()) {
        return;
    }
    result_->SetResultDirectory(directory, message);
    main_->ShowCentredDialog(*result_);
}

// A title bar holds one line: a caption of two lines is shown with a blank between them.
void WindowFrontEnd::ShowErrorReport(const std::string& caption, const std::string& body) {
    QString title = ToQt(caption);
    title.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QMessageBox box(QMessageBox::Critical, title, ToQt(body), QMessageBox::Ok, main_);
    box.exec();
}
