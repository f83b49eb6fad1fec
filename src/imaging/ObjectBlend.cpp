/*
 * Blends a drawing object into a canvas. PaintBlended turns the logical area into device pixels,
 * and Render draws the object's mask and image into bitmaps of that size, using the canvas mapping
 * shifted so the area's corner is pixel (0, 0); the mask's gray level becomes an 8-bit coverage
 * map. A raster target in one of four pixel formats is blended in place by BlendAlphaMapWithRatio.
 * Any other canvas goes through PaintAsImage, which builds one ARGB picture whose alpha is
 * RatioAlphaTable looked up by coverage, then stretches that picture over the device rectangle.
 * PictureMappingFor caps that picture at kImageDpi on devices without bits by scaling the mapping
 * by Num / Den.
 */
#include "imaging/ObjectBlend.h"

#include "base/Numerics.h"
#include "core/DrawObject.h"
#include "imaging/BlendAlphaMapWithRatio.h"
#include "imaging/Blender.h"
#include "imaging/DIB.h"
#include "platform/PainterCanvas.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vellum {
namespace {

// The destination's mapping with device (0, 0) moved to the area's corner.
TCoordMapping Shifted(const TCoordMapping& mapping, TPoint corner) {
    TCoordMapping m = mapping;
    // Subtracting the corner moves every device point by the same amount: with corner (120, 40),
    // device (120, 40) lands on bitmap pixel (0, 0).
    m.ViewportOrg = {m.ViewportOrg.X - corner.X, m.ViewportOrg.Y - corner.Y};
    return m;
}

// Pictures for devices without bits (printers, PDF) are made at no more than this resolution.
constexpr int kImageDpi = 300;

// The object's coverage and image over a w x h device area whose corner the mapping puts at (0, 0).
void Render(const TDrawObject& object, const TCoordMapping& mapping, int w, int h,
            const TRenderContext& context, QImage& picture, TDIB& mask) {
    // Coverage starts black, so any pixel the mask leaves untouched reads as gray 0, which means
    // no coverage; the picture below starts white.
    QImage coverage(w, h, QImage::Format_RGB32);
    coverage.fill(Qt::black);
    {
        TPainterCanvas canvas(coverage);
        canvas.SetMapping(mapping);
        object.DrawMask(canvas, context);
    }
    picture = QImage(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        TPainterCanvas canvas(picture);
        canvas.SetMapping(mapping);
        object.CreateImage(canvas, context);
    }
    mask = TDIB(w, h, 8);
    // The gray level of each mask pixel becomes the coverage byte, so black gives 0 and white
    // gives 255.
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        uint8_t* row = mask.ScanLine(y);
        for (int x = 0; x < w; ++x) row[x] = uint8_t(qGray(src[x]));
    }
}

// A device without bits takes the blend as one picture whose alpha is the
// coverage at the ratio, so what lies below shows through as on a bitmap.
bool PaintAsImage(const TDrawObject& object, TCanvas& destination, const TRect& device, int ratio,
                  const TRenderContext& context) {
    const TPictureMapping where = PictureMappingFor(destination);
    const TRect scaled = where.Scaled(device);
    // Clamping to 1 keeps an area that shrinks below a pixel after scaling from making an image of
    // zero size.
    const int w = std::max(1, scaled.Width()), h = std::max(1, scaled.Height());
    QImage picture;
    TDIB mask;
    Render(object, where.At(scaled), w, h, context, picture, mask);
    const std::array<uint8_t, 256> alpha = RatioAlphaTable(ratio);
    QImage blended(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const uint8_t* cover = mask.ScanLine(y);
        auto* dst = reinterpret_cast<QRgb*>(blended.scanLine(y));
        // The picture's RGB is kept and its alpha is replaced by the table entry for that pixel's
        // coverage.
        for (int x = 0; x < w; ++x) dst[x] = (src[x] & 0x00FFFFFFu) | (uint32_t(alpha[cover[x]]) << 24);
    }
    const TCopyMode old = destination.CopyMode();
    // The copy mode is switched for the stretch and put back afterwards, so the caller's mode is
    // unchanged.
    destination.SetCopyMode(TCopyMode::cmSrcCopy);
    destination.StretchDrawDevice(device, blended, {0, 0, w, h});
    destination.SetCopyMode(old);
    return true;
}

