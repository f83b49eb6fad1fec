#pragma once
// A circular arc between two end points: its middle point lies Bulge units
// from the chord's midpoint, to the left of the direction from start to end
// on the screen when positive. Nearly flat or very large arcs are drawn as a
// parabola through the same three points.

#include "objects/LOLine.h"

#include <vector>

namespace vellum {

class TLOCurve : public TLOLine, public IDOCurve {
    VELLUM_CLASS(TLOCurve)

public:
    explicit TLOCurve(TComponent* owner = nullptr);

    int32_t Bulge() const { return FBulge; }
    void SetBulge(int32_t bulge);
    // The drawn arc through the rotator, in increasing-angle order.
    std::vector<TPoint> ArcPoints() const;

    void Resize(int32_t width, int32_t height) override;
    void DrawOutline(TCanvas& canvas) override;
    void SetStartPoint(TPoint p) override;
    void SetEndPoint(TPoint p) override;
    bool HitTest(TPoint p) const override;
    TRect GetBounds() const override;
    void DrawMask(TCanvas& mask, const TRenderContext& context) const override;

    // IDOCurve
    TPoint GetStartPoint() const override { return StartPoint(); }
    TPoint GetEndPoint() const override { return EndPoint(); }
    // Used by texts on an arc; nothing to do on a curve.
    void BeginBending() override {}
    void EndBending() override {}
    TPoint GetMiddlePoint() const override;
    void SetThroughPoint(TPoint p) override;

protected:
    void AssignTo(TPersistent* dest) const override;
    void Paint(TCanvas& canvas, const TRenderContext& context) const override;
    // The middle of the bounds.
    void UpdateCentre() override;

private:
    int32_t FBulge = 30;
};

} // namespace vellum
