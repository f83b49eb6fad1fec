/*
 * Implements the decorated line. The pattern picture is repeated along the line into a strip with
 * one pixel per unit. The strip is mapped onto the four corners of the rotated band and cached as
 * a transparent bitmap, together with its offset from the frame rectangle. Rendered builds the
 * cache lazily under FRenderLock. Changing the pattern, an end point or the line width empties the
 * cache, so the next Paint rebuilds it. Copies take both locks and carry the cache along with the
 * pattern.
 */
#include "objects/LODecoLine.h"

#include "imaging/ImageData.h"
#include "imaging/PictureEx.h"
#include "imaging/QuadMap.h"
#include "imaging/SafetyBitmap.h"
#include "platform/Canvas.h"

#include <QImage>

#include <cmath>

namespace vellum {

namespace {

// Larger strips are not rendered: only a damaged or absurd line asks for them.
constexpr int64_t kMaxStripPixels = int64_t(1) << 24;
// Each side of the strip is limited on its own, as well as by the total pixel count.
constexpr int kMaxStripSide = 32767;

// The pattern's pixel at (x, y) over the clear colour, as 0xAARRGGBB.
QRgb OpaquePixel(const QImage& image, int x, int y) {
    // Partly transparent pixels are blended over 0xF0 with rounding, so the strip needs no alpha.
    // Red 255 at alpha 128 becomes (255*128 + 240*127 + 127)/255 = 248, and alpha 0 gives
    // 0xF0F0F0.
    const QRgb p = image.pixel(x, y);
    const int a = qAlpha(p);
    if (a == 255) return p;
    const auto over = [a](int c, int back) { return (c * a + back * (255 - a) + 127) / 255; };
    return qRgb(over(qRed(p), 0xF0), over(qGreen(p), 0xF0), over(qBlue(p), 0xF0));
}

} // namespace

const TClassInfo& TLODecoLine::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLODecoLine, TLOLine>("TLODecoLine", [](auto& b) {
        // Exposes the pattern as an owned object property through its wrapper.
        b.Owned(QStringLiteral("Image"), TPropKind::Object,
                [](const TLODecoLine& o) { return o.FImageProperty.get(); });
    });
    return info;
}

// FImageProperty wraps the pointer of FImage, and FRendered holds the cached bitmap.
TLODecoLine::TLODecoLine(TComponent* owner)
    : TLOLine(owner), FImage(std::make_unique<TPictureEx>()),
      FImageProperty(std::make_unique<TPictureProperty>(FImage.get())),
      FRendered(std::make_unique<TPictureEx>()) {
    // Any edit of the pattern drops the cache and repaints through ImageChanged.
    FImageListener = FImage->AddListener([this](TPictureEx&) { ImageChanged(); });
}

// Detaches the listener so that FImage never calls back into a destroyed line.
TLODecoLine::~TLODecoLine() { FImage->RemoveListener(FImageListener); }

void TLODecoLine::ClearRendered() {
    const std::lock_guard lock(FRenderLock);
    FRendered->SetGraphic(nullptr);
}

void TLODecoLine::ImageChanged() {
    ClearRendered();
    Changed();
    Invalidate();
}

void TLODecoLine::SetStartPoint(TPoint p) {
    // The early return keeps the cache when the point does not move.
    if (p == StartPoint()) return;
    ClearRendered();
    TLOLine::SetStartPoint(p);
}

void TLODecoLine::SetEndPoint(TPoint p) {
    if (p == EndPoint()) return;
    ClearRendered();
    TLOLine::SetEndPoint(p);
}

void TLODecoLine::SetLineWidth(int32_t width) {
    // Widths of zero or below become 1.
    width = std::max(width, 1);
    if (width == LineWidth()) return;
    ClearRendered();
    TLOLine::SetLineWidth(width);
}

void TLODecoLine::SetPattern(const TPictureEx& pattern, bool placed) {
    // The old size is read before Assign overwrites it.
    const int oldHeight = FImage->Height(), oldWidth = FImage->Width();
    FImage->Assign(pattern);
    if (!placed) {
        SetStartPoint({0, 0});
        // An unplaced line starts at the origin, six pattern widths long and one pattern high,
        // with pattern pixels converted to units by 254 / kPatternDpi.
        SetEndPoint({MulDiv(pattern.Width(), 254, kPatternDpi) * 6, 0});
        SetLineWidth(MulDiv(pattern.Height(), 254, kPatternDpi));
    } else if (pattern.Width() != oldWidth || pattern.Height() != oldHeight) {
        // A placed line keeps its ends and refits its width only when the pattern's size changed.
        SetLineWidth(MulDiv(pattern.Height(), 254, kPatternDpi));
    }
}

std::array<TPoint, 4> TLODecoLine::BandCorners() const {
    const TPoint s = Rotator().Transformed(StartPoint()), e = Rotator().Transformed(EndPoint());
    const double dx = double(e.X) - s.X, dy = double(e.Y) - s.Y;
    const double length = std::hypot(dx, dy);
    // Flat ends two units wider than the line on either side.
    const double half = (LineWidth() + 4) / 2.0;
    // A line of zero length gets a vertical offset, so the corners still span the band's height.
    const double nx = length > 0 ? dy / length * half : 0, ny = length > 0 ? -dx / length * half : -half;
    const auto at = [](TPoint p, double ox, double oy) {
        return TPoint{int32_t(Round(p.X + ox)), int32_t(Round(p.Y + oy))};
    };
    // The order s+n, s-n, e-n, e+n runs around the band, which DrawOutline closes into a loop.
    return {at(s, nx, ny), at(s, -nx, -ny), at(e, -nx, -ny), at(e, nx, ny)};
}

