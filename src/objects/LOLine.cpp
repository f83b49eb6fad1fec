/*
 * Stores a line as two clamped end points and a width, derives its angle with atan2, and paints it
 * by widening the stroked segment into a clip over which the colour value fills the line's bounds.
 * Every point change goes through StorePoint, which clamps, skips unchanged values and recentres
 * the rotator; a real change then refreshes control bounds, announces and repaints. Rotating moves
 * the stored points themselves, so no angle is kept. Painting, masks, hit tests and outlines pass
 * the points through the rotator, whose centre follows the points.
 */
#include "objects/LOLine.h"

#include "base/ReadingState.h"
#include "core/LORectBase.h"
#include "core/ObjectHelpers.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellum {

const TClassInfo& TLOLine::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOLine, TLabelObject>("TLOLine", [](auto& b) {
        b.Integer(QStringLiteral("StartX"), &TLOLine::StartX, &TLOLine::SetStartX).Stored(true);
        b.Integer(QStringLiteral("StartY"), &TLOLine::StartY, &TLOLine::SetStartY).Stored(true);
        b.Integer(QStringLiteral("EndX"), &TLOLine::EndX, &TLOLine::SetEndX).Stored(true);
        b.Integer(QStringLiteral("EndY"), &TLOLine::EndY, &TLOLine::SetEndY).Stored(true);
        b.Owned(QStringLiteral("LineColor"), TPropKind::Object,
                [](const TLOLine& o) { return &o.LineColor(); });
        b.Integer(QStringLiteral("LineWidth"), &TLOLine::LineWidth, &TLOLine::SetLineWidth).Stored(true);
        // Not stored; SetAngle also returns at once while properties are read, so a streamed angle
        // could not move the points already read.
        b.Integer(QStringLiteral("Angle"), &TLOLine::Angle, &TLOLine::SetAngle).Stored(false);
    });
    return info;
}

TLOLine::TLOLine(TComponent* owner) : TLabelObject(owner), FLineColor(std::make_unique<TColorSpec>()) {
    FLineColor->OnChange = [this] { ColorChanged(); };
    // Gives the rotator a centre matching the initial points before any setter runs.
    UpdateCentre();
}

void TLOLine::ColorChanged() {
    Changed();
    Invalidate();
}

void TLOLine::GeometryChanged() {
    UpdateControlBounds();
    Changed();
    Invalidate();
}

int TLOLine::Angle() const {
    // Example: start (0, 0) and end (100, 100) give atan2(100, 100), which is 45 degrees; end
    // (-100, 0) gives 180.
    return int(
        Round(std::atan2(double(FEnd.Y) - FStart.Y, double(FEnd.X) - FStart.X) * 180 / std::numbers::pi));
}

TRect TLOLine::GetFrameRect() const { return NormalizeRect({FStart.X, FStart.Y, FEnd.X, FEnd.Y}); }

void TLOLine::UpdateCentre() {
    FRotator.SetCentre(
        {int32_t((int64_t(FStart.X) + FEnd.X + 1) / 2), int32_t((int64_t(FStart.Y) + FEnd.Y + 1) / 2)});
}

bool TLOLine::StorePoint(TPoint& point, TPoint p) {
    // Bounded like frames, so no file brings the geometry near the 32-bit limits.
    p = {TLORectBase::ClampCoordinate(p.X), TLORectBase::ClampCoordinate(p.Y)};
    // An unchanged point returns false, so the caller raises no change notice.
    if (p == point) return false;
    point = p;
    UpdateCentre();
    return true;
}

void TLOLine::SetStartPoint(TPoint p) {
    if (StorePoint(FStart, p)) GeometryChanged();
}

void TLOLine::SetEndPoint(TPoint p) {
    if (StorePoint(FEnd, p)) GeometryChanged();
}

void TLOLine::SetLineWidth(int32_t width) {
    // A negative width (only in a damaged file) draws nothing sensible: none.
    width = std::clamp<int32_t>(width, 0, TLORectBase::kMaxCoordinate);
    if (width == FLineWidth) return;
    FLineWidth = width;
    GeometryChanged();
}

void TLOLine::Offset(int32_t dx, int32_t dy) {
    // Each end is clamped on its own, so near the coordinate limit a moved line can come out
    // shorter.
    SetStartPoint({FStart.X + dx, FStart.Y + dy});
    SetEndPoint({FEnd.X + dx, FEnd.Y + dy});
}

