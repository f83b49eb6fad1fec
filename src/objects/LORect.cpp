/*
 * Implements the rectangle object's storage, geometry, painting and hit testing. The rotator's
 * centre follows the frame rectangle. The rotated outline is cached in FOutline, cleared by any
 * change to the frame, the angle or the corner style, and rebuilt under a lock on its next use.
 * Square frames are painted as a band clipped between two rotated rectangles, and rounded ones as
 * a widened path; the fill is clipped to the outline. Bounds, hit tests and resizing all account
 * for the band's width.
 */
#include "objects/LORect.h"

#include "base/Filer.h"
#include "core/DrawSiteInterface.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>

namespace vellum {

namespace {

// A geometric pen with square caps and mitred joins, used to stroke and to widen outlines.
TPen GeometricPen(int32_t width) {
    TPen pen;
    pen.Width = width;
    pen.Geometric = true;
    pen.EndCap = TPenEndCap::pecSquare;
    pen.Join = TPenJoin::pjMiter;
    return pen;
}

// Grows the rectangle by d on every side; a negative d shrinks it.
TRect Inflated(const TRect& r, int32_t d) { return {r.Left - d, r.Top - d, r.Right + d, r.Bottom + d}; }

} // namespace

const TClassInfo& TLORect::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLORect, TLORectBase>("TLORect", [](auto& b) {
        b.Integer(QStringLiteral("FrameWidth"), &TLORect::FrameWidth, &TLORect::SetFrameWidth).Stored(true);
        b.Owned(QStringLiteral("FrameColor"), TPropKind::Object,
                [](const TLORect& o) { return &o.FrameColor(); });
        b.Owned(QStringLiteral("FillColor"), TPropKind::Object,
                [](const TLORect& o) { return &o.FillColor(); });
        b.Boolean(QStringLiteral("FillInside"), &TLORect::FillInside, &TLORect::SetFillInside).Stored(true);
        // Read back through SetAngle, which clears the outline and updates the control bounds.
        b.Integer(QStringLiteral("Angle"), &TLORect::Angle, &TLORect::SetAngle).Stored(true);
        b.Boolean(QStringLiteral("RoundRect"), &TLORect::RoundRect, &TLORect::SetRoundRect).Stored(true);
        // Older documents name the corner style "Round"; it is written back as RoundRect.
        TDefinedProperty round;
        round.Name = QStringLiteral("Round");
        // Never reports data, so Round is only ever read.
        round.HasData = [](const TPersistent&) { return false; };
        round.ReadData = [](TPersistent& o, TReader& r) {
            static_cast<TLORect&>(o).SetRoundRect(r.ReadBoolean());
        };
        b.Defined(std::move(round));
    });
    return info;
}

TLORect::TLORect(TComponent* owner)
    : TLORectBase(owner), FFrameColor(std::make_unique<TColorSpec>()),
      FFillColor(std::make_unique<TColorSpec>()) {
    // A change to either colour marks the object changed and redraws it.
    FFrameColor->OnChange = [this] { ColorChanged(); };
    FFillColor->OnChange = [this] { ColorChanged(); };
}

void TLORect::ColorChanged() {
    Changed();
    Invalidate();
}

void TLORect::SetFrameWidth(int32_t v) {
    // Bounded like the coordinates, so the band around the frame stays in range; a negative
    // width (only in a damaged file) would turn the band inside out.
    v = std::clamp<int32_t>(v, 0, kMaxCoordinate);
    if (v == FFrameWidth) return;
    FFrameWidth = v;
    // The band's width changes the bounds, so the control bounds are updated along with the
    // redraw.
    UpdateControlBounds();
    Invalidate();
    Changed();
}

void TLORect::SetFillInside(bool v) {
    if (v == FFillInside) return;
    FFillInside = v;
    Invalidate();
    Changed();
}

void TLORect::SetRoundRect(bool v) {
    if (v == FRoundRect) return;
    FRoundRect = v;
    // The outline's shape depends on the corner style, so the cached outline is dropped.
    FOutline.Clear();
    Invalidate();
    Changed();
}

