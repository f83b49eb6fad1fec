#pragma once
// A picture on a card: the picture with its processing settings, an
// optional frame picture laid over it, rotation by whole degrees and
// transparency. Rotation, frame and masks are composed once per change into
// a cached picture, so a repaint is one masked stretch at any resolution.

#include "core/Capabilities.h"
#include "core/LORectBase.h"
#include "core/Transformer.h"
#include "core/UnreadablePictures.h"
#include "imaging/ImageData.h"

#include <QSize>

#include <memory>
#include <mutex>

namespace vellum {

// Where the picture came from: an image file, the illustration library, a
// scanner, an import plug-in.
enum class TImageSource { isFile, isOnePoint, isTwain, isPlugin };

// Frame picture pixels of exactly these colours let the image show through,
// or cut the object out.
inline constexpr TColor kFrameShowColor = 0xF0F0F0;
inline constexpr TColor kFrameCutColor = 0x607090;

class TLOImage : public TLORectBase, public IDOBlend, public IDORotate, public IDOPictures {
    VELLUM_CLASS(TLOImage)

public:
    explicit TLOImage(TComponent* owner = nullptr);
    ~TLOImage() override;

    bool AlphaFrame() const { return FAlphaFrame; }
    void SetAlphaFrame(bool v);
    TImageData& ImageData() { return *FImageData; }
    const TImageData& ImageData() const { return *FImageData; }
    void SetImageData(const TImageData& data) { FImageData->Assign(&data); }
    TPictureEx& FramePicture() { return *FFramePicture; }
    const TPictureEx& FramePicture() const { return *FFramePicture; }
    void SetFramePicture(const TPictureEx& picture) { FFramePicture->Assign(picture); }
    // Sets ImageData's picture.
    void SetPicture(const TPictureEx& picture) { FImageData->Picture().Assign(picture); }
    int Angle() const { return FRotator.Angle(); }
    TImageSource ImageSource() const { return FImageSource; }
    void SetImageSource(TImageSource v) { FImageSource = v; }
    // Whether the older property Picture was read or written.
    bool PicturePropertySeen() const { return FPicturePropertySeen; }

    // Width and height from the processed picture at 180 dots per inch, at
    // least 30 each; on a drawing surface fitted inside a square of the
    // larger current side instead.
    void FitToPicture();
    // The size of aspect aw : ah fitted inside bw x bh; empty when a side is not positive.
    static QSize FitInside(int64_t aw, int64_t ah, int64_t bw, int64_t bh);
    // A copy of the composed picture drawn into GetBounds (built when
    // empty); none when there is nothing to draw.
    std::unique_ptr<TGraphic> RenderedGraphic() const;

    // Virtual operations, in the order of the family's base class
    bool NeedsBlend() const override;
    void DrawMask(TCanvas& mask, const TRenderContext& context) const override;
    bool HitTest(TPoint p) const override;
    TRect GetBounds() const override;
    void Resize(int32_t width, int32_t height) override;
    void DrawOutline(TCanvas& canvas) override;
    bool KeepsAspect() const override { return true; }
    void SetRect(const TRect& r) override;
    void SetAngle(int degrees) override;
    void Loaded() override;

    // IDOBlend
    void SetBlendShade(bool value) override { TLabelObject::SetBlendShade(value); }
    bool GetBlendShade() const override { return BlendShade(); }
    void SetBlendRatio(int percent) override { TLabelObject::SetBlendRatio(percent); }
    int GetBlendRatio() const override { return BlendRatio(); }
    // IDORotate
    int GetAngle() const override { return Angle(); }
    // IDOPictures: the picture and the frame picture.
    QStringList UnreadablePictures() const override;

protected:
    // Where the composite's parts lie, in pixels of the processed picture.
    struct TComposition {
        int Width = 0, Height = 0; // the composite
        TPoint PictureAt;          // the processed picture, unscaled
        TRect FrameArea;           // the frame picture's stretch; outside it all is transparent
    };
    virtual TComposition Compose(const TPictureEx& processed) const;
    // Where the processed picture goes with angle 0 and no frame picture:
    // stretched over the frame rectangle.
    virtual TRect PlainRect(const TPictureEx&) const { return FrameRect(); }

    void AssignTo(TPersistent* dest) const override;
    void Paint(TCanvas& canvas, const TRenderContext& context) const override;
    void Notify(TPersistent* sender, const TGUID& id) override;
    void ClearCache();
    const TRotator& Rotator() const { return FRotator; }

private:
    void PartChanged();
    // Builds the cache when it is empty; call with FRenderLock held.
    void Render() const;
    void RenderCache() const;

    bool FAlphaFrame = false;
    std::unique_ptr<TImageData> FImageData;
    TRotator FRotator;
    std::unique_ptr<TPictureEx> FFramePicture;
    std::unique_ptr<TPictureProperty> FFramePictureProperty;
    std::unique_ptr<TPictureProperty> FPictureProperty;
    int FFrameListener = 0;
    TImageSource FImageSource = TImageSource::isFile;
    mutable bool FPicturePropertySeen = false;
    // The cache; drawing is const and may run on several threads at once.
    mutable std::mutex FRenderLock;
    mutable std::unique_ptr<TPictureEx> FRendered;
    // The cache as drawn: transparent pixels as zero alpha, so every target
    // takes it in one stretch.
    mutable TDIB FDrawable;
    // With AlphaFrame: the frame picture turned like the image, at the cache's size.
    mutable TDIB FAlphaCoverage;
    mutable bool FRendering = false;
};

} // namespace vellum
