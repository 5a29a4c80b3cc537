/*
 * Prepares the surroundings of a window test and drives the program in them. The constructor sets
 * the drives before there is a program; a test then writes its pages, settings or opener and calls
 * StartProgram. Main() and the helpers that use it need that call first.
 */
#include "support/GuiTest.h"
#include "support/SettingsFile.h"

#include "desktop/widgets/DirectoryControls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>

#include <sys/stat.h>

namespace sarnaby::test {

namespace {

std::string DriveSetting(const TempTree& tree) {
    // Only c and d are made. For a tree at /tmp/x the setting is
    // "C=/tmp/x/c;D=/tmp/x/d;E=/tmp/x/missing".
    tree.MakeDir("c");
    tree.MakeDir("d");
    return "C=" + tree.Path("c") + ";D=" + tree.Path("d") + ";E=" + tree.Path("missing");
}

} // namespace

// Relies on tree_ being declared before drives_, so that it exists when DriveSetting uses it.
GuiTest::GuiTest() : drives_(DriveSetting(tree_).c_str()) {}

GuiTest::~GuiTest() {
    // Ends the program while the other members still exist; by the order of declaration
    // walkWatcher_ would go first.
    program_.reset();
}

desktop::DesktopProgram& GuiTest::StartProgram(const std::vector<std::string>& Params) {
    // Assignment alone would build the new program while the old one still lives.
    program_.reset();
    program_ = std::make_unique<desktop::DesktopProgram>(Params);
    program_->Start();
    return *program_;
}

std::string GuiTest::WriteWebTree(const std::string& Sub) const {
    tree_.WriteFile("c/web/a.htm", "<html><title>Alpha</title></html>\n");
    tree_.WriteFile("c/web/" + Sub + "/b.htm", "<html><title>Beta</title></html>\n");
    return tree_.Path("c/web");
}

void GuiTest::StartOnDirectory(const std::string& Dir) {
    StartProgram();
    Main().currentDirectoryButton->setChecked(true);
    Main().directoryList->OpenDirectory(Dir);
}

std::string GuiTest::WriteLargeDirectory(const std::string& Dir, int Pages) const {
    for (int page = 0; page < Pages; ++page) {
        const std::string number = std::to_string(page);
        tree_.WriteFile(Dir + "/p" + number + ".htm",
                        "<html><title>Page " + number + "</title></html>\n");
    }
    return tree_.Path(Dir);
}

void GuiTest::WhenTakingPagesOf(const std::string& Dir, std::function<void()> Action) {
    // Drops the action of an earlier call, which would otherwise stay connected to the same timer.
    walkWatcher_.disconnect();
    QObject::connect(&walkWatcher_, &QTimer::timeout, [this, Dir, action = std::move(Action)] {
        if (program_ && Main().searchPathLabel->text() == QString::fromStdString(Dir)) {
            // Stopped first, because an action that runs events itself could otherwise be started
            // again by the timer.
            walkWatcher_.stop();
            action();
        }
    });
    walkWatcher_.start(0);
}

std::string GuiTest::StoredSettings() const {
    return registry_.ReadFile(settings::RegRoot::LocalMachine);
}

void GuiTest::StoreSettings(const std::string& Values) const {
    registry_.WriteFile(settings::RegRoot::LocalMachine, SettingsFileText(Values + "\r\n"));
}

void GuiTest::UseOpener(int ExitStatus) {
    // printf adds no newline, so the recorded text is exactly the argument.
    const std::string opener =
        tree_.WriteFile("opener", "#!/bin/sh\nprintf '%s' \"$1\" > '" + tree_.Path("opened") +
                                      "'\nexit " + std::to_string(ExitStatus) + "\n");
    ::chmod(opener.c_str(), 0755);
    // The earlier override has to end before the next is made, not after it as in a plain
    // assignment.
    opener_.reset();
    opener_ = std::make_unique<ScopedEnv>("SARNABY_OPEN_COMMAND", opener.c_str());
}

std::string GuiTest::OpenedPath() const {
    return tree_.ReadFile("opened");
}

bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!Condition()) {
        // The condition is tested before the clock, so one that already holds succeeds even with a
        // timeout of 0.
        if (clock.elapsed() > TimeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace sarnaby::test
