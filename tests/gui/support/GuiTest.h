// The fixture of the window tests: a fresh registry store, drives C and D in a temporary
// tree (E names a directory that does not exist), and a watcher that closes modal windows.
#pragma once

#include "desktop/window/DesktopProgram.h"
#include "support/ModalWatcher.h"
#include "support/ScopedEnv.h"
#include "support/TempRegistry.h"
#include "support/TempTree.h"

#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Failure messages show Qt texts as texts (beside QString, where gtest looks for it).
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace sarnaby::test {

// Lets events run until Condition holds; false when it still does not after TimeoutMs.
bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs = 15000);

class GuiTest : public ::testing::Test {
  protected:
    GuiTest();
    ~GuiTest() override;

    // Creates the program's windows (reading the settings and the parameters) and shows the
    // main window.
    desktop::DesktopProgram& StartProgram(const std::vector<std::string>& Params = {});
    desktop::MainWindow& Main() const { return program_->mainWindow(); }
    // Two pages, "Alpha" in c/web and "Beta" in c/web/Sub; gives the path of c/web.
    std::string WriteWebTree(const std::string& Sub) const;
    // StartProgram, with the current-directory scope on Dir.
    void StartOnDirectory(const std::string& Dir);
    // Pages pages "Page <n>" in the directory Dir (relative), so many that taking them lasts
    // for several turns of the event loop; gives the path of Dir.
    std::string WriteLargeDirectory(const std::string& Dir, int Pages = 3000) const;
    // Runs Action at the first turn of the event loop once the walk shows that it takes the
    // pages of Dir (a path), which is among them.
    void WhenTakingPagesOf(const std::string& Dir, std::function<void()> Action);

    // The settings store of HKEY_LOCAL_MACHINE as text.
    std::string StoredSettings() const;
    // Writes values into the settings key before the program starts: lines such as
    // "\"Sort\"=dword:00000002".
    void StoreSettings(const std::string& Values) const;
    // An opener for SARNABY_OPEN_COMMAND that records its argument in OpenedPath() and exits
    // with ExitStatus.
    void UseOpener(int ExitStatus);
    std::string OpenedPath() const;

    TempTree tree_;
    TempRegistry registry_;
    ScopedDriveSetting drives_;
    ModalWatcher modals_;
    std::unique_ptr<ScopedEnv> opener_;
    std::unique_ptr<desktop::DesktopProgram> program_;
    QTimer walkWatcher_;
};

} // namespace sarnaby::test