void TLORect::SetAngle(int degrees) {
    // An equal angle returns early, so the cached outline survives a repeated set.
    if (degrees == Angle()) return;
    FRotator.SetAngle(degrees);
    FOutline.Clear();
    Changed();
    Invalidate();
    UpdateControlBounds();
}

void TLORect::SetRect(const TRect& r) {
    TLORectBase::SetRect(r);
    const TRect& f = FrameRect();
    // The rotator turns about the frame's centre; for example, a frame of (0,0,101,51) centres at
    // (50,25).
    FRotator.SetCentre({(f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2});
    FOutline.Clear();
    UpdateControlBounds();
}

const TStroke& TLORect::Outline() const {
    // The lock makes the check and the rebuild one step, so two threads drawing at once cannot
    // both build into FOutline.
    const std::lock_guard lock(FOutlineLock);
    // A count of zero marks a cleared cache.
    if (FOutline.Count() == 0) {
        BuildOutline(FOutline);
        FOutline.Transform(FRotator);
    }
    return FOutline;
}

void TLORect::BuildOutline(TStroke& outline) const {
    // The corner size is a third of the shorter side; for example, 300 by 120 gives 40.
    if (FRoundRect)
        outline.SetRoundRect(FrameRect(), std::min(Width(), Height()) / 3);
    else
        outline.SetRect(FrameRect());
}

TRect TLORect::BandRect(int32_t w, bool outer) const {
    const TRect& f = FrameRect();
    // For example, w=5 gives h=2. The outer edge lies 2 outside on the left and top and 3 outside
    // on the right and bottom, and the inner edge lies 3 and 2 inside, so each side of the band is
    // 5 wide.
    const int32_t h = w / 2;
    if (outer) return {f.Left - h, f.Top - h, f.Right + w - h, f.Bottom + w - h};
    return {f.Left + w - h, f.Top + w - h, f.Right - h, f.Bottom - h};
}

TRect TLORect::GetBounds() const {
    TStroke band;
    // The unrotated outer band is turned, so the bounds cover the rotated frame line. Rounded
    // corners use the same square band.
    band.SetRect(BandRect(FFrameWidth, true));
    band.Transform(FRotator);
    return band.GetBounds();
}

void TLORect::Resize(int32_t width, int32_t height) {
    // A rotated rectangle is instead scaled to the new bounds by ScaledToBounds.
    if (Angle() != 0) {
        SetRect(ScaledToBounds(width, height));
        return;
    }
    // The bounds hold the frame line; the rectangle lies inside it.
    SetRect(ClampedRect(Left(), Top(), int64_t(Left()) + width - FFrameWidth,
                        int64_t(Top()) + height - FFrameWidth));
}

void TLORect::Paint(TCanvas& canvas, const TRenderContext& context) const {
    // Thin frames stay visible on screen.
    const int32_t w = context.MinimumPenWidth(FFrameWidth);
    const TRect bounds = GetBounds();
    // The fill is skipped when the band is as wide or as tall as the rectangle.
    if (FFrameWidth < Width() && FFrameWidth < Height() && FFillInside) {
        // SaveDC and RestoreDC confine each clip to its own step, so the fill's clip does not
        // limit the frame.
        const int saved = canvas.SaveDC();
        Outline().SelectAsPath(canvas);
        canvas.SelectClipPath(TClipCombine::ccAnd);
        FFillColor->Paint(canvas, bounds);
        canvas.RestoreDC(saved);
    }
    if (FFrameWidth > 0) {
        const int saved = canvas.SaveDC();
        // The bounds grow by the drawn width minus the stored width, plus one. For example, a
        // stored 1 drawn at 3 grows them by 3, so the colour still covers the band.
        PaintFrame(canvas, Inflated(bounds, w - FFrameWidth + 1), w);
        canvas.RestoreDC(saved);
    }
}

// Mirrors Paint in white: the frame is stroked along the outline, then the fill is clipped to it.
void TLORect::DrawMask(TCanvas& mask, const TRenderContext&) const {
    if (FFrameWidth > 0) {
        TPen pen = GeometricPen(FFrameWidth);
        pen.Color = clWhite;
        mask.SetPen(pen);
        Outline().Draw(mask);
    }
    if (FFrameWidth < Width() && FFrameWidth < Height() && FFillInside) {
        const int saved = mask.SaveDC();
        Outline().SelectAsPath(mask);
        mask.SelectClipPath(TClipCombine::ccAnd);
        mask.SetBrush({TBrushStyle::bsSolid, clWhite});
        mask.FillRect(GetBounds());
        mask.RestoreDC(saved);
    }
}

void TLORect::PaintFrame(TCanvas& canvas, const TRect& bounds, int32_t w) const {
    if (FRoundRect) {
        // The outline, widened by the pen into the band and filled alternately, becomes the clip.
        canvas.SetFillMode(TFillMode::fmAlternate);
        Outline().SelectAsPath(canvas);
        canvas.SetPen(GeometricPen(w));
        canvas.WidenPath();
        canvas.SelectClipPath(TClipCombine::ccAnd);
    } else {
        TStroke edge;
        edge.SetRect(BandRect(w, true));
        edge.Transform(FRotator);
        edge.SelectAsPath(canvas);
        // The clip is the rotated outer rectangle, minus the rotated inner one when that inner
        // rectangle exists.
        canvas.SelectClipPath(TClipCombine::ccAnd);
        // A band wider than the rectangle has no hole.
        const TRect inner = BandRect(w, false);
        if (!inner.IsEmpty()) {
            edge.SetRect(inner);
            edge.Transform(FRotator);
            edge.SelectAsPath(canvas);
            canvas.SelectClipPath(TClipCombine::ccDiff);
        }
    }
    // The colour paints all of bounds, and only the clipped band shows.
    FFrameColor->Paint(canvas, bounds);
}

double TLORect::EdgeDistance(double x, double y) const {
    // The radius is half the corner size; for example, 300 by 120 gives 120/3/2 = 20.
    const double r = FRoundRect ? std::min(Width(), Height()) / 3 / 2 : 0;
    const double qx = std::abs(x) - (Width() / 2.0 - r);
    const double qy = std::abs(y) - (Height() / 2.0 - r);
    // Rounded-box distance measured against the box shrunk by r. For example, with square corners
    // and a 100x60 frame, (60,0) gives 10 and (0,0) gives -30.
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

bool TLORect::HitTest(TPoint p) const {
    // The tested point turned back into the unrotated frame, centred.
    const double radians = -Angle() * 3.14159265358979323846 / 180;
    const double dx = p.X - FRotator.Centre().X, dy = p.Y - FRotator.Centre().Y;
    const double ux = FRotator.Centre().X + dx * std::cos(radians) - dy * std::sin(radians);
    const double uy = FRotator.Centre().Y + dx * std::sin(radians) + dy * std::cos(radians);
    const TRect& f = FrameRect();
    const double d = EdgeDistance(ux - (f.Left + f.Right) / 2.0, uy - (f.Top + f.Bottom) / 2.0);
    // One device pixel of tolerance, more off screen.
    const int32_t tolerance = Parent() ? Parent()->DeviceToLogical(1) : 4;
    const double half = (FFrameWidth + tolerance) / 2.0;
    // A filled or frameless rectangle hits anywhere inside, plus half the band and tolerance
    // beyond the edge. Otherwise only the band is hit; for example, width 10 with tolerance 4
    // needs |d| <= 7.
    if (FFillInside || FFrameWidth == 0) return d <= half;
    return std::abs(d) <= half;
}

void TLORect::AssignTo(TPersistent* dest) const {
    TLORectBase::AssignTo(dest);
    auto* d = dynamic_cast<TLORect*>(dest);
    if (!d) return;
    // Goes through setters, so the destination's cached outline, control bounds and change notices
    // update.
    d->SetFrameWidth(FFrameWidth);
    d->SetFrameColor(*FFrameColor);
    d->SetFillColor(*FFillColor);
    d->SetFillInside(FFillInside);
    d->SetAngle(Angle());
    d->SetRoundRect(FRoundRect);
}

} // namespace vellum
