/*
 * Renders the face or mark placeholder SVG from Qt resources into an opaque image at the drawing's
 * own size.
 */
#include "appgui/UnknownProfileImages.h"

#include <QPainter>
#include <QSvgRenderer>

namespace vellum {

QImage UnknownProfileImage(TUnknownProfileImage which) {
    QSvgRenderer svg(which == TUnknownProfileImage::Face
                         ? QStringLiteral(":/icons/profile/unknown-face.svg")
                         : QStringLiteral(":/icons/profile/unknown-mark.svg"));
    if (!svg.isValid()) return QImage();
    QImage image(svg.defaultSize(), QImage::Format_RGB32);
    // RGB32 has no alpha, so this white fill shows wherever the drawing is transparent.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    return image;
}

} // namespace vellum
