/*
 * Reads only the environment: one variable set to a non-empty text is enough, and no window system
 * is contacted.
 */
#include "platform/Display.h"

#include <cstdlib>
#include <initializer_list>

namespace sarnaby::platform {

bool HasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

} // namespace sarnaby::platform
