/*
 * Resizes a rectangle-like object from the frame and angle recorded at Start, working in the
 * object's own unrotated axes. Each Move snaps the handle's on-screen anchor and turns the delta
 * back by the angle. It moves the edges the handle names, optionally refits the original aspect
 * ratio, and enforces a minimum size. It then moves a rotated frame so its centre shifts along the
 * turned axes, keeps the frame inside the site, and writes it into a reset clone with auto size
 * off. FFrame holds that last frame.
 */
#include "editing/RectGhost.h"

#include "core/DrawObject.h"
#include "editing/DrawSite.h"
#include "editing/Snap.h"

#include <algorithm>

namespace vellum {

namespace {

bool MovesLeft(int h) { return h >= 0 && h <= 2; }
bool MovesRight(int h) { return h >= 5 && h <= 7; }
bool MovesTop(int h) { return h == 0 || h == 3 || h == 5; }
bool MovesBottom(int h) { return h == 2 || h == 4 || h == 7; }

// Sets the moving edge to size from the fixed one; with no moving edge
// (a middle handle) the centre stays.
void Enforce(int32_t& low, int32_t& high, int32_t size, bool lowMoves, bool highMoves) {
    // Example: low 100, high 105, size 20 with the low edge moving gives low 85. When the edges
    // have crossed, sign is -1, so the size is measured the other way.
    if (std::abs(high - low) >= size) return;
    const int32_t sign = high < low ? -1 : 1;
    if (lowMoves) {
        low = high - sign * size;
    } else if (highMoves) {
        high = low + sign * size;
    } else {
        const int32_t centre = (low + high) / 2;
        low = centre - sign * (size / 2);
        high = low + sign * size;
    }
}

} // namespace

TPoint HandlePoint(const TRect& frame, int h) {
    const TPoint c = RectCenter(frame);
    // Handles 1 and 6 take the vertical centre, and handles 3 and 4 take the horizontal centre.
    const int32_t x = MovesLeft(h) ? frame.Left : MovesRight(h) ? frame.Right : c.X;
    const int32_t y = MovesTop(h) ? frame.Top : MovesBottom(h) ? frame.Bottom : c.Y;
    return {x, y};
}

TRectGhost::TRectGhost(TDrawObject& object, int handleIndex, const QString& caption)
    : TUniversalGhost(object, handleIndex, caption) {}

void TRectGhost::Start(TPoint point) {
    TUniversalGhost::Start(point);
    TDrawObject* real = Object();
    const auto* place = real ? real->Capability<IDOPlacement>() : nullptr;
    if (!place) return;
    FFrame0 = Bounds(place->GetLeft(), place->GetTop(), place->GetWidth(), place->GetHeight());
    FFrame = FFrame0;
    const auto* rotate = real->Capability<IDORotate>();
    FAngle = rotate ? rotate->GetAngle() : 0;
}

void TRectGhost::Move(TShiftState shift, TPoint delta) {
    TDrawObject* real = Object();
    const auto* place = real ? real->Capability<IDOPlacement>() : nullptr;
    if (!place) return;
    const int h = HandleIndex();
    const TRect& f0 = FFrame0;
    const int32_t w0 = f0.Width();
    const int32_t h0 = f0.Height();
    // Shift inverts the object's own aspect setting. A zero original side disables the ratio,
    // which also avoids dividing by it.
    const bool aspect = (place->KeepsAspect() != bool(shift & ssShift)) && w0 != 0 && h0 != 0;
    int32_t minW = (shift & ssCtrl) ? 0 : MinimumSize;
    int32_t minH = minW;
    if (aspect) {
        // The smaller side gets the minimum. Example: w0 200, h0 100, minW 20 give minH max(20,10)
        // = 20 and then minW 40.
        minH = std::max(minW, MulDiv(minW, h0, w0));
        minW = MulDiv(minH, w0, h0);
    }
    const TPoint centre0 = RectCenter(f0);

    // 1-2: the snapped delta in the object's own axes.
    if (delta.X != 0 || delta.Y != 0) {
        // The anchor is turned onto the screen before snapping, so the grid acts on where the
        // handle is shown.
        const TPoint anchor = TurnPoint(HandlePoint(f0, h), centre0, FAngle);
        const TPoint snapped = SnapPoint({anchor.X + delta.X, anchor.Y + delta.Y});
        delta = {snapped.X - anchor.X, snapped.Y - anchor.Y};
    }
    if (FAngle != 0) delta = TurnPoint(delta, {0, 0}, -FAngle);

    // 3: the edges the handle names follow the pointer.
    int32_t l = f0.Left, t = f0.Top, r = f0.Right, b = f0.Bottom;
    if (MovesLeft(h)) l += delta.X;
    if (MovesRight(h)) r += delta.X;
    if (MovesTop(h)) t += delta.Y;
    if (MovesBottom(h)) b += delta.Y;
    if (aspect) {
        // An edge handle first makes room across: the other side grows in
        // proportion to the dragged one.
        if (h == 1 || h == 6) {
            // Example: w0 200, h0 100, and the right edge dragged to width 300 give g = 150, so
            // the height becomes 400. The fit below then yields 300 by 150, centred vertically on
            // the original frame.
            const int32_t g = MulDiv(std::abs(r - l), h0, w0);
            t -= g;
            b += g;
        } else if (h == 3 || h == 4) {
            const int32_t g = MulDiv(std::abs(b - t), w0, h0);
            l -= g;
            r += g;
        }
        const TRect n = NormalizeRect({l, t, r, b});
        int32_t w = MulDiv(w0, n.Height(), h0);
        int32_t hh = n.Height();
        // The ratio is fitted inside the normalised rectangle, limited by whichever side is
        // shorter.
        if (w > n.Width()) {
            w = n.Width();
            hh = MulDiv(h0, n.Width(), w0);
        }
        const TPoint c = RectCenter(n);
        TRect fit = Bounds(c.X - w / 2, c.Y - hh / 2, w, hh);
        // Restores the crossed order when the handle was dragged past the opposite side.
        if (r < l) std::swap(fit.Left, fit.Right);
        if (b < t) std::swap(fit.Top, fit.Bottom);
        // The side opposite the handle stays where it was.
        int32_t dx = 0, dy = 0;
        if (MovesLeft(h)) dx = f0.Right - fit.Right;
        if (MovesRight(h)) dx = f0.Left - fit.Left;
        if (MovesTop(h)) dy = f0.Bottom - fit.Bottom;
        if (MovesBottom(h)) dy = f0.Top - fit.Top;
        l = fit.Left + dx;
        r = fit.Right + dx;
        t = fit.Top + dy;
        b = fit.Bottom + dy;
    }
    // 4: the minimum size.
    Enforce(l, r, minW, MovesLeft(h), MovesRight(h));
    Enforce(t, b, minH, MovesTop(h), MovesBottom(h));

    // 5: the clone takes the frame; a rotated frame keeps its opposite side on screen.
    TRect frame = NormalizeRect({l, t, r, b});
    if (FAngle != 0) {
        const TPoint c = RectCenter(frame);
        // The centre's shift in unrotated axes is turned by the angle, so the frame moves on
        // screen as its rotated edges would.
        const TPoint turned = TurnPoint({c.X - centre0.X, c.Y - centre0.Y}, {0, 0}, FAngle);
        frame = OffsetRect(frame, centre0.X + turned.X - c.X, centre0.Y + turned.Y - c.Y);
    }
    frame = KeepInside(frame, BoundsRect());
    ResetClone();
    if (auto* autoSize = Clone().Capability<IDOAutoSize>()) autoSize->SetAutoSize(false);
    if (auto* clonePlace = Clone().Capability<IDOPlacement>()) {
        clonePlace->SetLeft(frame.Left);
        clonePlace->SetTop(frame.Top);
        clonePlace->SetWidth(frame.Width());
        clonePlace->SetHeight(frame.Height());
    }
    FFrame = frame;
}

TRectCreateGhost::TRectCreateGhost(TDrawObject& object)
    : TRectGhost(object, 7, QString()), FCreation(object) {}

// Handle 7 is the bottom-right corner. The press point is not snapped here, and the clone is reset
// after the 1 x 1 frame is set, so the base Start records that frame.
void TRectCreateGhost::Start(TPoint point) {
    FCreation.Begin(Site());
    if (TDrawObject* object = Object()) {
        if (auto* place = object->Capability<IDOPlacement>()) {
            place->SetLeft(point.X);
            place->SetTop(point.Y);
            place->SetWidth(1);
            place->SetHeight(1);
        }
        ResetClone();
    }
    TRectGhost::Start(point);
}

void TRectCreateGhost::Finish(TShiftState shift) {
    TRectGhost::Finish(shift);
    FCreation.Complete(Site());
}

} // namespace vellum
