/*
 * Implements the picture object: its stored properties, change tracking, geometry under rotation,
 * and a render cache. Paint, DrawMask and RenderedGraphic take FRenderLock and call Render. Render
 * runs RenderCache, which composes the processed picture, the frame picture and a transparency
 * mask into FRendered, turned when there is an angle. Render then derives FDrawable, a copy with
 * an alpha channel. Any change to the picture, frame, angle, alpha frame or size clears the cache,
 * so the next draw rebuilds it. FRendering keeps change notifications raised during a build from
 * clearing the cache.
 */
#include "objects/LOImage.h"

#include "base/IdentTables.h"
#include "core/DrawSiteInterface.h"
#include "imaging/QuadMap.h"
#include "imaging/SafetyBitmap.h"
#include "imaging/UndecodedGraphic.h"
#include "objects/Stroke.h"
#include "platform/PainterCanvas.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>

namespace vellum {

namespace {

// The corners in order top-left, top-right, bottom-right, bottom-left, each turned by the rotator,
// so they form the turned frame's outline.
std::array<TPoint, 4> Corners(const TRect& r, const TRotator& rotator) {
    return {rotator.Transformed({r.Left, r.Top}), rotator.Transformed({r.Right, r.Top}),
            rotator.Transformed({r.Right, r.Bottom}), rotator.Transformed({r.Left, r.Bottom})};
}

// Bytes are written blue, green, red from a 0x00BBGGRR colour.
TDIB Filled(int w, int h, TColor color) {
    TDIB dib(w, h, 24);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dib.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = uint8_t(color >> 16);
            row[3 * x + 1] = uint8_t(color >> 8);
            row[3 * x + 2] = uint8_t(color);
        }
    }
    return dib;
}

// Picture pixels that hide what lies below: the processed picture's
// transparent colour, or an alpha channel below one half.
bool PixelTransparent(const TDIB& raster, const TDIB& mask, int x, int y) {
    // When a mask exists it alone decides, and any alpha channel is ignored.
    if (!mask.Empty()) return mask.RawPixel(x, y) != 0;
    return raster.HasAlpha() && raster.ScanLine(y)[4 * x + 3] < 128;
}

// With a mask the bitmap is flagged transparent, with white as its transparent colour; without one
// it stays opaque.
std::unique_ptr<TPictureEx> PictureOf(TDIB dib, const TDIB* mask) {
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(dib));
    if (mask) {
        bitmap->SetTransparentColor(clWhite);
        bitmap->SetTransparent(true);
        bitmap->SetMask(*mask);
    }
    auto picture = std::make_unique<TPictureEx>();
    picture->SetGraphic(std::move(bitmap));
    return picture;
}

} // namespace

QSize TLOImage::FitInside(int64_t aw, int64_t ah, int64_t bw, int64_t bh) {
    if (aw <= 0 || ah <= 0 || bw <= 0 || bh <= 0) return {};
    // If a is at least as wide relative to its height as b, the width fills b and the height is
    // rounded to nearest, at least 1. Example: 400x300 into 100x100 gives 100 x (30000+200)/400 =
    // 75.
    if (aw * bh >= ah * bw) return {int(bw), int(std::max<int64_t>(1, (ah * bw + aw / 2) / aw))};
    return {int(std::max<int64_t>(1, (aw * bh + ah / 2) / ah)), int(bh)};
}

const TClassInfo& TLOImage::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOImage, TLORectBase>("TLOImage", [](auto& b) {
        b.Owned(QStringLiteral("ImageData"), TPropKind::Object,
                [](const TLOImage& o) { return o.FImageData.get(); });
        b.Owned(QStringLiteral("FramePicture"), TPropKind::Object,
                [](const TLOImage& o) { return o.FFramePictureProperty.get(); });
        b.Boolean(QStringLiteral("AlphaFrame"), &TLOImage::AlphaFrame, &TLOImage::SetAlphaFrame)
            .Default(false);
        b.Integer(QStringLiteral("Angle"), &TLOImage::Angle, &TLOImage::SetAngle).Stored(true);
        b.Enumeration(QStringLiteral("ImageSource"),
                      {QStringLiteral("isFile"), QStringLiteral("isOnePoint"), QStringLiteral("isTwain"),
                       QStringLiteral("isPlugin")},
                      &TLOImage::ImageSource, &TLOImage::SetImageSource)
            .Stored(true);
        // Older documents store the picture here; it goes into ImageData and is never written.
        b.Owned(QStringLiteral("Picture"), TPropKind::Object, [](const TLOImage& o) {
             // Any access to the Picture property sets the flag, which Loaded checks afterwards.
             o.FPicturePropertySeen = true;
             return o.FPictureProperty.get();
         }).Stored(false);
    });
    return info;
}

