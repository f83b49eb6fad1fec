/*
 * Implements the arc line. Bulge is the only shape value stored beyond the inherited end points.
 * Bounds, hit tests, painting and the mask all rebuild the arc polyline from the start point, the
 * end point and the bulge's middle point, taken through the rotator. The centre is recomputed from
 * the arc's bounds, not from the chord, whenever the bulge changes. Resize scales the end points
 * against those bounds.
 */
#include "objects/LOCurve.h"

#include "core/CurveUtil.h"
#include "core/LORectBase.h"
#include "core/ObjectHelpers.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace vellum {

const TClassInfo& TLOCurve::StaticClass() {
    // Adds Bulge as a stored integer property on top of those of TLOLine.
    static const TClassInfo info = TClassInfo::Make<TLOCurve, TLOLine>("TLOCurve", [](auto& b) {
        b.Integer(QStringLiteral("Bulge"), &TLOCurve::Bulge, &TLOCurve::SetBulge).Stored(true);
    });
    return info;
}

// Sets the centre once so that it starts at the middle of the bounds of the default arc.
TLOCurve::TLOCurve(TComponent* owner) : TLOLine(owner) { UpdateCentre(); }

void TLOCurve::SetBulge(int32_t bulge) {
    // Clamping comes before the equality test, so any value above kMaxCoordinate is stored as
    // kMaxCoordinate, and repeating it is a no-op.
    bulge = std::clamp<int32_t>(bulge, -TLORectBase::kMaxCoordinate, TLORectBase::kMaxCoordinate);
    if (bulge == FBulge) return;
    FBulge = bulge;
    // The centre is brought up to date before GeometryChanged runs.
    UpdateCentre();
    GeometryChanged();
}

TPoint TLOCurve::GetMiddlePoint() const { return BulgeMidPoint(StartPoint(), EndPoint(), FBulge); }

void TLOCurve::SetThroughPoint(TPoint p) {
    SetBulge(BulgeFromPoints(StartPoint(), p, EndPoint()));
    // Runs even when SetBulge returned early because the bulge was unchanged.
    UpdateCentre();
}

std::vector<TPoint> TLOCurve::ArcPoints() const {
    const TPoint s = Rotator().Transformed(StartPoint()), e = Rotator().Transformed(EndPoint());
    const TPoint m = Rotator().Transformed(GetMiddlePoint());
    // A bulge of zero or less builds the arc from the end point instead.
    return FBulge > 0 ? ArcPolyline(s, m, e) : ArcPolyline(e, m, s);
}

void TLOCurve::UpdateCentre() {
    const TRect b = GetBounds();
    // Integer division truncates toward zero: bounds from -3 to 4 give 0.
    SetCentre({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
}

void TLOCurve::SetStartPoint(TPoint p) { TLOLine::SetStartPoint(p); }

void TLOCurve::SetEndPoint(TPoint p) { TLOLine::SetEndPoint(p); }

TRect TLOCurve::GetBounds() const {
    const std::vector<TPoint> points = ArcPoints();
    TRect r{points.front().X, points.front().Y, points.front().X, points.front().Y};
    for (const TPoint& p : points)
        r = {std::min(r.Left, p.X), std::min(r.Top, p.Y), std::max(r.Right, p.X), std::max(r.Bottom, p.Y)};
    // Half the line width, rounded up, is added on every side: a width of 5 adds 3.
    const int32_t h = (LineWidth() + 1) / 2;
    return {r.Left - h, r.Top - h, r.Right + h, r.Bottom + h};
}

bool TLOCurve::HitTest(TPoint p) const {
    const std::vector<TPoint> points = ArcPoints();
    const int32_t width = HitTestPenWidth(*this, LineWidth());
    // Checks the point against each segment; a polyline with a single point has no segments and
    // never hits.
    for (size_t i = 1; i < points.size(); ++i)
        if (PointOnSegment(p, points[i - 1], points[i], width)) return true;
    return false;
}

void TLOCurve::DrawOutline(TCanvas& canvas) { canvas.Polyline(ArcPoints()); }

void TLOCurve::Paint(TCanvas& canvas, const TRenderContext& context) const {
    PaintBand(canvas, ArcPoints(), context.MinimumPenWidth(LineWidth()));
}

void TLOCurve::DrawMask(TCanvas& mask, const TRenderContext&) const {
    mask.SetPen(BandPen(LineWidth(), clWhite));
    mask.Polyline(ArcPoints());
}

void TLOCurve::Resize(int32_t width, int32_t height) {
    // The ends' distances scale with the bounds; the smaller coordinate stays.
    const TRect b = GetBounds();
    TPoint s = StartPoint(), e = EndPoint();
    // Keeps the smaller of the two coordinates and moves the other so that their distance becomes
    // |a - z| * to / from. For example, start x 10, end x 50, bounds width 50 and a new width of
    // 100 give d = 80, and the end x becomes 90. A zero extent leaves both coordinates alone.
    const auto scale = [](int32_t& a, int32_t& z, int32_t to, int32_t from) {
        if (from == 0) return;
        const int32_t d = std::abs(MulDiv(a - z, to, from));
        if (a < z)
            z = TLORectBase::ClampCoordinate(int64_t(a) + d);
        else
            a = TLORectBase::ClampCoordinate(int64_t(z) + d);
    };
    scale(s.X, e.X, width, b.Width());
    scale(s.Y, e.Y, height, b.Height());
    TLOLine::SetStartPoint(s);
    TLOLine::SetEndPoint(e);
}

void TLOCurve::AssignTo(TPersistent* dest) const {
    TLOLine::AssignTo(dest);
    // Goes through SetBulge, so the target's centre is updated and GeometryChanged runs.
    if (auto* d = dynamic_cast<TLOCurve*>(dest)) d->SetBulge(FBulge);
}

} // namespace vellum
