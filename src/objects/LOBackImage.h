#pragma once
// The background of a card: a colour fill (`TColorSpec`) filling the face's
// shape (its hole cut out), an optional frame band along the face's edge,
// and an optional figure: a second colour laid over the fill through a grey
// map. It lies below every other object and is never picked by the mouse.
// TLOBackImageV3 is the kind made and stored; it carries the library
// numbers and the stored form of the figure.

#include "core/Capabilities.h"
#include "core/CardRead.h"
#include "core/LORectBase.h"
#include "imaging/ColorSpec.h"
#include "imaging/ImageData.h"
#include "imaging/PictureEx.h"
#include "paper/FaceInfo.h"

#include <memory>

namespace vellum {

class TLOBackImage : public TLORectBase, public IDOFaceFit, public IDOCardRead {
    VELLUM_CLASS(TLOBackImage)

public:
    explicit TLOBackImage(TComponent* owner = nullptr);
    ~TLOBackImage() override;

    // Published for older documents; neither stored nor used.
    bool EllipseClip() const { return FEllipseClip; }
    void SetEllipseClip(bool v) { FEllipseClip = v; }
    bool CenterClip() const { return FCenterClip; }
    void SetCenterClip(bool v) { FCenterClip = v; }
    int32_t CenterRadius() const { return FCenterRadius; }
    void SetCenterRadius(int32_t v) { FCenterRadius = v; }

    TColorSpec& FillColor() const { return *FFillColor; }
    void SetFillColor(const TColorSpec& c) { FFillColor->Assign(&c); }
    TColorSpec& FrameColor() const { return *FFrameColor; }
    void SetFrameColor(const TColorSpec& c) { FFrameColor->Assign(&c); }
    int32_t FrameWidth() const { return FFrameWidth; }
    void SetFrameWidth(int32_t v);
    TColorSpec& BlendColor() const { return *FBlendColor; }
    void SetBlendColor(const TColorSpec& c) { FBlendColor->Assign(&c); }
    TPictureEx& BlendPicture() const { return *FBlendPicture; }
    void SetBlendPicture(const TPictureEx& p) { FBlendPicture->Assign(p); }
    // The figure's strength in percent; the object's own blending does not apply to a background.
    int BlendRatio() const { return FBlendRatio; }
    void SetBlendRatio(int percent);

    // No frame band, a solid white fill and no figure.
    bool IsPlain() const;
    void Reset();
    // The face this background is shaped like; the object's own frame when none was given.
    TFaceInfo Face() const;

    // Virtual operations, in the order of the family's base class
    bool HitTest(TPoint) const override { return false; }
    void Resize(int32_t width, int32_t height) override;
    void DrawOutline(TCanvas& canvas) override;

    // IDOFaceFit
    void SetFaceInfo(const TFaceInfo& face) override;
    const TFaceInfo* GetFaceInfo() const override { return FFace.get(); }
    // IDOCardRead: the face of the card and its size.
    void CardRead(const TCardReadFacts& facts) override;

protected:
    void AssignTo(TPersistent* dest) const override;
    void Paint(TCanvas& canvas, const TRenderContext& context) const override;
    // Where the fill goes: the frame, or a picture's crop covering it.
    virtual TRect FillRect() const;
    // The fill over the visible part of rect, with the figure blended in at device resolution.
    void PaintFigure(TCanvas& canvas, const TRect& rect) const;
    TPictureProperty* BlendPictureProperty() const { return FBlendPictureProperty.get(); }

private:
    void PartChanged();

    bool FEllipseClip = false;
    bool FCenterClip = false;
    int32_t FCenterRadius = 0;
    std::unique_ptr<TFaceInfo> FFace;
    std::unique_ptr<TColorSpec> FFillColor;
    std::unique_ptr<TColorSpec> FFrameColor;
    int32_t FFrameWidth = 0;
    std::unique_ptr<TColorSpec> FBlendColor;
    std::unique_ptr<TPictureEx> FBlendPicture;
    std::unique_ptr<TPictureProperty> FBlendPictureProperty;
    std::unique_ptr<TPictureProperty> FImageProperty;
    std::unique_ptr<TPictureEx> FImage;
    int FBlendListener = 0;
    int FImageListener = 0;
    int FBlendRatio = 100;
};

class TLOBackImageV3 : public TLOBackImage {
    VELLUM_CLASS(TLOBackImageV3)

public:
    explicit TLOBackImageV3(TComponent* owner = nullptr) : TLOBackImage(owner) {}

    bool Shade() const { return FShade; }
    void SetShade(bool v) { FShade = v; }
    const TRect& FilterRect() const { return FFilterRect; }
    void SetFilterRect(const TRect& r) { FFilterRect = r; }
    int FigureRatio() const { return FFigureRatio; }
    void SetFigureRatio(int v) { FFigureRatio = v; }
    int32_t FigureNo() const { return FFigureNo; }
    void SetFigureNo(int32_t v) { FFigureNo = v; }
    int32_t SelectNo() const { return FSelectNo; }
    void SetSelectNo(int32_t v) { FSelectNo = v; }
    bool FigureSet() const { return FFigureSet; }
    void SetFigureSet(bool v) { FFigureSet = v; }
    int32_t FitLabelMethod() const { return FFitLabelMethod; }
    void SetFitLabelMethod(int32_t v);
    // The stored figure strength: figureRatio once a figure colour was set, else BlendRatio.
    int StoredBlendRatio() const { return FFigureSet ? FFigureRatio : BlendRatio(); }
    void SetStoredBlendRatio(int v);
    TColor FigureColor() const { return BlendColor().Color(); }
    void SetFigureColor(TColor c);

protected:
    void AssignTo(TPersistent* dest) const override;
    TRect FillRect() const override;

private:
    bool FShade = false;
    TRect FFilterRect;
    int FFigureRatio = 100;
    int32_t FFigureNo = 0;
    int32_t FSelectNo = 0;
    bool FFigureSet = false;
    int32_t FFitLabelMethod = 0;
};

} // namespace vellum