TLOImage::TLOImage(TComponent* owner)
    : TLORectBase(owner), FImageData(std::make_unique<TImageData>()),
      FFramePicture(std::make_unique<TPictureEx>()),
      FFramePictureProperty(std::make_unique<TPictureProperty>(FFramePicture.get())),
      FPictureProperty(std::make_unique<TPictureProperty>(&FImageData->Picture())),
      FRendered(std::make_unique<TPictureEx>()) {
    Listener().Attach(&FImageData->Notify());
    FFrameListener = FFramePicture->AddListener([this](TPictureEx&) {
        // Frame changes made while the cache is being built must not clear it. RenderCache runs
        // with FRenderLock held, and ClearCache would lock that same non-recursive mutex again.
        if (!FRendering && !GhostMark()) PartChanged();
    });
}

TLOImage::~TLOImage() {
    // The frame listener is removed before the members are destroyed.
    FFramePicture->RemoveListener(FFrameListener);
    Listener().DetachAll();
}

void TLOImage::PartChanged() {
    ClearCache();
    Changed();
    Invalidate();
}

void TLOImage::Notify(TPersistent* sender, const TGUID& id) {
    // Only ObjectChanged from this object's own image data clears the cache; the base class still
    // sees every notification.
    if (!FRendering && sender == FImageData.get() && id == NID_ObjectChanged && !GhostMark()) PartChanged();
    TLORectBase::Notify(sender, id);
}

void TLOImage::ClearCache() {
    // Taking the lock keeps another thread from drawing from the cache while it is being cleared.
    const std::lock_guard lock(FRenderLock);
    FRendered->SetGraphic(nullptr);
    FDrawable = TDIB();
    FAlphaCoverage = TDIB();
}

void TLOImage::SetAlphaFrame(bool v) {
    if (v == FAlphaFrame) return;
    FAlphaFrame = v;
    // The frame is drawn, or only lowers the coverage: the composite differs.
    ClearCache();
    Changed();
    Invalidate();
}

void TLOImage::SetAngle(int degrees) {
    if (degrees == Angle()) return;
    FRotator.SetAngle(degrees);
    ClearCache();
    Changed();
    Invalidate();
    // A new angle changes the turned bounds, so the control bounds are refreshed.
    UpdateControlBounds();
}

void TLOImage::SetRect(const TRect& r) {
    const TRect& f = FrameRect();
    // Only a change of size clears the cache. A pure move keeps it, since the base composition
    // uses only the frame's size.
    if (r.Width() != f.Width() || r.Height() != f.Height()) ClearCache();
    TLORectBase::SetRect(r);
    // The centre is taken after the base has stored the new rectangle, so rotation turns about the
    // new frame's middle.
    FRotator.SetCentre(
        {(FrameRect().Left + FrameRect().Right) / 2, (FrameRect().Top + FrameRect().Bottom) / 2});
    UpdateControlBounds();
}

void TLOImage::Loaded() {
    TLORectBase::Loaded();
    // Library illustrations of older documents keep their background transparent.
    if (FPicturePropertySeen && FImageSource == TImageSource::isOnePoint)
        FImageData->SetTransparentColor(kFrameShowColor);
}

TRect TLOImage::GetBounds() const {
    // Unturned, the bounds are simply the frame.
    if (Angle() == 0) return FrameRect();
    TStroke outline;
    outline.SetRect(FrameRect());
    outline.Transform(FRotator);
    return outline.GetBounds();
}

bool TLOImage::HitTest(TPoint p) const {
    // Alternate rule over the turned frame.
    const auto corners = Corners(FrameRect(), FRotator);
    bool inside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const TPoint& a = corners[i];
        const TPoint& b = corners[j];
        // The straddle test guarantees a.Y != b.Y, so the division is never by zero.
        if ((a.Y > p.Y) != (b.Y > p.Y) &&
            p.X < double(b.X - a.X) * double(p.Y - a.Y) / double(b.Y - a.Y) + a.X)
            inside = !inside;
    }
    return inside;
}

