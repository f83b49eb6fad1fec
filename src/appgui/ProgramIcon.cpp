/*
 * Renders the resource SVG into transparent pixmaps at eight fixed sizes and collects them in one
 * QIcon; an invalid SVG gives a null icon.
 */
#include "appgui/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace vellum {

QIcon ProgramIcon() {
    QSvgRenderer svg(QStringLiteral(":/icons/vellum4.svg"));
    QIcon icon;
    if (!svg.isValid()) return icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace vellum
