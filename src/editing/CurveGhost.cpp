/*
 * Turns handle drags into new start, end and through points on the ghost's clone of a curve. Start
 * records the real curve's start, end and middle in FS, FE and FM, and every Move derives the new
 * points from those plus the delta, so earlier moves do not build up. End handles stretch one or
 * both ends. The bulge handle moves the middle, or in circumferential move mode wraps the curve
 * onto a circle about the card centre. TCurveCreateGhost takes the end-handle path with only the
 * end moving, inside a TGhostCreation.
 */
#include "editing/CurveGhost.h"

#include "core/CurveUtil.h"
#include "core/DrawObject.h"
#include "editing/DrawSite.h"
#include "editing/Snap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace vellum {

namespace {

constexpr double Pi = std::numbers::pi;

// delta mirrored across the perpendicular of the chord s-e: its part along
// the chord is reversed.
TPoint Reflected(TPoint delta, TPoint s, TPoint e) {
    const double cx = e.X - s.X;
    const double cy = e.Y - s.Y;
    const double length = std::hypot(cx, cy);
    // A chord shorter than half a unit has no direction, so the whole delta is reversed.
    if (length < 0.5) return {-delta.X, -delta.Y};
    const double ux = cx / length;
    const double uy = cy / length;
    const double along = delta.X * ux + delta.Y * uy;
    // Example: a chord from (0,0) to (100,0) and delta (10,5) give along 10 and the result
    // (-10,5), so the far end moves the opposite way along the chord.
    return {RoundI(delta.X - 2 * along * ux), RoundI(delta.Y - 2 * along * uy)};
}

} // namespace

TCurveGhost::TCurveGhost(TDrawObject& object, int handleIndex, const QString& caption)
    : TUniversalGhost(object, handleIndex, caption) {}

void TCurveGhost::Start(TPoint point) {
    TUniversalGhost::Start(point);
    TDrawObject* real = Object();
    if (const auto* curve = real ? real->Capability<IDOCurve>() : nullptr) {
        FS = curve->GetStartPoint();
        FE = curve->GetEndPoint();
        FM = curve->GetMiddlePoint();
    }
    // BeginBending here pairs with EndBending in Finish.
    if (auto* curve = Clone().Capability<IDOCurve>()) curve->BeginBending();
}

void TCurveGhost::Move(TShiftState shift, TPoint delta) {
    // A bent text straightens near zero, except while it is wrapped round the card's centre.
    const bool wrapping = HandleIndex() == BulgeHandle && EffectiveMoveMode(MoveMode(), shift).CircumMove;
    // The straight snap is on only while this move's changes are made, and is switched off right
    // after.
    if (auto* snap = Clone().Capability<IDOStraightSnap>()) snap->SetStraightSnap(!wrapping);
    if (HandleIndex() == BulgeHandle)
        MoveBulge(shift, delta);
    else
        MoveEnd(shift, delta);
    if (auto* snap = Clone().Capability<IDOStraightSnap>()) snap->SetStraightSnap(false);
}

void TCurveGhost::MoveEnd(TShiftState shift, TPoint delta) {
    auto* curve = Clone().Capability<IDOCurve>();
    if (!curve) return;
    const bool start = HandleIndex() == StartHandle;
    const TPoint from = start ? FS : FE;
    TPoint p{from.X + delta.X, from.Y + delta.Y};
    // A point that has not moved is not snapped, so a click keeps the exact end.
    if (delta.X != 0 || delta.Y != 0) p = SnapPoint(p);
    if (FEndOnly) {
        if (start)
            curve->SetStartPoint(p);
        else
            curve->SetEndPoint(p);
        return;
    }
    if (shift & ssShift) {
        // This end alone; the bulge stays and the middle follows the chord.
        curve->SetStartPoint(FS);
        curve->SetEndPoint(FE);
        curve->SetThroughPoint(FM);
        if (start)
            curve->SetStartPoint(p);
        else
            curve->SetEndPoint(p);
        return;
    }
    // Both ends, mirrored, so the arc still passes through its old middle.
    const TPoint r = Reflected(delta, FS, FE);
    const TPoint other = start ? FE : FS;
    const TPoint moved{other.X + r.X, other.Y + r.Y};
    curve->SetStartPoint(start ? p : moved);
    curve->SetEndPoint(start ? moved : p);
    curve->SetThroughPoint(FM);
}

