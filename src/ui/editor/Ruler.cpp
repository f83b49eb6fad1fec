/*
 * Paints a ruler strip along one edge of the card editor and turns left-button presses on it into
 * a drag. The owner supplies ToPixel to map positions in 0.1 mm to pixels, and the OnPress, OnDrag
 * and OnRelease callbacks to follow the drag. SetLength and SetMarker store the card's length and
 * the pointer marker, and repaint only when the value changes. Until ToPixel is set, painting
 * draws nothing but the window background.
 */
#include "ui/editor/Ruler.h"

#include <QMouseEvent>
#include <QPainter>

namespace vellum {

namespace {
// Depth of the ruler across its edge, in pixels: sizeHint returns it both ways, and the
// constructor fixes the height or the width to it.
constexpr int kThickness = 20;
}

TRuler::TRuler(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), FOrientation(orientation) {
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("rulerH") : QStringLiteral("rulerV"));
    if (orientation == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
    // The split cursor points across the ruler, the direction in which a new guide is pulled out.
    setCursor(orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
}

QSize TRuler::sizeHint() const { return {kThickness, kThickness}; }

void TRuler::SetLength(int32_t length) {
    if (length == FLength) return;
    FLength = length;
    update();
}

void TRuler::SetMarker(std::optional<int32_t> v) {
    if (v == FMarker) return;
    FMarker = v;
    update();
}

void TRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!ToPixel) return;
    const bool horizontal = FOrientation == Qt::Horizontal;
    const int extent = horizontal ? height() : width();
    const auto line = [&](int at, int length) {
        if (horizontal)
            p.drawLine(at, extent - length, at, extent);
        else
            p.drawLine(extent - length, at, extent, at);
    };
    // The card's own span, from position 0 to FLength, is filled with the base colour, so the part
    // of the ruler past the card keeps the window colour.
    p.fillRect(horizontal ? QRect(ToPixel(0), 0, ToPixel(FLength) - ToPixel(0), extent)
                          : QRect(0, ToPixel(0), extent, ToPixel(FLength) - ToPixel(0)),
               palette().base());
    p.setPen(palette().text().color());
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    // Millimetre ticks only where they stay apart; centimetres always.
    const bool millimetres = ToPixel(10) - ToPixel(0) >= 3;
    // Ticks come every 10 units (1 mm). A multiple of 100 gets a full-depth tick labelled in
    // centimetres, a multiple of 50 gets a half-depth tick, and any other gets a quarter-depth
    // tick. For example, v=250 gives a half tick and v=300 a full one labelled 3.
    for (int32_t v = 0; v <= FLength; v += 10) {
        const int at = ToPixel(v);
        if (v % 100 == 0) {
            line(at, extent);
            const QString label = QString::number(v / 100);
            if (horizontal)
                p.drawText(at + 2, 10, label);
            else
                p.drawText(2, at + 10, label);
        } else if (v % 50 == 0) {
            line(at, extent / 2);
        } else if (millimetres) {
            line(at, extent / 4);
        }
    }
    // The marker is drawn after the ticks, so the red line lies on top of them.
    if (FMarker) {
        p.setPen(QPen(Qt::red, 1));
        line(ToPixel(*FMarker), extent);
    }
}

void TRuler::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    FDragging = true;
    if (OnPress) OnPress();
}

void TRuler::mouseMoveEvent(QMouseEvent* event) {
    // Moves are passed on whatever buttons are held, as long as a left press started the drag.
    if (FDragging && OnDrag) OnDrag(event->globalPosition().toPoint(), event->modifiers());
}

void TRuler::mouseReleaseEvent(QMouseEvent* event) {
    if (!FDragging || event->button() != Qt::LeftButton) return;
    FDragging = false;
    if (OnRelease) OnRelease(event->globalPosition().toPoint(), event->modifiers());
}

} // namespace vellum
