// Watches for modal windows (error reports, message boxes, the result dialog) while a test
// runs, records what each one showed and closes it, so that no test waits for a user.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

namespace sarnaby::test {

struct SeenModal {
    QString ObjectName;
    QString Title;
    // A message box: its text. The result dialog: directory, message, new, changed, deleted.
    QStringList Lines;
};

class ModalWatcher : public QObject {
  public:
    ModalWatcher();

    std::vector<SeenModal> Seen;
    // Runs for each modal window when it appears; without it, the window is closed at once.
    // A handler that leaves the window open lets it close by itself.
    std::function<void(QWidget&)> OnModal;

    // The seen windows with this object name (message boxes have none: use "").
    std::vector<SeenModal> SeenNamed(const QString& objectName) const;

  private:
    void Poll();

    QTimer timer_;
    QPointer<QWidget> current_;
};

// Closes a modal window as its close box does.
void CloseModal(QWidget& window);

} // namespace sarnaby::test
