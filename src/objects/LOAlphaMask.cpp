/*
 * A mask object that paints its fill colour through a grey picture. Coverage turns the picture
 * into grey levels with a ShadeSize margin and blurs them. DrawMask caches that coverage as
 * 24-bit, turned and sized to the frame when the angle is not zero, and draws it over the bounds.
 * Paint fills the bounds with the colour, and DrawContent always goes through the blend path.
 * Changes to the picture, fill, shade size or angle go through PartChanged, which drops the cache;
 * a resize drops it only when the size changes. FCacheLock guards the cache, which both the const
 * DrawMask and ClearCache touch.
 */
#include "objects/LOAlphaMask.h"

#include "core/DrawSiteInterface.h"
#include "imaging/QuadMap.h"
#include "imaging/Resample.h"
#include "imaging/SafetyBitmap.h"
#include "objects/LOImage.h"
#include "objects/Stroke.h"

#include <QColor>

#include <algorithm>

namespace vellum {

namespace {

// A soft edge wider than this adds nothing visible and only costs memory.
constexpr int32_t kMaxShadeSize = 1000;
// The turned coverage is made at most this many pixels a side.
constexpr int kMaxTurnedSide = 4000;

// Copies each grey byte into the three colour bytes of a 24-bit pixel.
TDIB GreyToTrueColor(const TDIB& grey) {
    TDIB out(grey.Width(), grey.Height(), 24);
    for (int y = 0; y < grey.Height(); ++y) {
        const uint8_t* src = grey.ScanLine(y);
        uint8_t* dst = out.ScanLine(y);
        for (int x = 0; x < grey.Width(); ++x) dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = src[x];
    }
    return out;
}

} // namespace

const TClassInfo& TLOAlphaMask::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOAlphaMask, TLORectBase>("TLOAlphaMask", [](auto& b) {
        // Angle and ShadeSize are stored only when they are not 0.
        b.Integer(QStringLiteral("Angle"), &TLOAlphaMask::Angle, &TLOAlphaMask::SetAngle).Default(int64_t(0));
        b.Owned(QStringLiteral("FillColor"), TPropKind::Object,
                [](const TLOAlphaMask& o) { return o.FFillColor.get(); });
        b.Owned(QStringLiteral("Picture"), TPropKind::Object,
                [](const TLOAlphaMask& o) { return o.FPictureProperty.get(); });
        b.Integer(QStringLiteral("ShadeSize"), &TLOAlphaMask::ShadeSize, &TLOAlphaMask::SetShadeSize)
            .Default(int64_t(0));
    });
    return info;
}

const TClassInfo& TLOChildShade::StaticClass() {
    // Adds no properties to TLOAlphaMask.
    static const TClassInfo info =
        TClassInfo::Make<TLOChildShade, TLOAlphaMask>("TLOChildShade", [](auto&) {});
    return info;
}

// FPicture is built before FPictureProperty, which takes its pointer.
TLOAlphaMask::TLOAlphaMask(TComponent* owner)
    : TLORectBase(owner), FPicture(std::make_unique<TPictureEx>()),
      FPictureProperty(std::make_unique<TPictureProperty>(FPicture.get())),
      FFillColor(std::make_unique<TColorSpec>()) {
    // The listener id is kept so the destructor can remove it.
    FPictureListener = FPicture->AddListener([this](TPictureEx&) { PartChanged(); });
    FFillColor->OnChange = [this] { PartChanged(); };
}

TLOAlphaMask::~TLOAlphaMask() { FPicture->RemoveListener(FPictureListener); }

// The cache is cleared first, so the repaint that Invalidate asks for rebuilds it.
void TLOAlphaMask::PartChanged() {
    ClearCache();
    Changed();
    Invalidate();
}

void TLOAlphaMask::ClearCache() {
    const std::lock_guard lock(FCacheLock);
    FCache = TDIB();
}

void TLOAlphaMask::SetShadeSize(int32_t v) {
    // Example: -5 becomes 0 (a sharp edge) and 1500 becomes 1000.
    v = std::clamp(v, 0, kMaxShadeSize);
    if (v == FShadeSize) return;
    FShadeSize = v;
    PartChanged();
}

void TLOAlphaMask::SetAngle(int degrees) {
    if (degrees == Angle()) return;
    FRotator.SetAngle(degrees);
    PartChanged();
    // The turned outline's bounds change with the angle.
    UpdateControlBounds();
}

void TLOAlphaMask::SetRect(const TRect& r) {
    const TRect& f = FrameRect();
    // Compared before the base updates the frame. A pure move keeps the cache, because the cached
    // raster is stretched to GetBounds at draw time.
    if (r.Width() != f.Width() || r.Height() != f.Height()) ClearCache();
    TLORectBase::SetRect(r);
    // The centre is taken after the base has moved the frame.
    FRotator.SetCentre(
        {(FrameRect().Left + FrameRect().Right) / 2, (FrameRect().Top + FrameRect().Bottom) / 2});
    UpdateControlBounds();
}

TRect TLOAlphaMask::GetBounds() const {
    if (Angle() == 0) return FrameRect();
    TStroke outline;
    outline.SetRect(FrameRect());
    // The frame turned about its centre; its bounds enclose all four turned corners.
    outline.Transform(FRotator);
    return outline.GetBounds();
}

