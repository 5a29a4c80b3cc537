// The desktop program: its windows, created once in a fixed order and kept until it ends.
#pragma once

#include "app/Help.h"
#include "app/Main.h"
#include "app/WindowFrontEnd.h"

#include <memory>
#include <string>
#include <vector>

class Program {
  public:
    // Installs the window front end, then creates the main window (which reads the settings
    // and Params, the command-line parameters), the about box, the options, drives, result
    // and cache folder dialogs. A QApplication must exist.
    explicit Program(const std::vector<std::string>& Params);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TfrmMain& frmMain() const { return *frmMain_; }
    const MainDialogs& Dialogs() const { return dialogs_; }

    // Shows the main window; a due batch run starts once it is on screen.
    void Start();
    // Start, then the event loop until the main window has closed.
    int Run();

  private:
    WindowFrontEnd frontEnd_;
    HelpKeyFilter helpKey_;
    std::unique_ptr<TfrmMain> frmMain_;
    MainDialogs dialogs_; // owned by the main window
};

// True when a window system can be reached (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM).
bool HasDisplay();
