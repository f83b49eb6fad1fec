#pragma once
// A shape given by a grey-level coverage picture and painted with its
// colours (`TColorSpec`): white coverage shows the colour fully, black nothing. An
// optional soft edge blurs the coverage; the mask turns about its centre.
// TLOChildShade is the same mask as the mark inside a logo.

#include "core/Capabilities.h"
#include "core/LORectBase.h"
#include "core/Transformer.h"
#include "imaging/ColorSpec.h"
#include "imaging/DIB.h"
#include "imaging/ImageData.h"
#include "imaging/PictureEx.h"

#include <memory>
#include <mutex>

namespace vellum {

class TLOAlphaMask : public TLORectBase, public IDOBlend, public IDORotate, public IDOSubColor {
    VELLUM_CLASS(TLOAlphaMask)

public:
    explicit TLOAlphaMask(TComponent* owner = nullptr);
    ~TLOAlphaMask() override;

    TPictureEx& Picture() { return *FPicture; }
    const TPictureEx& Picture() const { return *FPicture; }
    void SetPicture(const TPictureEx& picture) { FPicture->Assign(picture); }
    const TColorSpec& FillColor() const { return *FFillColor; }
    TColorSpec& FillColor() { return *FFillColor; }
    void SetFillColor(const TColorSpec& c) { FFillColor->Assign(&c); }
    int Angle() const { return FRotator.Angle(); }
    int32_t ShadeSize() const { return FShadeSize; }
    // A negative width is taken as a sharp edge.
    void SetShadeSize(int32_t v);

    // The picture's natural size (180 dots per inch, at least 30 each); on a
    // drawing surface fitted inside a square of the larger current side;
    // 300 x 200 when there is no picture.
    void FitToPicture();
    // The coverage before it is turned and stretched: the picture with the
    // soft-edge margin, blurred; index 255 is opaque.
    TDIB Coverage() const;

    // Virtual operations, in the order of the family's base class
    bool NeedsBlend() const override;
    // Always through the blend path: only the coverage shows the colour.
    void DrawContent(TCanvas& canvas, const TRenderContext& context) const override;
    void DrawMask(TCanvas& mask, const TRenderContext& context) const override;
    void CreateImage(TCanvas& image, const TRenderContext& context) const override;
    bool HitTest(TPoint p) const override;
    TRect GetBounds() const override;
    void Resize(int32_t width, int32_t height) override;
    void DrawOutline(TCanvas& canvas) override;
    bool KeepsAspect() const override { return false; }
    void SetRect(const TRect& r) override;
    void SetAngle(int degrees) override;

    // IDOBlend
    void SetBlendShade(bool value) override { TLabelObject::SetBlendShade(value); }
    bool GetBlendShade() const override { return BlendShade(); }
    void SetBlendRatio(int percent) override { TLabelObject::SetBlendRatio(percent); }
    int GetBlendRatio() const override { return BlendRatio(); }
    // IDORotate
    int GetAngle() const override { return Angle(); }
    // IDOSubColor: the fill; a mask is never transparent.
    const TColorSpec& GetSubColor() const override { return *FFillColor; }
    void SetSubColor(const TColorSpec& color) override { SetFillColor(color); }
    bool GetTransparent() const override { return false; }
    void SetTransparent(bool) override {}

protected:
    void AssignTo(TPersistent* dest) const override;
    void Paint(TCanvas& canvas, const TRenderContext& context) const override;

private:
    void PartChanged();
    void ClearCache();

    std::unique_ptr<TPictureEx> FPicture;
    std::unique_ptr<TPictureProperty> FPictureProperty;
    std::unique_ptr<TColorSpec> FFillColor;
    TRotator FRotator;
    int32_t FShadeSize = 0;
    int FPictureListener = 0;
    // The coverage turned to the frame's shape, built on first use.
    mutable std::mutex FCacheLock;
    mutable TDIB FCache;
};

class TLOChildShade : public TLOAlphaMask {
    VELLUM_CLASS(TLOChildShade)

public:
    explicit TLOChildShade(TComponent* owner = nullptr) : TLOAlphaMask(owner) {}
};

} // namespace vellum