void TLOImage::Resize(int32_t width, int32_t height) {
    // A turned image is scaled to fit the requested bounds; an unturned one takes the size
    // directly, clamped.
    SetRect(Angle() != 0 ? ScaledToBounds(width, height)
                         : ClampedRect(Left(), Top(), int64_t(Left()) + width, int64_t(Top()) + height));
}

void TLOImage::DrawOutline(TCanvas& canvas) {
    TStroke outline;
    outline.SetRect(FrameRect());
    outline.Transform(FRotator);
    outline.Draw(canvas);
}

void TLOImage::FitToPicture() {
    const TPictureEx& processed = FImageData->ProcessedPicture();
    if (processed.Empty()) return;
    // Example: 360 pixels give MulDiv(360, 254, 180) = 508, and never less than 30.
    int w = std::max(30, MulDiv(processed.Width(), 254, 180));
    int h = std::max(30, MulDiv(processed.Height(), 254, 180));
    if (Parent()) {
        const int side = std::max(Width(), Height());
        // For a 200x100 object and a 508x254 picture: side 200, fitted to 200x100.
        const QSize fitted = FitInside(w, h, side, side);
        if (!fitted.isEmpty()) {
            w = fitted.width();
            h = fitted.height();
        }
    }
    SetRect(ClampedRect(Left(), Top(), int64_t(Left()) + w, int64_t(Top()) + h));
}

bool TLOImage::NeedsBlend() const {
    // Blending is needed only with a picture present and a ratio other than 100, a shade, or a
    // non-empty frame in alpha mode.
    return Capability<IDOBlend>() && !FImageData->IsEmpty() &&
           (BlendRatio() != 100 || BlendShade() || (!FFramePicture->Empty() && FAlphaFrame));
}

TLOImage::TComposition TLOImage::Compose(const TPictureEx& processed) const {
    const int w = processed.Width(), h = processed.Height();
    // The base composite is the processed picture at its own pixel size, with the frame area
    // covering all of it.
    return {w, h, {0, 0}, {0, 0, w, h}};
}

void TLOImage::Render() const {
    // A cache already built is reused; otherwise FDrawable is rebuilt from the fresh FRendered.
    if (!FRendered->Empty()) return;
    RenderCache();
    FDrawable = TDIB();
    const auto* bitmap = dynamic_cast<const TSafetyBitmap*>(FRendered->Graphic());
    if (!bitmap || bitmap->Empty()) return;
    if (!bitmap->Transparent()) {
        FDrawable = bitmap->DIB();
        return;
    }
    const TDIB& pixels = bitmap->DIB();
    const TDIB mask = bitmap->GetMask();
    TDIB drawable(pixels.Width(), pixels.Height(), 32);
    drawable.SetHasAlpha(true);
    for (int y = 0; y < pixels.Height(); ++y) {
        const uint8_t* src = pixels.ScanLine(y);
        uint8_t* dst = drawable.ScanLine(y);
        // Only pixels whose mask bit is 0 are copied, three colour bytes into four, with alpha set
        // to 255.
        for (int x = 0; x < pixels.Width(); ++x)
            if (mask.RawPixel(x, y) == 0) {
                std::copy_n(src + 3 * x, 3, dst + 4 * x);
                dst[4 * x + 3] = 255;
            }
    }
    FDrawable = std::move(drawable);
}

