#pragma once
// A straight line between two end points, painted as a band of its width
// filled with a colour value. It keeps points instead of a frame; its angle
// follows from the points and is never stored.

#include "core/Capabilities.h"
#include "core/LabelObject.h"
#include "core/Transformer.h"
#include "imaging/ColorSpec.h"

#include <memory>

namespace vellum {

class TLOLine : public TLabelObject,
                public IDOBlend,
                public IDORotate,
                public IDOLine,
                public IDOFrameRect,
                public IDOColor,
                public IDODraw,
                public IDOEncloseBounds {
    VELLUM_CLASS(TLOLine)

public:
    explicit TLOLine(TComponent* owner = nullptr);

    const TColorSpec& LineColor() const { return *FLineColor; }
    void SetLineColor(const TColorSpec& c) { FLineColor->Assign(&c); }
    int32_t LineWidth() const { return FLineWidth; }
    TPoint StartPoint() const { return FStart; }
    TPoint EndPoint() const { return FEnd; }
    int32_t StartX() const { return FStart.X; }
    int32_t StartY() const { return FStart.Y; }
    int32_t EndX() const { return FEnd.X; }
    int32_t EndY() const { return FEnd.Y; }
    void SetStartX(int32_t v) { SetStartPoint({v, FStart.Y}); }
    void SetStartY(int32_t v) { SetStartPoint({FStart.X, v}); }
    void SetEndX(int32_t v) { SetEndPoint({v, FEnd.Y}); }
    void SetEndY(int32_t v) { SetEndPoint({FEnd.X, v}); }
    // Degrees of the direction from start to end, rounded.
    int Angle() const;
    const TRotator& Rotator() const { return FRotator; }

    // Virtual operations, in the order of the family's base class
    void Offset(int32_t dx, int32_t dy) override;
    // The distances between the ends become the size less the width; the larger coordinate moves.
    virtual void Resize(int32_t width, int32_t height);
    // The segment with the canvas's pen, for ghosts.
    void DrawOutline(TCanvas& canvas) override;
    // Turns both ends about the centre; nothing while the line is read from a stream.
    void SetAngle(int degrees) override;
    void SetStartPoint(TPoint p) override;
    void SetEndPoint(TPoint p) override;
    virtual void SetLineWidth(int32_t width);

    bool HitTest(TPoint p) const override;
    TRect GetBounds() const override;
    void DrawMask(TCanvas& mask, const TRenderContext& context) const override;

    // IDOBlend
    void SetBlendShade(bool value) override { TLabelObject::SetBlendShade(value); }
    bool GetBlendShade() const override { return BlendShade(); }
    void SetBlendRatio(int percent) override { TLabelObject::SetBlendRatio(percent); }
    int GetBlendRatio() const override { return BlendRatio(); }
    // IDORotate
    int GetAngle() const override { return Angle(); }
    // IDOLine
    TPoint GetStartPoint() const override { return FStart; }
    TPoint GetEndPoint() const override { return FEnd; }
    // IDOFrameRect: the normalised rectangle of the end points.
    TRect GetFrameRect() const override;
    // IDOColor
    const TColorSpec& GetColor() const override { return *FLineColor; }
    void SetColor(const TColorSpec& color) override { SetLineColor(color); }
    // IDODraw
    void DrawTo(TCanvas& canvas, const TRenderContext& context) const override {
        TLabelObject::DrawTo(canvas, context);
    }
    // IDOEncloseBounds
    void SetSize(int32_t width, int32_t height) override { Resize(width, height); }

protected:
    void AssignTo(TPersistent* dest) const override;
    void Paint(TCanvas& canvas, const TRenderContext& context) const override;
    // Stores a point when it differs; false when it did not.
    bool StorePoint(TPoint& point, TPoint p);
    // The rotator's centre from the current points.
    virtual void UpdateCentre();
    void SetCentre(TPoint centre) { FRotator.SetCentre(centre); }
    // Repaints and announces a change of the geometry.
    void GeometryChanged();
    void ColorChanged();
    // The geometric pen the band is drawn with.
    static TPen BandPen(int32_t width, TColor color = clBlack);
    // Stroked with the band pen and made the clip; bounds then painted with the colour.
    void PaintBand(TCanvas& canvas, const std::vector<TPoint>& points, int32_t width) const;

private:
    std::unique_ptr<TColorSpec> FLineColor;
    int32_t FLineWidth = 10;
    TRotator FRotator;
    TPoint FStart;
    TPoint FEnd;
};

} // namespace vellum