void TCurveGhost::MoveBulge(TShiftState shift, TPoint delta) {
    auto* curve = Clone().Capability<IDOCurve>();
    if (!curve) return;
    const bool arcMode = EffectiveMoveMode(MoveMode(), shift).CircumMove;
    TPoint p{FM.X + delta.X, FM.Y + delta.Y};
    TDrawSite* site = Site();
    if (!arcMode) {
        if (delta.X != 0 || delta.Y != 0) p = SnapPoint(p);
        if (site) {
            // No deeper than the card is small.
            const int32_t limit = std::min(site->LogWidth(), site->LogHeight());
            // Example: a card 300 by 200 gives limit 200, and a bulge of -250 is pulled back to
            // the middle point for bulge -200.
            const int32_t bulge = BulgeFromPoints(FS, p, FE);
            if (std::abs(bulge) > limit) p = BulgeMidPoint(FS, FE, bulge < 0 ? -limit : limit);
        }
        curve->SetStartPoint(FS);
        curve->SetEndPoint(FE);
        curve->SetThroughPoint(p);
        return;
    }
    // Wrapped on a circle about the card centre, keeping the curve's length.
    const TPoint c = site ? TPoint{site->LogWidth() / 2, site->LogHeight() / 2} : TPoint{0, 0};
    // The radius is never below 50, even with the pointer on the card centre.
    const double h = std::max(50.0, std::hypot(double(p.X - c.X), double(p.Y - c.Y)));
    // The arc's record runs with increasing angles: from S or, bent the
    // other way, from E.
    TArc arc = ArcFromPoints(FS, FM, FE);
    const auto raised = [](double angle, double from) {
        while (angle < from) angle += 2 * Pi;
        return angle;
    };
    const double middle = std::atan2(double(FM.Y - arc.Centre.Y), double(FM.X - arc.Centre.X));
    // The arc counts as reversed when the old middle does not lie between start and end by
    // increasing angle; it is then rebuilt from E. An arc with radius under 1 never counts as
    // reversed.
    const bool reversed =
        raised(middle, arc.StartAngle) > raised(arc.EndAngle, arc.StartAngle) && arc.Radius >= 1;
    if (reversed) arc = ArcFromPoints(FE, FM, FS);
    const double start = arc.StartAngle;
    const double end = raised(arc.EndAngle, start);
    // This is half the curve's length: half the arc, or half the chord when the radius is under 1
    // or over 7999.
    const double half = arc.Radius < 1 || arc.Radius > 7999
                            ? std::hypot(double(FS.X - FE.X), double(FS.Y - FE.Y)) / 2
                            : arc.Radius * (end - start) / 2;
    const double direction = std::atan2(double(p.Y - c.Y), double(p.X - c.X));
    // The wrapped arc spans half/h radians on each side of the pointer's direction, so its length
    // matches the curve's: half 100 on radius 200 gives 0.5 radians each way.
    const TArc wrapped{c, RoundI(h), direction - half / h, direction + half / h};
    TPoint s, m, e;
    ArcPoints(wrapped, s, m, e);
    // The ends are swapped back when reversed, so start and end keep their roles.
    curve->SetStartPoint(reversed ? e : s);
    curve->SetEndPoint(reversed ? s : e);
    curve->SetThroughPoint(p);
}

void TCurveGhost::Finish(TShiftState) {
    if (auto* curve = Clone().Capability<IDOCurve>()) curve->EndBending();
    FinishCommon();
}

TCurveCreateGhost::TCurveCreateGhost(TDrawObject& object)
    : TCurveGhost(object, EndHandle, QString()), FCreation(object) {
    FEndOnly = true;
}

void TCurveCreateGhost::Start(TPoint point) {
    // Order matters here: start and end are set to the snapped point and the clone is reset before
    // the base Start runs, so FS, FE and FM are read from the new zero-length curve.
    FCreation.Begin(Site());
    const TPoint p = SnapPoint(point);
    if (TDrawObject* object = Object()) {
        if (auto* curve = object->Capability<IDOCurve>()) {
            curve->SetStartPoint(p);
            curve->SetEndPoint(p);
        }
        ResetClone();
    }
    TCurveGhost::Start(point);
}

void TCurveCreateGhost::Finish(TShiftState shift) {
    TCurveGhost::Finish(shift);
    FCreation.Complete(Site());
}

} // namespace vellum
