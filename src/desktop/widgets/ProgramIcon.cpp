/*
 * Paints the picture from plain shapes in a fixed square of 64 units and scales it to the size
 * asked for. The icon collects six such pixmaps, each drawn at its own size.
 */
#include "desktop/widgets/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace sarnaby::desktop {

namespace {

// The drawing in the 64 x 64 units of the SVG.
void PaintPicture(QPainter& painter) {
    const QColor blue(0x2b, 0x6c, 0xb0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

    QPainterPath sheet;
    sheet.moveTo(16, 10);
    sheet.lineTo(42, 10);
    sheet.lineTo(50, 18);
    sheet.lineTo(50, 54);
    sheet.lineTo(16, 54);
    sheet.closeSubpath();
    painter.fillPath(sheet, Qt::white);

    // Fills the corner that the sheet's outline cuts off between (42, 10) and (50, 18).
    QPainterPath fold;
    fold.moveTo(42, 10);
    fold.lineTo(42, 18);
    fold.lineTo(50, 18);
    fold.closeSubpath();
    painter.fillPath(fold, QColor(0xcb, 0xd5, 0xe0));

    painter.fillRect(QRectF(20, 14, 18, 3), blue);
    const int lineLengths[] = {19, 15, 19, 12};
    for (int row = 0; row < 4; ++row) {
        // The rows start at 22, 30, 38 and 46, so the last mark ends at 50, above the sheet's
        // lower edge at 54.
        const int top = 22 + 8 * row;
        painter.fillRect(QRectF(20, top, 4, 4), QColor(0xf6, 0xad, 0x55));
        painter.fillRect(QRectF(27, top + 1, lineLengths[row], 2), QColor(0x4a, 0x55, 0x68));
    }
}

} // namespace

QPixmap ProgramPixmap(int Size) {
    QPixmap pixmap(Size, Size);
    // A new pixmap's contents are undefined, and the corners outside the rounded square are never
    // painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The floating-point divisor matters: size 16 gives 0.25, where whole numbers would give 0.
    painter.scale(Size / 64.0, Size / 64.0);
    PaintPicture(painter);
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        icon.addPixmap(ProgramPixmap(size));
    }
    return icon;
}

} // namespace sarnaby::desktop
