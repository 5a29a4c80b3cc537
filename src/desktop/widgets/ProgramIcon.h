// The program's picture (the same drawing as assets/sarnaby.svg), painted so that it needs no
// image format plugin: the window icon and the about box's picture.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace sarnaby::desktop {

// The picture at Size x Size device-independent pixels.
QPixmap ProgramPixmap(int Size);
QIcon ProgramIcon();

} // namespace sarnaby::desktop