bool TLOAlphaMask::HitTest(TPoint p) const {
    if (Angle() == 0) return TLORectBase::HitTest(p);
    // The point turned back lies in the upright frame.
    TRotator back(-Angle(), FRotator.Centre());
    const TPoint q = back.Transformed(p);
    const TRect& r = FrameRect();
    return q.X >= r.Left && q.X < r.Right && q.Y >= r.Top && q.Y < r.Bottom;
}

void TLOAlphaMask::Resize(int32_t width, int32_t height) {
    // A turned mask is scaled to fit the bounds; an upright one grows from its current top-left
    // corner.
    SetRect(Angle() != 0 ? ScaledToBounds(width, height)
                         : ClampedRect(Left(), Top(), int64_t(Left()) + width, int64_t(Top()) + height));
}

void TLOAlphaMask::DrawOutline(TCanvas& canvas) {
    TStroke outline;
    outline.SetRect(FrameRect());
    outline.Transform(FRotator);
    outline.Draw(canvas);
}

void TLOAlphaMask::FitToPicture() {
    int w = 300, h = 200;
    if (!FPicture->Empty()) {
        // Example: a 180-pixel side becomes 254 units; no side is below 30.
        w = std::max(30, MulDiv(FPicture->Width(), 254, 180));
        h = std::max(30, MulDiv(FPicture->Height(), 254, 180));
        if (Parent()) {
            // Fits inside a square of the current larger side, but only once the mask has a
            // parent.
            const int side = std::max(Width(), Height());
            const QSize fitted = TLOImage::FitInside(w, h, side, side);
            if (!fitted.isEmpty()) {
                w = fitted.width();
                h = fitted.height();
            }
        }
    }
    SetRect(ClampedRect(Left(), Top(), int64_t(Left()) + w, int64_t(Top()) + h));
}

bool TLOAlphaMask::NeedsBlend() const {
    // Only masks with the blend capability blend, and then only when there is a picture, a ratio
    // below or above 100, or a shade.
    return Capability<IDOBlend>() && (!FPicture->Empty() || BlendRatio() != 100 || BlendShade());
}

TDIB TLOAlphaMask::Coverage() const {
    if (FPicture->Empty()) return {};
    const TDIB raster = FPicture->Graphic()->Raster();
    const int s = FShadeSize;
    // A margin of s on each side gives the blur room. Example: 100x50 with s=10 makes a 120x70
    // coverage.
    const int w = raster.Width() + 2 * s, h = raster.Height() + 2 * s;
    if (raster.Empty() || w <= 0 || h <= 0) return {};
    TDIB work(w, h, 8);
    for (int y = 0; y < raster.Height(); ++y) {
        uint8_t* row = work.ScanLine(y + s);
        for (int x = 0; x < raster.Width(); ++x) {
            const TColor c = raster.Pixel(x, y);
            // The low byte is passed as red, the next as green and the third as blue.
            row[x + s] = uint8_t(qGray(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        }
    }
    if (s != 0) GaussianBlur(work, {0, 0, w, h}, s, s);
    return work;
}

void TLOAlphaMask::DrawMask(TCanvas& mask, const TRenderContext&) const {
    if (FPicture->Empty()) return;
    // The lock is held through building and drawing, so ClearCache cannot empty the cache while it
    // is in use.
    const std::lock_guard lock(FCacheLock);
    if (FCache.Empty()) {
        TDIB grey = GreyToTrueColor(Coverage());
        if (grey.Empty()) return;
        if (Angle() == 0) {
            FCache = std::move(grey);
        } else {
            // The turned coverage takes the frame's size, from 1 to 4000 pixels a side. The
            // corners outside the turned picture are black, so they show no colour.
            const int tw = std::clamp(Width(), 1, kMaxTurnedSide);
            const int th = std::clamp(Height(), 1, kMaxTurnedSide);
            auto bitmap = std::make_unique<TSafetyBitmap>();
            bitmap->SetDIB(std::move(grey));
            TPictureEx upright;
            upright.SetGraphic(std::move(bitmap));
            TPictureEx turned;
            RotateImage(upright, turned, Angle(), clBlack, tw, th);
            // A failed turn leaves the cache empty, so the next draw tries again.
            if (turned.Empty()) return;
            FCache = turned.Graphic()->Raster().To24Bit();
        }
    }
    const TCopyMode old = mask.CopyMode();
    // A plain copy, so the mask pixels replace what is under them; the old mode is restored
    // afterwards.
    mask.SetCopyMode(TCopyMode::cmSrcCopy);
    // Stretched over the turned bounds, matching where Paint fills the colour.
    FCache.Draw(mask, GetBounds());
    mask.SetCopyMode(old);
}

void TLOAlphaMask::Paint(TCanvas& canvas, const TRenderContext&) const {
    // The colour fills the whole bounds; the mask limits where it shows.
    FFillColor->Paint(canvas, GetBounds());
}

void TLOAlphaMask::CreateImage(TCanvas& image, const TRenderContext& context) const { Paint(image, context); }

void TLOAlphaMask::DrawContent(TCanvas& canvas, const TRenderContext& context) const {
    // Painted directly the colour would fill the whole frame.
    if (FPicture->Empty()) return;
    PaintBlended(canvas, context);
}

void TLOAlphaMask::AssignTo(TPersistent* dest) const {
    TLORectBase::AssignTo(dest);
    auto* d = dynamic_cast<TLOAlphaMask*>(dest);
    if (!d) return;
    // Each setter on the destination calls its own change handling.
    d->SetPicture(*FPicture);
    d->SetFillColor(*FFillColor);
    d->SetAngle(Angle());
    d->SetShadeSize(FShadeSize);
}

} // namespace vellum
