/*
 * Renders one planned sheet into a white bitmap at a given dpi for the preview, using the print
 * site's plan and LoadFace. Each face with objects is drawn clipped to its shape, and an
 * unreadable face is hatched. Cut lines go over all faces. Anything outside the printable
 * rectangle is then greyed.
 */
#include "print/PrintPreviewSite.h"

#include "base/Exceptions.h"
#include "document/LabelData.h"
#include "paper/FaceInfo.h"
#include "paper/PaperInfo.h"
#include "platform/PainterCanvas.h"
#include "print/PrintPage.h"
#include "render/CardRenderer.h"

#include <QScopeGuard>

#include <algorithm>
#include <new>

namespace vellum {

const TClassInfo& TPrintPreviewSite::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TPrintPreviewSite, TPrintSite>("TPrintPreviewSite", [](auto&) {});
    return info;
}

QImage TPrintPreviewSite::RenderSheet(int sheet, int dpi, const TRect& printable) {
    const TPaperInfo& paper = Paper();
    const TScaleRatio ratio{std::max(1, dpi), 100, UnitDPI};
    const TPoint size = ratio.ToDevice(TPoint{paper.Width(), paper.Height()});
    // Each side is at least one pixel. A bitmap too large to allocate comes back null and raises
    // bad_alloc.
    QImage image(std::max(1, size.X), std::max(1, size.Y), QImage::Format_RGB32);
    if (image.isNull()) throw std::bad_alloc();
    image.fill(Qt::white);
    TPainterCanvas canvas(image);
    canvas.SetResolution(ratio.Dpi);
    // A preview is looked at on the screen.
    canvas.SetAntialias(true);
    const TPoint offset = DeviceOffset({0, 0}, Job().Offset, ratio.Dpi);
    TRenderContext context = TRenderContext::Print(TRenderTarget::rtBitmap, ratio);
    context.Preview = true;
    context.Date = Document().LastPrint();
    TFaceInfo face;
    // Designs cached by an earlier run are dropped so the preview reads the document again. The
    // guard clears the site's objects and that cache however the function leaves, exception
    // included.
    ForgetDesigns();
    const auto forget = qScopeGuard([this] {
        ClearObjects();
        ForgetDesigns();
    });
    for (int j = 0; j < paper.FaceCount(); ++j) {
        bool unreadable = false;
        try {
            LoadFace(sheet, j);
        } catch (const EReadError&) {
            // Shown as such; printing it fails and says why.
            unreadable = true;
        }
        const TDOList objects = PaintedObjects();
        // A face with no planned print and nothing drawn is skipped. LoadFace clears the site
        // before it raises, so an unreadable face has no objects and is drawn as hatching over its
        // outer rectangle.
        if (objects.Empty() && !unreadable) continue;
        paper.GetFaceInfo(j, face);
        const int saved = canvas.SaveDC();
        TCoordMapping mapping;
        mapping.ViewportOrg = offset;
        canvas.SetMapping(mapping);
        ApplyScaleRatio(canvas, ratio);
        canvas.SetClipRegion(face.Region(&canvas, true).ToQRegion());
        if (unreadable) {
            canvas.SetBrush({TBrushStyle::bsDiagCross, 0x3030C0});
            canvas.FillRect(face.OuterRect());
        } else {
            DrawCard(canvas, objects, face, context);
        }
        canvas.RestoreDC(saved);
    }
    ClearObjects();
    const int saved = canvas.SaveDC();
    TCoordMapping mapping;
    mapping.ViewportOrg = offset;
    canvas.SetMapping(mapping);
    ApplyScaleRatio(canvas, ratio);
    DrawCutLines(canvas);
    canvas.RestoreDC(saved);
    // An empty printable rectangle greys nothing.
    if (!printable.IsEmpty()) {
        const TRect inside = ratio.ToDevice(printable);
        QRegion outside(0, 0, image.width(), image.height());
        outside -= QRegion(inside.Left, inside.Top, inside.Width(), inside.Height());
        canvas.SetClipRegion(outside);
        canvas.SetBrush({TBrushStyle::bsSolid, 0xC0C0C0});
        canvas.FillRect({0, 0, image.width(), image.height()});
    }
    return image;
}

} // namespace vellum
