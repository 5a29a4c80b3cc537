// Whether a window can be shown at all, asked before any window library is loaded.
#pragma once

namespace sarnaby::platform {

// True when a window system can be reached (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM).
bool HasDisplay();

} // namespace sarnaby::platform
