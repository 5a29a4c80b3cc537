// How long the window's event loop waits while an indexing run goes: the window on the
// offscreen platform, Start with "Keep index pages current" over a tree, then a watch round
// after one page of the tree changed. A timer every 10 ms records the time between its turns;
// the longest gap of each phase is printed in milliseconds, one line each:
//   start <ms>    (the dry run, the question answered Yes, the run, its result closed)
//   round <ms>    (from the change until the round has written its pages)
// Usage: WindowLatencyBench TREE CHANGED-PAGE. The settings and the page cache must lie in
// folders of the caller's (SARNABY_REGISTRY_DIR, SARNABY_CACHE_DIR).
#include "desktop/widgets/DirectoryControls.h"
#include "desktop/window/DesktopProgram.h"
#include "desktop/window/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using sarnaby::desktop::DesktopProgram, sarnaby::desktop::MainWindow;

// The longest time between two turns of a timer that asks for one every 10 ms.
class GapRecorder {
  public:
    GapRecorder() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Turn(); });
        timer_.start(10);
        clock_.start();
    }
    // Starts a new phase: its longest gap counts from now.
    void Restart() {
        last_ = clock_.elapsed();
        longest_ = 0;
    }
    // The longest gap since Restart, the time until now included.
    qint64 Longest() const { return std::max(longest_, clock_.elapsed() - last_); }

  private:
    void Turn() {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// Answers Start's question Yes and closes every other modal window, as a user would.
class ModalAnswerer {
  public:
    ModalAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible()) {
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box != nullptr && box->objectName() == QStringLiteral("startQuestion")) {
                box->button(QMessageBox::Yes)->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        });
        timer_.start(20);
    }

  private:
    QTimer timer_;
};

// Runs the event loop until Condition holds, looked at every 5 ms, or TimeoutMs has passed;
// false then.
bool RunLoopUntil(const std::function<bool()>& Condition, int TimeoutMs) {
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (Condition()) {
            loop.quit();
        }
    });
    look.start(5);
    QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
    if (!Condition()) {
        loop.exec();
    }
    return Condition();
}

constexpr const char* ChangedTitle = "Changed for the bench";

// True when the index page beside Page lists the changed title.
bool ListsChangedTitle(const std::string& Page) {
    const std::string index = Page.substr(0, Page.rfind('/') + 1) + "_dir.htm";
    std::ifstream file(index, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    return text.find(ChangedTitle) != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TREE CHANGED-PAGE\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::string tree = argv[1];
    const std::string changed = argv[2];
    QApplication application(argc, argv);
    DesktopProgram program({});
    program.Start();
    MainWindow& window = program.mainWindow();
    window.currentDirectoryButton->setChecked(true);
    window.directoryList->OpenDirectory(tree);
    window.keepCurrentCheckBox->setChecked(true);
    const ModalAnswerer answerer;
    GapRecorder gaps;

    gaps.Restart();
    window.startButton->click();
    std::printf("start %lld\n", static_cast<long long>(gaps.Longest()));
    if (!window.Watching()) {
        std::fprintf(stderr, "the window does not watch %s\n", tree.c_str());
        return 1;
    }

    gaps.Restart();
    std::ofstream(changed, std::ios::trunc)
        << "<html><title>" << ChangedTitle << "</title></html>\n";
    const bool roundRan = RunLoopUntil([&] { return ListsChangedTitle(changed); }, 600000) &&
                          RunLoopUntil([&] { return !window.Running(); }, 600000);
    std::printf("round %lld\n", static_cast<long long>(gaps.Longest()));
    if (!roundRan) {
        std::fprintf(stderr, "no round followed the change of %s\n", changed.c_str());
        return 1;
    }
    window.stopOrEndButton->click();
    return 0;
}
