#pragma once
// Bending and stretching curves (arcs, bent text) by their end handles (10,
// 11) and their bulge handle (12), and drawing a new curve.

#include "editing/GhostCreation.h"
#include "editing/UniversalGhost.h"

namespace vellum {

// The arc geometry of the curve kinds, installed by them: the bulge of the
// arc from p through m to q, the middle point of the arc over p-q with a
// bulge, the arc through three points and its start, middle and end points.
struct TArcRecord {
    TPoint Centre;
    int32_t Radius = 0;
    double StartAngle = 0;
    double EndAngle = 0;
};
struct TCurveGeometry {
    int32_t (*BulgeFromPoints)(TPoint p, TPoint m, TPoint q) = nullptr;
    TPoint (*BulgeMidPoint)(TPoint p, TPoint q, int32_t bulge) = nullptr;
    TArcRecord (*ArcFromPoints)(TPoint p, TPoint q, TPoint r) = nullptr;
    void (*ArcPoints)(const TArcRecord& arc, TPoint& start, TPoint& middle, TPoint& end) = nullptr;
    // Lets a text's bulge snap to straight while it is near zero.
    void (*SetStraightSnap)(TDrawObject& object, bool snap) = nullptr;
};
void SetCurveGeometry(const TCurveGeometry& geometry);
const TCurveGeometry& CurveGeometry();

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
