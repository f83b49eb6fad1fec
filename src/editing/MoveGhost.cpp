/*
 * Moves an object by dragging. Each Move derives the target bounds from the real object's bounds
 * and the total delta, in this order: it snaps the frame corners, applies the active mode
 * (circular, along the diameter, or horizontal/vertical only), keeps the result inside the site's
 * bounds, and offsets the clone to match. FActive is refreshed on every Move and read by Draw,
 * which adds the circle guide of a circular move. Finish either commits through FinishCommon or,
 * with Ctrl, adds the clone's copy as a new selected object recorded as one add action.
 */
#include "editing/MoveGhost.h"

#include "core/DrawObject.h"
#include "editing/DOAddDelAction.h"
#include "editing/DrawSite.h"
#include "platform/Canvas.h"

#include <cmath>
#include <numbers>

namespace vellum {

namespace {

constexpr double Pi = std::numbers::pi;

// Into (-pi, pi].
double Normalised(double radians) {
    while (radians > Pi) radians -= 2 * Pi;
    while (radians <= -Pi) radians += 2 * Pi;
    return radians;
}

double AngleOf(TPoint p, TPoint centre) { return std::atan2(double(p.Y - centre.Y), double(p.X - centre.X)); }

double Distance(TPoint a, TPoint b) { return std::hypot(double(a.X - b.X), double(a.Y - b.Y)); }

// With no site the centre falls back to the origin.
TPoint CardCentre(const TDrawSite* site) {
    return site ? TPoint{site->LogWidth() / 2, site->LogHeight() / 2} : TPoint{0, 0};
}

} // namespace

TMoveGhost::TMoveGhost(TDrawObject& object)
    : TUniversalGhost(object, -1, QStringLiteral("移動")), FMode(MoveMode()), FActive(FMode) {}

void TMoveGhost::Move(TShiftState shift, TPoint delta) {
    TDrawObject* real = Object();
    auto* realBounds = real ? real->Capability<IDOEncloseBounds>() : nullptr;
    auto* cloneBounds = Clone().Capability<IDOEncloseBounds>();
    if (!realBounds || !cloneBounds) return;
    // A simple ghost ignores both the stored mode and the keys, since a default TMoveMode has
    // every flag off.
    FActive = FSimple ? TMoveMode{} : EffectiveMoveMode(FMode, shift);

    const TRect r0 = realBounds->GetBounds();
    TRect r = OffsetRect(r0, delta.X, delta.Y);
    if (delta.X != 0 || delta.Y != 0) {
        // The frame goes onto the grid, as the status bar shows it, not the outer edge of a
        // thick pen or a shadow.
        const auto* frame = real->Capability<IDOFrameRect>();
        const TRect s = frame ? OffsetRect(frame->GetFrameRect(), delta.X, delta.Y) : r;
        // Per axis the smallest correction among the four corners is taken and applied to the
        // whole bounds, so the bounds keep their offset from the frame.
        const TPoint c =
            SnapPoints({{s.Left, s.Top}, {s.Right, s.Bottom}, {s.Left, s.Bottom}, {s.Right, s.Top}});
        r = OffsetRect(r, c.X, c.Y);
    }
    int rotation = 0;
    if (FActive.CircumMove) {
        const TPoint c = CardCentre(Site());
        const TPoint p0 = StartPoint();
        const TPoint p1{p0.X + delta.X, p0.Y + delta.Y};
        const double d0 = Distance(p0, c);
        const double d1 = Distance(p1, c);
        const double swept = Normalised(AngleOf(p1, c) - AngleOf(p0, c));
        const double radial = std::abs(d1 - d0);
        // The chord swept at the pointer's new distance, compared with the change in distance to
        // choose the circular or the radial move. Example: d1 100 and a quarter turn give
        // 2*100*sin(45°), about 141.
        const double tangential = 2 * d1 * std::abs(std::sin(swept / 2));
        const TPoint o = RectCenter(r0);
        const double radius = Distance(o, c);
        // Circular moves start again from the unsnapped bounds, so the corner snapping above has
        // no effect here.
        r = r0;
        if (tangential < radial) {
            // Along the diameter through the object; an object at the centre has none.
            if (radius >= 0.5) {
                // A positive value moves the object outward, along the unit vector from the centre
                // through the object's centre.
                const double along = d1 - d0;
                r = OffsetRect(r0, RoundI((o.X - c.X) / radius * along),
                               RoundI((o.Y - c.Y) / radius * along));
            }
        } else {
            const double from = radius >= 0.5 ? AngleOf(o, c) : 0.0;
            double to = from + swept;
            if (FActive.CircumPhased && FActive.StepAngle > 0) {
                const double step = FActive.StepAngle;
                // The absolute angle is rounded to a step, not the swept angle. Example: step 30
                // and a target of 50 degrees give Round(1.67) = 2, so 60 degrees.
                to = double(Round(to * 180 / Pi / step)) * step * Pi / 180;
            }
            r = OffsetRect(r0, c.X + RoundI(radius * std::cos(to)) - o.X,
                           c.Y + RoundI(radius * std::sin(to)) - o.Y);
            // The turn actually travelled after stepping, in whole degrees. It is used only when
            // CircumRotate is set.
            rotation = RoundI(Normalised(to - from) * 180 / Pi);
        }
    } else if (FActive.ParallelMove) {
        const int32_t dx = r.Left - r0.Left;
        const int32_t dy = r.Top - r0.Top;
        // On a tie the vertical move is kept.
        r = std::abs(dx) > std::abs(dy) ? OffsetRect(r, 0, -dy) : OffsetRect(r, -dx, 0);
    }
    r = KeepInside(r, BoundsRect());

    auto* realRotate = real->Capability<IDORotate>();
    auto* cloneRotate = Clone().Capability<IDORotate>();
    if (realRotate && cloneRotate)
        cloneRotate->SetAngle(realRotate->GetAngle() + (FActive.CircumRotate ? rotation : 0));
    const TRect cb = cloneBounds->GetBounds();
    // When the clone's size differs from the computed bounds, its centre is matched instead of its
    // top-left corner.
    if (cb.Width() == r.Width() && cb.Height() == r.Height()) {
        cloneBounds->Offset(r.Left - cb.Left, r.Top - cb.Top);
    } else {
        const TPoint from = RectCenter(cb);
        const TPoint to = RectCenter(r);
        cloneBounds->Offset(to.X - from.X, to.Y - from.Y);
    }
}

void TMoveGhost::Draw(TCanvas& canvas) {
    if (FActive.CircumMove && Site()) {
        const TPoint c = CardCentre(Site());
        const auto* bounds = Clone().Capability<IDOEncloseBounds>();
        const TPoint o = bounds ? RectCenter(bounds->GetBounds()) : c;
        const int32_t radius = RoundI(Distance(o, c));
        // The circle is drawn even when the radius is 0.
        canvas.Ellipse({c.X - radius, c.Y - radius, c.X + radius, c.Y + radius});
        if (radius > 0) {
            const double length = Site()->LogWidth();
            canvas.MoveTo(c.X, c.Y);
            // The guide runs from the centre through the object's centre for a length of the
            // site's logical width, because the offset is scaled by length / radius.
            canvas.LineTo(c.X + RoundI((o.X - c.X) * length / radius),
                          c.Y + RoundI((o.Y - c.Y) * length / radius));
        }
    }
    TUniversalGhost::Draw(canvas);
}

void TMoveGhost::Finish(TShiftState shift) {
    TDrawObject* real = Object();
    const auto* realBounds = real ? real->Capability<IDOEncloseBounds>() : nullptr;
    const auto* cloneBounds = Clone().Capability<IDOEncloseBounds>();
    // An unchanged outline returns without FinishCommon, so a drag back to the start commits
    // nothing.
    if (!realBounds || !cloneBounds || realBounds->GetBounds() == cloneBounds->GetBounds()) return;
    TDrawSite* site = Site();
    // A copy needs Ctrl and a site, and a simple ghost never copies.
    if (FSimple || !(shift & ssCtrl) || !site) {
        FinishCommon();
        return;
    }
    // A drag copy: a new object where the outline ended, the source stays.
    real->SetSelected(false);
    TDrawObject& copy = site->Adopt(CloneObject(Clone()));
    site->PlaceObject(copy);
    copy.SetSelected(true);
    // The record is added only after the copy is adopted, placed and selected.
    auto record = std::make_unique<TDOAddAction>(copy, *site);
    record->SetCaption(QStringLiteral("ドラッグコピー"));
    ActionList().Add(std::move(record));
}

} // namespace vellum