void TLOImage::RenderCache() const {
    FRendering = true;
    // The guard clears FRendering on every return, early ones included.
    const auto done = qScopeGuard([this] { FRendering = false; });
    FAlphaCoverage = TDIB();
    const TPictureEx& processed = FImageData->ProcessedPicture();
    // Leaving FRendered empty makes the next Render try again.
    if (processed.Empty() || FrameRect().IsEmpty()) return;
    const TComposition c = Compose(processed);
    const TRect area = IntersectRect(c.FrameArea, {0, 0, c.Width, c.Height});
    if (c.Width <= 0 || c.Height <= 0 || area.IsEmpty()) return;

    // Composite: the picture, and the frame over it unless it only lowers the coverage.
    TDIB composite = Filled(c.Width, c.Height, clWhite);
    // The frame is converted to 24 bits so its pixels compare directly with the frame colours.
    TDIB frame = FFramePicture->Empty() ? TDIB() : ToTrueColor24(*FFramePicture->Graphic());
    {
        QImage view = composite.PaintableView();
        TPainterCanvas canvas(view);
        processed.Draw(canvas, Bounds(c.PictureAt.X, c.PictureAt.Y, processed.Width(), processed.Height()));
        if (!frame.Empty() && !FAlphaFrame) {
            TSafetyBitmap over;
            over.SetDIB(frame);
            over.SetTransparentColor(kFrameShowColor);
            over.SetTransparent(true);
            // The frame is stretched over the clipped area, with its show colour letting the
            // picture through.
            over.Draw(canvas, area);
        }
    }

    // Mask, 1 = transparent: outside the frame area; where the picture is
    // transparent unless an opaque frame pixel covers it; the frame's cut colour.
    const TDIB raster = processed.Graphic()->Raster();
    TDIB pictureMask;
    if (FImageData->UsesTransparency())
        if (const auto* bitmap = dynamic_cast<const TSafetyBitmap*>(processed.Graphic()))
            pictureMask = bitmap->GetMask();
    const bool useFrame = !frame.Empty() && !FAlphaFrame;
    TDIB mask(c.Width, c.Height, 1);
    bool anyTransparent = false;
    for (int y = 0; y < c.Height; ++y) {
        for (int x = 0; x < c.Width; ++x) {
            bool clear = true;
            if (y >= area.Top && y < area.Bottom && x >= area.Left && x < area.Right) {
                const int px = x - c.PictureAt.X, py = y - c.PictureAt.Y;
                // Composite pixels that fall outside the picture's raster are transparent.
                clear = px >= 0 && py >= 0 && px < raster.Width() && py < raster.Height() &&
                        PixelTransparent(raster, pictureMask, px, py);
                if (useFrame) {
                    // The frame pixel is sampled by scaling the position inside the area to the
                    // frame's own size.
                    const TColor f =
                        frame.Pixel(TDIB::SampleIndex(0, frame.Width(), x - area.Left, area.Width()),
                                    TDIB::SampleIndex(0, frame.Height(), y - area.Top, area.Height()));
                    if (f != kFrameShowColor) clear = false;
                    // The cut colour is checked last, so it clears a pixel even over an opaque
                    // picture.
                    if (f == kFrameCutColor) clear = true;
                }
            }
            if (clear) {
                mask.SetRawPixel(x, y, 1);
                // At angle 0, a mask is attached only if at least one pixel is transparent.
                anyTransparent = true;
            }
        }
    }

    // With AlphaFrame the frame stands over the same area of a white coverage.
    TDIB coverage;
    if (!frame.Empty() && FAlphaFrame) {
        coverage = Filled(c.Width, c.Height, clWhite);
        QImage view = coverage.PaintableView();
        TPainterCanvas canvas(view);
        frame.Draw(canvas, area);
    }

    if (Angle() == 0) {
        FRendered = PictureOf(std::move(composite), anyTransparent ? &mask : nullptr);
        FAlphaCoverage = std::move(coverage);
        return;
    }
    // Turned into the frame rectangle's shape; the new corners are transparent.
    const QSize target = FitInside(Width(), Height(), c.Width, c.Height);
    if (target.isEmpty()) return;
    const std::unique_ptr<TPictureEx> upright = PictureOf(std::move(composite), &mask);
    auto turned = std::make_unique<TPictureEx>();
    RotateImage(*upright, *turned, Angle(), clWhite, target.width(), target.height());
    FRendered = std::move(turned);
    // The coverage is turned the same way and to the same target size, so DrawMask can pair it
    // pixel for pixel.
    if (!coverage.Empty()) {
        const std::unique_ptr<TPictureEx> flat = PictureOf(std::move(coverage), nullptr);
        TPictureEx turnedCoverage;
        RotateImage(*flat, turnedCoverage, Angle(), clWhite, target.width(), target.height());
        FAlphaCoverage = turnedCoverage.Graphic() ? turnedCoverage.Graphic()->Raster() : TDIB();
    }
}