void TLOLine::Resize(int32_t width, int32_t height) {
    // The size includes the line width. Example: start (0, 0), end (100, 50), width 10,
    // Resize(210, 60) gives w = 200 and h = 50, so the end becomes (200, 50). Where the
    // coordinates are equal or the start's is larger, the start moves instead.
    const int64_t w = int64_t(width) - FLineWidth, h = int64_t(height) - FLineWidth;
    TPoint s = FStart, e = FEnd;
    if (s.X < e.X)
        e.X = TLORectBase::ClampCoordinate(s.X + w);
    else
        s.X = TLORectBase::ClampCoordinate(e.X + w);
    if (s.Y < e.Y)
        e.Y = TLORectBase::ClampCoordinate(s.Y + h);
    else
        s.Y = TLORectBase::ClampCoordinate(e.Y + h);
    SetStartPoint(s);
    SetEndPoint(e);
}

void TLOLine::SetAngle(int degrees) {
    const int current = Angle();
    // The turn is the difference from the current angle, about the present centre: a line at 0
    // degrees given SetAngle(90) has both ends turned by 90 degrees.
    if (degrees == current || IsReadingProperties(*this)) return;
    const TRotator turn(degrees - current, FRotator.Centre());
    // Both ends are transformed before either is stored, because storing the start recentres the
    // rotator.
    const TPoint s = turn.Transformed(FStart), e = turn.Transformed(FEnd);
    SetStartPoint(s);
    SetEndPoint(e);
}

TPen TLOLine::BandPen(int32_t width, TColor color) {
    TPen pen;
    pen.Width = width;
    pen.Color = color;
    // Round caps on a geometric pen make the widened path a band whose ends are half-circles.
    pen.Geometric = true;
    pen.EndCap = TPenEndCap::pecRound;
    pen.Join = TPenJoin::pjMiter;
    return pen;
}

void TLOLine::DrawOutline(TCanvas& canvas) {
    canvas.Polyline({FRotator.Transformed(FStart), FRotator.Transformed(FEnd)});
}

TRect TLOLine::GetBounds() const {
    // The round ends reach half the width beyond the points.
    const int32_t h = (FLineWidth + 1) / 2;
    const TRect r = GetFrameRect();
    return {r.Left - h, r.Top - h, r.Right + h, r.Bottom + h};
}

bool TLOLine::HitTest(TPoint p) const {
    return PointOnSegment(p, FRotator.Transformed(FStart), FRotator.Transformed(FEnd),
                          HitTestPenWidth(*this, FLineWidth));
}

void TLOLine::PaintBand(TCanvas& canvas, const std::vector<TPoint>& points, int32_t width) const {
    if (points.empty()) return;
    // The saved state brings back the pen, fill mode and clip that the path steps below change.
    const int saved = canvas.SaveDC();
    canvas.SetFillMode(TFillMode::fmAlternate);
    canvas.SetPen(BandPen(width));
    canvas.BeginPath();
    canvas.Polyline(points);
    canvas.EndPath();
    // WidenPath turns the stroked segment into its outline, and ccAnd intersects that outline with
    // the current clip.
    canvas.WidenPath();
    canvas.SelectClipPath(TClipCombine::ccAnd);
    // The whole bounds are painted, so a gradient or picture runs along the band.
    FLineColor->Paint(canvas, GetBounds());
    canvas.RestoreDC(saved);
}

void TLOLine::Paint(TCanvas& canvas, const TRenderContext& context) const {
    PaintBand(canvas, {FRotator.Transformed(FStart), FRotator.Transformed(FEnd)},
              context.MinimumPenWidth(FLineWidth));
}

void TLOLine::DrawMask(TCanvas& mask, const TRenderContext&) const {
    // The mask gets a plain white band of the stored width, not the context's minimum used by
    // Paint.
    mask.SetPen(BandPen(FLineWidth, clWhite));
    mask.Polyline({FRotator.Transformed(FStart), FRotator.Transformed(FEnd)});
}

void TLOLine::AssignTo(TPersistent* dest) const {
    TLabelObject::AssignTo(dest);
    auto* d = dynamic_cast<TLOLine*>(dest);
    if (!d) return;
    d->SetStartPoint(FStart);
    d->SetEndPoint(FEnd);
    d->SetLineColor(*FLineColor);
    d->SetLineWidth(FLineWidth);
    d->SetAngle(Angle());
}

} // namespace vellum
