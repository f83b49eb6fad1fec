#pragma once
// A ruler along one edge of the card editor: millimetre ticks from the
// card's origin, a marker at the pointer's position, and presses that pull
// a new guide out onto the card.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace vellum {

class TRuler : public QWidget {
public:
    TRuler(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation Orientation() const { return FOrientation; }
    // Where logical position v (0.1 mm) lies on the ruler, in its pixels.
    std::function<int(int32_t v)> ToPixel;
    // The card's length along the ruler (0.1 mm).
    void SetLength(int32_t length);
    // The pointer's position, clamped to the card; none hides the marker.
    void SetMarker(std::optional<int32_t> v);
    std::optional<int32_t> Marker() const { return FMarker; }

    // A press starts a guide drag; moves and the release follow in global
    // coordinates, so the drag goes on over the card.
    std::function<void()> OnPress;
    std::function<void(QPoint global, Qt::KeyboardModifiers)> OnDrag;
    std::function<void(QPoint global, Qt::KeyboardModifiers)> OnRelease;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Orientation FOrientation;
    int32_t FLength = 0;
    std::optional<int32_t> FMarker;
    bool FDragging = false;
};

} // namespace vellum
