// Draws an SVG icon as a square PNG of one size, so the fixed hicolor sizes
// come from the one drawing:
//   vellum-make-icon vellum4.svg 48x48/apps/vellum4.png 48
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Takes exactly three arguments; usage errors and a bad size exit with 2, while an unreadable
// drawing or a failed write exits with 1.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vellum-make-icon <svg> <png> <size>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    bool sizeOk = false;
    const int size = QByteArray(argv[3]).toInt(&sizeOk);
    if (!sizeOk || size < 1 || size > 1024) {
        std::fprintf(stderr, "vellum-make-icon: the size %s is not 1 to 1024 pixels\n", argv[3]);
        return 2;
    }
    QSvgRenderer svg(source);
    if (!svg.isValid()) {
        std::fprintf(stderr, "vellum-make-icon: %s is not a drawing it can read\n", argv[1]);
        return 1;
    }
    // Premultiplied ARGB filled with transparent, so areas the drawing leaves empty stay clear in
    // the PNG.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own scope, so it is destroyed, and painting has ended, before
        // the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // render() without a target rectangle fills the whole painter viewport, so the drawing is
        // stretched to size x size.
        svg.render(&painter);
    }
    // A failure to create the folder is not checked here; it shows up as the save failure below.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!image.save(target, "PNG")) {
        std::fprintf(stderr, "vellum-make-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
