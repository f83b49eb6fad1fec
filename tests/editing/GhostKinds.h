#pragma once
// Small objects for the ghost tests: a shape that turns and may keep its
// aspect, and a line.

#include "../core/CoreTestKinds.h"
#include "core/LabelObject.h"

namespace vellum::test {

// Bounds are the frame whatever the angle; enough for what ghosts compute.
class TTurnShape : public TTestShape, public IDORotate {
    VELLUM_CLASS(TTurnShape)

public:
    using TTestShape::TTestShape;
    int Angle = 0;
    bool Aspect = false;
    int GetAngle() const override { return Angle; }
    void SetAngle(int degrees) override {
        if (degrees == Angle) return;
        Angle = degrees;
        Changed();
    }
    bool KeepsAspect() const override { return Aspect; }

protected:
    void AssignTo(TPersistent* dest) const override;
};

class TTestLine : public TLabelObject, public IDOLine, public IDOEncloseBounds, public IDODraw {
    VELLUM_CLASS(TTestLine)

public:
    using TLabelObject::TLabelObject;
    TPoint From, To;

    TPoint GetStartPoint() const override { return From; }
    void SetStartPoint(TPoint p) override;
    TPoint GetEndPoint() const override { return To; }
    void SetEndPoint(TPoint p) override;
    void Offset(int32_t dx, int32_t dy) override;
    void SetSize(int32_t width, int32_t height) override;
    TRect GetBounds() const override { return NormalizeRect({From.X, From.Y, To.X, To.Y}); }
    bool HitTest(TPoint p) const override { return PtInRect(GetBounds(), p); }
    void DrawTo(TCanvas& canvas, const TRenderContext& context) const override {
        TLabelObject::DrawTo(canvas, context);
    }
    void DrawOutline(TCanvas& canvas) override;

protected:
    void AssignTo(TPersistent* dest) const override;
};

// A curve that keeps the point it was last told to pass through as its middle.
class TTestCurve : public TTestLine, public IDOCurve {
    VELLUM_CLASS(TTestCurve)

public:
    using TTestLine::TTestLine;
    TPoint Through;
    int Bendings = 0; // begun minus ended
    int Begun = 0;

    TPoint GetStartPoint() const override { return From; }
    void SetStartPoint(TPoint p) override { TTestLine::SetStartPoint(p); }
    TPoint GetEndPoint() const override { return To; }
    void SetEndPoint(TPoint p) override { TTestLine::SetEndPoint(p); }
    void BeginBending() override {
        ++Bendings;
        ++Begun;
    }
    void EndBending() override { --Bendings; }
    TPoint GetMiddlePoint() const override { return Through; }
    void SetThroughPoint(TPoint p) override {
        Through = p;
        Changed();
    }

protected:
    void AssignTo(TPersistent* dest) const override;
};

} // namespace vellum::test
