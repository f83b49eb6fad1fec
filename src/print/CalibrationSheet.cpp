/*
 * Draws and prints the calibration sheet. DrawCalibrationSheet lays the grid over the whole paper
 * in 0.1 mm logical units, then draws crosses at every face's corners. PrintCalibrationSheet sets
 * up one page on the target, maps the canvas through the device's physical offset and the user's
 * offset, draws, and ends the page. If anything throws before the page ends, the job is aborted.
 */
#include "print/CalibrationSheet.h"

#include "core/DrawSiteInterface.h"
#include "core/RenderContext.h"
#include "paper/FaceInfo.h"
#include "paper/PaperInfo.h"
#include "platform/Canvas.h"
#include "print/PrintPage.h"
#include "print/PrintTarget.h"

#include <QScopeGuard>

namespace vellum {

namespace {

// Logical units are 0.1 mm, so one millimetre is 10 units.
constexpr int32_t kMillimetre = 10;
constexpr TColor kFineGrid = 0xC0C0C0;
constexpr TColor kCoarseGrid = 0x808080;

void Line(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

} // namespace

void DrawCalibrationSheet(TCanvas& canvas, const TPaperInfo& paper) {
    const int32_t width = paper.Width(), height = paper.Height();
    TBrush clear;
    clear.Style = TBrushStyle::bsClear;
    canvas.SetBrush(clear);
    TPen pen;
    pen.Width = 1;
    // Fine lines first, so the centimetre lines lie on top.
    for (const bool coarse : {false, true}) {
        pen.Color = coarse ? kCoarseGrid : kFineGrid;
        pen.Width = coarse ? 2 : 1;
        canvas.SetPen(pen);
        // n counts millimetres; every tenth line (n % 10 == 0) is drawn only in the coarse pass
        // and the others only in the fine pass, so each line is drawn once. With width 910 the
        // coarse lines fall at 0, 100, …, 900.
        for (int32_t x = 0, n = 0; x <= width; x += kMillimetre, ++n)
            if ((n % 10 == 0) == coarse) Line(canvas, x, 0, x, height);
        for (int32_t y = 0, n = 0; y <= height; y += kMillimetre, ++n)
            if ((n % 10 == 0) == coarse) Line(canvas, 0, y, width, y);
    }
    pen.Color = clBlack;
    pen.Width = 2;
    canvas.SetPen(pen);
    for (int i = 0; i < paper.FaceCount(); ++i) {
        TFaceInfo face;
        paper.GetFaceInfo(i, face);
        const TRect& r = face.FaceRect;
        for (const TPoint corner :
             {r.TopLeft(), TPoint{r.Right, r.Top}, TPoint{r.Left, r.Bottom}, r.BottomRight()}) {
            // Each arm of the cross spans 2 × kCalibrationCrossArm = 100 units (10 mm), centred on
            // the corner.
            Line(canvas, corner.X - kCalibrationCrossArm, corner.Y, corner.X + kCalibrationCrossArm,
                 corner.Y);
            Line(canvas, corner.X, corner.Y - kCalibrationCrossArm, corner.X,
                 corner.Y + kCalibrationCrossArm);
        }
    }
}

void PrintCalibrationSheet(TPrintTarget& target, const TPaperInfo& paper, TPoint offset,
                           const QString& title) {
    target.SetPaper(paper.PortraitWidth(), paper.PortraitHeight(), paper.Landscape());
    target.Begin(title);
    bool complete = false;
    // Aborts the job when any step before End throws, so a broken page is never left open on the
    // target.
    const auto drop = qScopeGuard([&] {
        if (!complete) target.Abort();
    });
    TCanvas& canvas = target.Canvas();
    const int dpi = canvas.DpiY();
    const int saved = canvas.SaveDC();
    TCoordMapping mapping;
    mapping.ViewportOrg = DeviceOffset(canvas.PhysicalOffset(), offset, dpi);
    canvas.SetMapping(mapping);
    // 254 tenths of a millimetre make an inch, which ties the 0.1 mm logical units to the device's
    // dpi.
    ApplyScaleRatio(canvas, {dpi, 100, 254});
    DrawCalibrationSheet(canvas, paper);
    // Restores the canvas state saved above before the page is ended.
    canvas.RestoreDC(saved);
    target.End();
    // Set only after End returns, so the guard does nothing on success.
    complete = true;
}

} // namespace vellum
