/*
 * Looks for the active modal window every 2 ms. The timer also fires inside the event loop of a
 * blocking exec(), which is how a test's call gets to return. Poll records a window once for each
 * showing it notices, then leaves it to OnModal or closes it.
 */
#include "support/ModalWatcher.h"
#include "desktop/dialogs/ResultDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace sarnaby::test {

namespace {

QStringList LinesOf(QWidget& window) {
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        return {box->text()};
    }
    if (auto* result = qobject_cast<desktop::ResultDialog*>(&window)) {
        return {result->directoryLabel->text(), result->messageLabel->text(),
                result->newCountField->text(), result->changedCountField->text(),
                result->deletedCountField->text()};
    }
    return {};
}

} // namespace

ModalWatcher::ModalWatcher() {
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::Poll);
    timer_.start(2);
}

std::vector<SeenModal> ModalWatcher::SeenNamed(const QString& objectName) const {
    std::vector<SeenModal> named;
    for (const SeenModal& seen : Seen) {
        if (seen.ObjectName == objectName) {
            named.push_back(seen);
        }
    }
    return named;
}

void ModalWatcher::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        // Forgotten once it is gone, so that the same object counts again when it is shown anew.
        current_ = nullptr;
        return;
    }
    if (modal == current_) {
        return;
    }
    // Set before the handler runs: if that processes events, Poll is entered again and would
    // record the window twice.
    current_ = modal;
    // Copies the texts while the window is still open.
    Seen.push_back({modal->objectName(), modal->windowTitle(), LinesOf(*modal)});
    if (OnModal) {
        OnModal(*modal);
    } else {
        CloseModal(*modal);
    }
    // Closed already: its next showing is a new one.
    if (!modal->isVisible()) {
        current_ = nullptr;
    }
}

void CloseModal(QWidget& window) {
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        dialog->reject();
    } else {
        window.close();
    }
}

} // namespace sarnaby::test
