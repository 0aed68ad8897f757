/*
 * Paints the same drawing once for each size and gathers the pixmaps in one QIcon.
 */
#include "app/WindowIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

// The SVG's drawing, on its 64 by 64 grid scaled to `size`.
QPixmap Drawn(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    const QColor ink(0x3a, 0x4a, 0x6b);
    painter.setPen(QPen(ink, 2));
    painter.setBrush(QColor(0xfd, 0xfd, 0xf8));
    painter.drawRoundedRect(QRectF(8, 4, 48, 56), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (const auto& [y, width] : {std::pair{13, 34}, {22, 34}, {31, 27}, {40, 34}, {49, 20}})
        painter.drawRoundedRect(QRectF(15, y, width, 4), 1, 1);
    painter.setBrush(QColor(0xd2, 0x45, 0x2b));
    // The hyphen starts at x 44, just past the third line's end at 15 + 27 = 42, and lies within
    // that line's height.
    painter.drawRoundedRect(QRectF(44, 31.5, 6, 3), 1, 1);
    return pixmap;
}

}  // namespace

QIcon SofthyphIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(Drawn(size));
    return icon;
}
