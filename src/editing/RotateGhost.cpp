/*
 * Turns the clone by the angle the pointer sweeps about the clone's bounds centre, added to the
 * real object's angle. Because the angle is recomputed from the total delta on each move, earlier
 * moves leave no trace.
 */
#include "editing/RotateGhost.h"

#include "core/DrawObject.h"
#include "editing/Snap.h"

#include <cmath>
#include <numbers>

namespace vellum {

// Integer division truncates toward zero, so negatives mirror positives: -22 gives 0 and -23 gives
// -45.
int Step45(int v) { return (v >= 0 ? (v + 22) / 45 : (v - 22) / 45) * 45; }

TRotateGhost::TRotateGhost(TDrawObject& object) : TUniversalGhost(object, 8, QStringLiteral("回転")) {}

void TRotateGhost::Move(TShiftState shift, TPoint delta) {
    TDrawObject* real = Object();
    const auto* realRotate = real ? real->Capability<IDORotate>() : nullptr;
    auto* cloneRotate = Clone().Capability<IDORotate>();
    const auto* bounds = Clone().Capability<IDOEncloseBounds>();
    if (!realRotate || !cloneRotate || !bounds) return;
    const TPoint o = RectCenter(bounds->GetBounds());
    const TPoint s = StartPoint();
    const double a0 = std::atan2(double(s.Y - o.Y), double(s.X - o.X));
    const double a1 = std::atan2(double(s.Y + delta.Y - o.Y), double(s.X + delta.X - o.X));
    double turned = (a1 - a0) * 180 / std::numbers::pi;
    // The shorter way round: crossing the left of the centre is no jump.
    if (turned > 180) turned -= 360;
    if (turned <= -180) turned += 360;
    int angle = realRotate->GetAngle() + RoundI(turned);
    if (shift & ssShift) angle = Step45(angle);
    cloneRotate->SetAngle(angle);
}

} // namespace vellum
