#pragma once
// Resizing a rectangle-like object by one of its eight handles, and drawing
// a new one by dragging its bottom-right corner.

#include "editing/GhostCreation.h"
#include "editing/UniversalGhost.h"

namespace vellum {

// Handles by position: 0 top-left, 1 left, 2 bottom-left, 3 top, 4 bottom,
// 5 top-right, 6 right, 7 bottom-right.
class TRectGhost : public TUniversalGhost {
public:
    // Frames smaller than 2.0 mm need Ctrl.
    static constexpr int32_t MinimumSize = 20;

    TRectGhost(TDrawObject& object, int handleIndex, const QString& caption = QStringLiteral("サイズ変更"));

    // The unrotated frame the last move gave the clone.
    const TRect& NewFrame() const { return FFrame; }

    void Start(TPoint point) override;
    void Move(TShiftState shift, TPoint delta) override;
    void Finish(TShiftState shift) override { FinishCommon(); }

private:
    TRect FFrame0;
    TRect FFrame;
    int FAngle = 0;
};

class TRectCreateGhost : public TRectGhost {
public:
    explicit TRectCreateGhost(TDrawObject& object);

    // Starts at the point as a 1 x 1 frame, the selection cleared.
    void Start(TPoint point) override;
    void Finish(TShiftState shift) override;
    bool Created() const { return FCreation.Created(); }

private:
    TGhostCreation FCreation;
};

// The anchor of a handle on an unrotated frame.
TPoint HandlePoint(const TRect& frame, int handleIndex);

} // namespace vellum
