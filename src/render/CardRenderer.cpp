/*
 * Draws a card's objects onto a canvas and turns cards into bitmaps and fitted images. DrawCard is
 * the core: it saves the canvas state, applies the context's ratio, draws the objects in
 * PaintOrder and then, unless outside is clNone, paints over what lies outside the face's shape.
 * RenderObjectsToBitmap sizes a white bitmap from CardSizeOf at the ratio it sets and draws into
 * it with DrawCard. RenderObjectsToImage picks the scale from the target width, renders through
 * RenderObjectsToBitmap and resamples the result to fit the target.
 */
#include "render/CardRenderer.h"

#include "core/DOList.h"
#include "core/DrawObject.h"
#include "core/PaintOrder.h"
#include "imaging/DIB.h"
#include "paper/FaceInfo.h"
#include "platform/PainterCanvas.h"
#include "platform/ScreenDPI.h"

#include <QScopeGuard>

#include <algorithm>
#include <new>

namespace vellum {

namespace {

// The face region and the card rectangle are both in device pixels, so the fill runs under a
// default mapping inside a saved state. The card rectangle comes in relative to the card, and the
// device point of logical (0, 0) places it on the canvas.
void FillOutsideFace(TCanvas& canvas, const TFaceInfo& local, const TRect& card, TColor brush) {
    const QRegion inside = local.Region(&canvas, true).ToQRegion();
    const TPoint origin = canvas.LPtoDP(TPoint{0, 0});
    const TRect device = OffsetRect(card, origin.X, origin.Y);
    const QRegion outside =
        QRegion(device.Left, device.Top, device.Width(), device.Height()).subtracted(inside);
    // A face that covers the whole card leaves nothing to fill.
    if (outside.isEmpty()) return;
    const int saved = canvas.SaveDC();
    const auto restore = qScopeGuard([&] { canvas.RestoreDC(saved); });
    canvas.SetMapping(TCoordMapping{});
    canvas.SetClipRegion(outside);
    canvas.SetBrush({TBrushStyle::bsSolid, brush});
    canvas.FillRect(device);
}

} // namespace

TPoint CardSizeOf(const TFaceInfo& face) {
    const TRect outer = NormalizeRect(face.OuterRect());
    return {outer.Width(), outer.Height()};
}

// Only FaceRect moves: an outer rectangle at (20, 30) and a face at (25, 35) give a face at (5,
// 5).
TFaceInfo FaceAtOrigin(const TFaceInfo& face) {
    TFaceInfo local = face;
    const TRect outer = NormalizeRect(face.OuterRect());
    local.FaceRect = OffsetRect(NormalizeRect(face.FaceRect), -outer.Left, -outer.Top);
    return local;
}

void DrawCard(TCanvas& canvas, const TDOList& objects, const TFaceInfo& face, const TRenderContext& context,
              TColor outside, const std::function<bool()>& next) {
    const int saved = canvas.SaveDC();
    const auto restore = qScopeGuard([&] { canvas.RestoreDC(saved); });
    ApplyScaleRatio(canvas, context.Ratio);
    for (const TDrawObject* object : PaintOrder(objects)) {
        object->DrawTo(canvas, context);
        // A false from next also returns before the outside fill, so a stopped card is left
        // unfilled; the scope guard still restores the canvas.
        if (next && !next()) return;
    }
    if (outside == clNone) return;
    const TFaceInfo local = FaceAtOrigin(face);
    const TPoint size = CardSizeOf(local);
    FillOutsideFace(canvas, local, context.Ratio.ToDevice(TRect{0, 0, size.X, size.Y}), outside);
}

void RenderObjectsToBitmap(const TFaceInfo& face, const TDOList& list, QImage& bitmap, int scale,
                           TColor brush) {
    RenderObjectsToBitmap(face, list, bitmap, scale, 254, brush);
}

void RenderObjectsToBitmap(const TFaceInfo& face, const TDOList& list, QImage& bitmap, int scale,
                           int unitsPerInch, TColor brush, TRenderContext context) {
    // Whatever ratio the caller's context held is replaced, and a scale or unit count below 1
    // becomes 1.
    context.Ratio = {ScreenDPI(), std::max(1, scale), std::max(1, unitsPerInch)};
    const TPoint size = CardSizeOf(face);
    const TRect device = context.Ratio.ToDevice(TRect{0, 0, size.X, size.Y});
    // An empty card still gets a 1 x 1 bitmap; a null image means the pixels could not be
    // allocated.
    bitmap = QImage(std::max(1, device.Width()), std::max(1, device.Height()), QImage::Format_BGR888);
    if (bitmap.isNull()) throw std::bad_alloc();
    bitmap.fill(Qt::white);
    // Inches to metres: 96 dpi / 0.0254 is about 3779.5, stored as 3780 dots per metre.
    const int dotsPerMeter = int(Round(context.Ratio.Dpi / 0.0254));
    bitmap.setDotsPerMeterX(dotsPerMeter);
    bitmap.setDotsPerMeterY(dotsPerMeter);
    TPainterCanvas canvas(bitmap);
    // The bitmap counts the pixels the card was sized in.
    canvas.SetResolution(context.Ratio.Dpi);
    canvas.SetAntialias(context.Antialias);
    DrawCard(canvas, list, face, context, brush);
}

QImage RenderObjectsToImage(const TFaceInfo& face, const TDOList& list, int targetWidth, int targetHeight,
                            TColor brush) {
    int scale = 100;
    if (targetWidth != -1) {
        // 64-bit: a face from a file may be as wide as int32 allows.
        const int64_t faceWidth = NormalizeRect(face.OuterRect()).Width();
        const int64_t pixels = faceWidth * ScreenDPI();
        // Rounded division of targetWidth * 25400 by the face's pixel width. For a face 910 units
        // wide at 96 dpi and a target of 200, this gives (10160000 + 87360) / 174720 = 58.
        if (pixels > 0)
            scale = int(
                std::clamp<int64_t>((int64_t(targetWidth) * 100 * 254 * 2 + pixels) / (2 * pixels), 1, 100));
    }
    TRenderContext context = TRenderContext::Bitmap({});
    context.Preview = true;
    QImage bitmap;
    RenderObjectsToBitmap(face, list, bitmap, scale, 254, brush, context);
    if (targetWidth <= 0 || targetHeight <= 0) return bitmap;
    // The largest size of the bitmap's aspect that fits the target.
    int width = targetWidth;
    // Fitting a 500 x 300 bitmap into 200 x 100: the height from the width is 120, which is too
    // tall, so the height becomes 100 and the width about 167.
    int height = MulDiv(bitmap.height(), targetWidth, bitmap.width());
    if (height > targetHeight) {
        height = targetHeight;
        width = MulDiv(bitmap.width(), targetHeight, bitmap.height());
    }
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == bitmap.width() && height == bitmap.height()) return bitmap;
    const TDIB source = TDIB::FromImage(bitmap);
    const TDIB fitted =
        source.Resample({0, 0, source.Width(), source.Height()}, QSize(width, height), {0, 0, width, height});
    return fitted.ToImage().copy();
}

} // namespace vellum
