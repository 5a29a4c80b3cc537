/*
 * Turns a left-button release inside the enabled label into clicked(); a release after dragging
 * off it emits nothing, and QLabel still gets the event.
 */
#include "desktop/widgets/ClickLabel.h"

#include <QMouseEvent>

namespace sarnaby::desktop {

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        isEnabled()) {
        emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace sarnaby::desktop
