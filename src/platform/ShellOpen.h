// Hands a file (or a file:// address) to the program the desktop prefers for its type, as the
// desktop's "open" does: xdg-open, or the program named by SARNABY_OPEN_COMMAND.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace sarnaby::platform {

// The results, in the numbers the callers test: above 32 the file was handed over.
constexpr int ShellOpenHandedOver = 42;
constexpr int ShellOpenNoAssociation = 31; // exit 3, or the opener cannot be started
constexpr int ShellOpenFileNotFound = 2;   // exit 2
constexpr int ShellOpenFailed = 32;        // any other failure

// Runs the opener with Path as its one argument (an argument vector, never a shell) and waits
// for it, calling WhileWaiting (when given) between its looks so a window can repaint. An
// opener still running after HandOverAfter has taken the file over; it is reaped in the
// background when it ends. Failure (when given) receives the command and why it failed
// ("xdg-open /web/_dir.htm: exit status 4"), or the empty text when it was handed over.
int ShellOpen(const std::string& Path,
              std::chrono::milliseconds HandOverAfter = std::chrono::seconds(10),
              const std::function<void()>& WhileWaiting = {}, std::string* Failure = nullptr);

} // namespace sarnaby::platform
