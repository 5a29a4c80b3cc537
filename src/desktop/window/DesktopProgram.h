// The desktop program: its windows, created once in a fixed order and kept until it ends.
#pragma once

#include "desktop/window/Help.h"
#include "desktop/window/MainWindow.h"
#include "desktop/window/WindowFrontEnd.h"

#include <memory>
#include <string>
#include <vector>

namespace sarnaby::desktop {

class DesktopProgram {
  public:
    // Installs the window front end, then creates the main window (which reads the settings
    // and Params, the command-line parameters), the about box, the options, drives, result
    // and cache folder dialogs. A QApplication must exist.
    explicit DesktopProgram(const std::vector<std::string>& Params);
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    MainWindow& mainWindow() const { return *mainWindow_; }
    const MainDialogs& Dialogs() const { return dialogs_; }

    // Shows the main window; a due batch run starts once it is on screen.
    void Start();
    // Start, then the event loop until the main window has closed.
    int Run();

  private:
    WindowFrontEnd frontEnd_;
    HelpKeyFilter helpKey_;
    std::unique_ptr<MainWindow> mainWindow_;
    MainDialogs dialogs_; // owned by the main window
};

} // namespace sarnaby::desktop
