#pragma once
// Dragging one end of a line (handles 0 and 1), and drawing a new line
// from its start to its end; Shift makes it horizontal or vertical.

#include "editing/GhostCreation.h"
#include "editing/UniversalGhost.h"

namespace vellum {

class TLineGhost : public TUniversalGhost {
public:
    TLineGhost(TDrawObject& object, int handleIndex,
               const QString& caption = QStringLiteral("移動・サイズ変更"));

    void Start(TPoint point) override;
    void Move(TShiftState shift, TPoint delta) override;
    void Finish(TShiftState shift) override { FinishCommon(); }

private:
    TPoint FStartPoint;
    TPoint FEndPoint;
};

class TLineCreateGhost : public TLineGhost {
public:
    explicit TLineCreateGhost(TDrawObject& object);

    // Both ends at the snapped point, the selection cleared.
    void Start(TPoint point) override;
    void Finish(TShiftState shift) override;
    bool Created() const { return FCreation.Created(); }

private:
    TGhostCreation FCreation;
};

// Where the dragged end goes with Shift: level with the other end when the
// line lies nearer the horizontal, else plumb with it.
TPoint AxisAligned(TPoint dragged, TPoint other);

} // namespace vellum