void TLODecoLine::Render() const {
    // The cache and offset are cleared first, so every early return leaves an empty picture, which
    // the next Rendered call retries. Callers hold FRenderLock.
    FRendered->SetGraphic(nullptr);
    FOffset = {};
    const TDIB pattern = FImage->Empty() ? TDIB() : FImage->Graphic()->Raster();
    if (pattern.Empty()) return;
    const QImage source = pattern.ToImage().convertToFormat(QImage::Format_ARGB32);
    const TPoint s = StartPoint(), e = EndPoint();
    // The strip is as long as the chord and as high as the line width, at one pixel per unit.
    const int64_t width = Round(std::hypot(double(e.X) - s.X, double(e.Y) - s.Y));
    const int64_t height = LineWidth();
    if (width < 1 || height < 1 || width > kMaxStripSide || height > kMaxStripSide ||
        width * height > kMaxStripPixels)
        return;
    // One pixel per unit: the pattern is rendered at 254 dpi whatever the device.
    const int w = int(width), h = int(height);
    // The number of repeats is how many copies of the pattern, scaled to the line width, fit along
    // the length, and at least 1. A 600×60 strip of a 100×50 pattern gives 600*50/(100*60) = 5.
    const int n = std::max<int64_t>(1, width * source.height() / (int64_t(source.width()) * height));
    QImage strip(w, h, QImage::Format_RGB32);
    for (int k = 1; k <= n; ++k) {
        // MulDiv splits the width so that the slices cover 0 to w with no gap; each column maps
        // onto the pattern's width, and each row onto its height.
        const int x0 = MulDiv(w, k - 1, n), x1 = MulDiv(w, k, n);
        for (int x = x0; x < x1; ++x) {
            const int sx = int(int64_t(x - x0) * source.width() / (x1 - x0));
            for (int y = 0; y < h; ++y)
                strip.setPixel(x, y, OpaquePixel(source, sx, int(int64_t(y) * source.height() / h)));
        }
    }
    TDIB target;
    // The strip is warped onto the band's corners over kClearColor, which then becomes the
    // bitmap's transparent colour; box is the area covered.
    const TRect box = MapRectToQuad(target, TDIB::FromImage(strip), {0, 0, w, h}, BandCorners(), kClearColor);
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(target));
    bitmap->SetTransparentColor(kClearColor);
    bitmap->SetTransparent(true);
    FRendered->SetGraphic(std::move(bitmap));
    const TRect r = GetFrameRect();
    // Stored as a distance per edge, so Paint adds it back to the current frame rectangle.
    FOffset = {box.Left - r.Left, box.Top - r.Top, box.Right - r.Right, box.Bottom - r.Bottom};
}

const TPictureEx& TLODecoLine::Rendered() const {
    // Paint and RenderedOffset already hold this lock when they call here, so it is taken twice on
    // one thread and must be re-entrant.
    const std::lock_guard lock(FRenderLock);
    if (FRendered->Empty()) Render();
    return *FRendered;
}

TRect TLODecoLine::RenderedOffset() const {
    const std::lock_guard lock(FRenderLock);
    // Called only so that the cache, and with it FOffset, is built.
    Rendered();
    return FOffset;
}

void TLODecoLine::Paint(TCanvas& canvas, const TRenderContext&) const {
    const std::lock_guard lock(FRenderLock);
    const TPictureEx& rendered = Rendered();
    // The picture stays empty when there is no pattern or the strip size was refused.
    if (rendered.Empty()) return;
    const TRect r = GetFrameRect();
    rendered.Draw(canvas, {r.Left + FOffset.Left, r.Top + FOffset.Top, r.Right + FOffset.Right,
                           r.Bottom + FOffset.Bottom});
}

void TLODecoLine::DrawOutline(TCanvas& canvas) {
    const std::array<TPoint, 4> c = BandCorners();
    canvas.Polyline({c[0], c[1], c[2], c[3], c[0]});
}

void TLODecoLine::AssignTo(TPersistent* dest) const {
    TLOLine::AssignTo(dest);
    auto* d = dynamic_cast<TLODecoLine*>(dest);
    if (!d) return;
    d->FImage->Assign(*FImage);
    // scoped_lock takes both mutexes together, so two copies running in opposite directions cannot
    // deadlock.
    const std::scoped_lock locks(FRenderLock, d->FRenderLock);
    d->FRendered->Assign(*FRendered);
    d->FOffset = FOffset;
}

const TClassInfo& TLODecoLineV3::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLODecoLineV3, TLODecoLine>("TLODecoLineV3", [](auto& b) {
        b.Integer(QStringLiteral("SelectNo"), &TLODecoLineV3::SelectNo, &TLODecoLineV3::SetSelectNo)
            .Stored(true);
    });
    return info;
}

void TLODecoLineV3::AssignTo(TPersistent* dest) const {
    TLODecoLine::AssignTo(dest);
    // Copies SelectNo after everything that TLODecoLine copies.
    if (auto* d = dynamic_cast<TLODecoLineV3*>(dest)) d->SetSelectNo(FSelectNo);
}

} // namespace vellum