bool PaintBlended(const TDrawObject& object, TCanvas& destination, const TRect& area, int ratio,
                  const TRenderContext& context) {
    // The mapping can flip an axis, so the rectangle is normalized before the emptiness test; an
    // empty area draws nothing and still counts as success.
    const TRect device = NormalizeRect(destination.LPtoDP(area));
    if (device.IsEmpty()) return true;
    QImage* target = destination.Bits();
    // Bits the blender cannot take (a band of 3-byte RGB pixels) take the picture as any other device.
    const bool blendable =
        target && (target->format() == QImage::Format_RGB32 || target->format() == QImage::Format_ARGB32 ||
                   target->format() == QImage::Format_ARGB32_Premultiplied ||
                   target->format() == QImage::Format_BGR888);
    if (!blendable) return PaintAsImage(object, destination, device, ratio, context);
    const int w = device.Width(), h = device.Height();
    QImage picture;
    TDIB mask;
    // On a raster target the bitmaps are made at device resolution without scaling.
    Render(object, Shifted(destination.Mapping(), device.TopLeft()), w, h, context, picture, mask);
    return BlendAlphaMapWithRatio(*target, TDIB::FromImage(picture), mask, device, ratio);
}

} // namespace

TPictureMapping PictureMappingFor(const TCanvas& canvas) {
    TPictureMapping out;
    out.Mapping = canvas.Mapping();
    const int dpi = std::max(canvas.DpiX(), canvas.DpiY());
    TCoordMapping& m = out.Mapping;
    // Num and Den stay 1 for canvases with bits, for devices at or below kImageDpi, and for
    // mapping modes other than text and anisotropic.
    if (canvas.Bits() || dpi <= kImageDpi ||
        (m.Mode != TMapMode::mmText && m.Mode != TMapMode::mmAnisotropic))
        return out;
    // On a 600 dpi printer this gives Num 300 and Den 600, so pictures are made at half the device
    // resolution.
    out.Num = kImageDpi;
    out.Den = dpi;
    // Text mode becomes anisotropic with 1:1 extents, so the extent scaling below can act on it.
    if (m.Mode == TMapMode::mmText) {
        m.WindowExt = {1, 1};
        m.ViewportExt = {1, 1};
        m.Mode = TMapMode::mmAnisotropic;
    }
    // Multiplying the viewport extent by Num and the window extent by Den scales logical-to-device
    // by Num / Den; the origin is scaled directly, so at 300/600 an origin of 1200 becomes 600.
    m.ViewportExt = {m.ViewportExt.X * out.Num, m.ViewportExt.Y * out.Num};
    m.WindowExt = {m.WindowExt.X * out.Den, m.WindowExt.Y * out.Den};
    m.ViewportOrg = {MulDiv(m.ViewportOrg.X, out.Num, out.Den), MulDiv(m.ViewportOrg.Y, out.Num, out.Den)};
    return out;
}

TRect TPictureMapping::Scaled(const TRect& device) const {
    // Each edge is scaled by Num / Den, so at 300/600 the rectangle (0, 0, 1200, 600) becomes (0,
    // 0, 600, 300).
    return {MulDiv(device.Left, Num, Den), MulDiv(device.Top, Num, Den), MulDiv(device.Right, Num, Den),
            MulDiv(device.Bottom, Num, Den)};
}

TCoordMapping TPictureMapping::At(const TRect& scaledDevice) const {
    return Shifted(Mapping, scaledDevice.TopLeft());
}

void InstallObjectBlendPainter() { SetBlendPainter(&PaintBlended); }

} // namespace vellum
