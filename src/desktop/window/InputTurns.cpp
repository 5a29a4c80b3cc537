/*
 * Includes the boundary: 10 ms after the last turn is due, 9 ms is not.
 */
#include "desktop/window/InputTurns.h"

namespace sarnaby::desktop {

bool InputTurns::Due(Clock::time_point Now) const {
    return Now - last_ >= Interval;
}

} // namespace sarnaby::desktop