QStringList TLOImage::UnreadablePictures() const {
    QStringList reasons;
    for (const TPictureEx* picture : {&FImageData->Picture(), FFramePicture.get()})
        if (const auto* kept = dynamic_cast<const TUndecodedGraphic*>(picture->Graphic());
            kept && kept->Damaged())
            reasons << (kept->Reason().isEmpty() ? InvalidBitmapMessage() : kept->Reason());
    return reasons;
}

std::unique_ptr<TGraphic> TLOImage::RenderedGraphic() const {
    const std::lock_guard lock(FRenderLock);
    Render();
    // A clone taken under the lock stays valid after the cache is cleared.
    return FRendered->Graphic() ? FRendered->Graphic()->Clone() : nullptr;
}

void TLOImage::Paint(TCanvas& canvas, const TRenderContext&) const {
    if (FImageData->IsEmpty()) return;
    const std::lock_guard lock(FRenderLock);
    // Without rotation or frame, the processed picture is drawn straight into PlainRect and the
    // cache is not used.
    if (Angle() == 0 && FFramePicture->Empty()) {
        const TPictureEx& processed = FImageData->ProcessedPicture();
        if (!processed.Empty()) processed.Draw(canvas, PlainRect(processed));
        return;
    }
    Render();
    if (!FDrawable.Empty()) {
        const TCopyMode old = canvas.CopyMode();
        // Source copy is set for the stretch and the previous mode restored afterwards.
        canvas.SetCopyMode(TCopyMode::cmSrcCopy);
        FDrawable.Draw(canvas, GetBounds());
        canvas.SetCopyMode(old);
    }
}

void TLOImage::DrawMask(TCanvas& mask, const TRenderContext&) const {
    if (FImageData->IsEmpty()) return;
    const std::lock_guard lock(FRenderLock);
    const TPictureEx& processed = FImageData->ProcessedPicture();
    if (processed.Empty()) return;
    // With nothing that can make pixels transparent, the mask is just a white PlainRect.
    if (Angle() == 0 && FFramePicture->Empty() && !FImageData->UsesTransparency() &&
        !processed.Graphic()->Raster().HasAlpha()) {
        mask.SetBrush({TBrushStyle::bsSolid, clWhite});
        mask.FillRect(PlainRect(processed));
        return;
    }
    Render();
    const TGraphic* rendered = FRendered->Graphic();
    const auto* bitmap = dynamic_cast<const TSafetyBitmap*>(rendered);
    if (!bitmap || bitmap->Empty()) return;
    // Opaque pixels white, transparent ones black; an alpha frame darkens the coverage.
    const TDIB clear = bitmap->Transparent() ? bitmap->GetMask() : TDIB();
    const int w = bitmap->Width(), h = bitmap->Height();
    // The alpha coverage is used only when its size matches the rendered bitmap; otherwise opaque
    // pixels are plain white.
    const bool framed = FAlphaCoverage.Width() == w && FAlphaCoverage.Height() == h;
    TDIB coverage(w, h, 24);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = coverage.ScanLine(y);
        const uint8_t* frame = framed ? FAlphaCoverage.ScanLine(y) : nullptr;
        for (int x = 0; x < w; ++x) {
            const bool opaque = clear.Empty() || clear.RawPixel(x, y) == 0;
            // Transparent pixels become 0; opaque ones take the coverage's bytes, or 255 without
            // one.
            for (int k = 0; k < 3; ++k) row[3 * x + k] = !opaque ? 0 : frame ? frame[3 * x + k] : 255;
        }
    }
    const TCopyMode old = mask.CopyMode();
    mask.SetCopyMode(TCopyMode::cmSrcCopy);
    coverage.Draw(mask, GetBounds());
    mask.SetCopyMode(old);
}

void TLOImage::AssignTo(TPersistent* dest) const {
    // The base part is copied first; a destination that is not a TLOImage gets only that.
    TLORectBase::AssignTo(dest);
    auto* d = dynamic_cast<TLOImage*>(dest);
    if (!d) return;
    d->SetImageData(*FImageData);
    d->SetAngle(Angle());
    d->SetImageSource(FImageSource);
    d->SetFramePicture(*FFramePicture);
    d->SetAlphaFrame(FAlphaFrame);
}

} // namespace vellum
