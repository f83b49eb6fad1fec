/*
 * Keeps the process-wide snap function and move mode as function-local statics, and combines snap
 * offsets per axis. SnapPoints asks the function about each point and keeps, per axis, the
 * correction of smallest magnitude. With no function installed it returns no shift.
 * EffectiveMoveMode works on a copy, so the keys never change the stored mode.
 */
#include "editing/Snap.h"

#include "core/ObjectHelpers.h"

#include <cmath>
#include <numbers>

namespace vellum {

namespace {

TSnapFunction& Snapper() {
    static TSnapFunction snap;
    return snap;
}

void Keep(std::optional<int32_t>& best, const std::optional<int32_t>& found) {
    // The comparison is strict, so on equal magnitudes the correction found earlier is kept.
    if (found && (!best || std::abs(*found) < std::abs(*best))) best = found;
}

} // namespace

void SetSnapFunction(TSnapFunction snap) { Snapper() = std::move(snap); }

TPoint SnapPoints(const std::vector<TPoint>& points) {
    if (!Snapper()) return {0, 0};
    TSnapOffset best;
    for (const TPoint& p : points) {
        best = NearerSnap(best, Snapper()(p));
    }
    return {best.DX.value_or(0), best.DY.value_or(0)};
}

TSnapOffset NearerSnap(const TSnapOffset& a, const TSnapOffset& b) {
    TSnapOffset best = a;
    Keep(best.DX, b.DX);
    Keep(best.DY, b.DY);
    return best;
}

TPoint SnapPoint(TPoint p) {
    const TPoint d = SnapPoints({p});
    return {p.X + d.X, p.Y + d.Y};
}

TMoveMode& MoveMode() {
    static TMoveMode mode;
    return mode;
}

TMoveMode EffectiveMoveMode(const TMoveMode& mode, TShiftState shift) {
    TMoveMode m = mode;
    const bool withShift = shift & ssShift;
    const bool withAlt = shift & ssAlt;
    // Alt alone clears the flags but keeps StepAngle.
    if (withAlt && !withShift) {
        m.CircumMove = m.ParallelMove = m.CircumRotate = m.CircumPhased = false;
    } else if (withAlt && withShift) {
        m.CircumMove = !m.CircumMove;
    } else if (withShift) {
        if (m.CircumMove)
            m.CircumPhased = !m.CircumPhased;
        else
            m.ParallelMove = !m.ParallelMove;
    }
    return m;
}

TPoint TurnPoint(TPoint p, TPoint centre, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const double dx = p.X - centre.X;
    const double dy = p.Y - centre.Y;
    // The standard rotation formula. With y growing downward, a positive angle turns clockwise on
    // screen.
    return {centre.X + RoundI(dx * std::cos(a) - dy * std::sin(a)),
            centre.Y + RoundI(dx * std::sin(a) + dy * std::cos(a))};
}

TRect KeepInside(const TRect& r, const TRect& area) {
    const TPoint d = InsideShift(r, area);
    return OffsetRect(r, d.X, d.Y);
}

} // namespace vellum
