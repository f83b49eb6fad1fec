#pragma once
// Bending and stretching curves (arcs, bent text) by their end handles (10,
// 11) and their bulge handle (12), and drawing a new curve.

#include "editing/GhostCreation.h"
#include "editing/UniversalGhost.h"

namespace vellum {

class TCurveGhost : public TUniversalGhost {
public:
    static constexpr int StartHandle = 10;
    static constexpr int EndHandle = 11;
    static constexpr int BulgeHandle = 12;

    TCurveGhost(TDrawObject& object, int handleIndex,
                const QString& caption = QStringLiteral("移動・サイズ変更"));

    void Start(TPoint point) override;
    void Move(TShiftState shift, TPoint delta) override;
    void Finish(TShiftState shift) override;

protected:
    // Only the dragged end moves, as when drawing a new curve.
    bool FEndOnly = false;

private:
    void MoveEnd(TShiftState shift, TPoint delta);
    void MoveBulge(TShiftState shift, TPoint delta);

    TPoint FS, FE, FM;
};

class TCurveCreateGhost : public TCurveGhost {
public:
    explicit TCurveCreateGhost(TDrawObject& object);

    void Start(TPoint point) override;
    void Finish(TShiftState shift) override;
    bool Created() const { return FCreation.Created(); }

private:
    TGhostCreation FCreation;
};

} // namespace vellum
