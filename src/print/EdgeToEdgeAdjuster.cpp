/*
 * Computes device capabilities for borderless printing. Each adjuster reads its vendor interface
 * once, in its constructor. When borderless is in effect, the Canon adjuster stores whole
 * replacement caps and the Epson adjuster stores only the physical offsets. Adjust returns those
 * in place of the system's values, and returns the system's values unchanged while inactive.
 */
#include "print/EdgeToEdgeAdjuster.h"

#include "platform/Canvas.h"
#include "print/EpsonInterface.h"
#include "print/PrinterConfiguration.h"

#include <utility>

namespace vellum {

TDeviceCaps DeviceCapsOf(const TCanvas& canvas) {
    const TPoint size = canvas.PhysicalSize(), offset = canvas.PhysicalOffset();
    return {canvas.DpiX(), canvas.DpiY(), size.X, size.Y, offset.X, offset.Y};
}

TDeviceCaps CanonBorderlessCaps(const TDeviceCaps& system, const TmDeviceMode& mode, int32_t r,
                                const TCanonPrintableArea& area) {
    // d keeps the real horizontal resolution before LogPixelsX is replaced by r, because the
    // offsets are in real device pixels.
    const int32_t d = system.LogPixelsX;
    TDeviceCaps caps = system;
    caps.LogPixelsX = r;
    caps.LogPixelsY = r;
    // Paper sizes are in 0.1 mm, so pixels = size × r / 254; 1000 (100 mm) at 600 dpi gives 2362.
    caps.PhysicalWidth = MulDiv(mode.PaperWidth, r, 254);
    caps.PhysicalHeight = MulDiv(mode.PaperLength, r, 254);
    if (mode.Landscape()) {
        // The area is in 0.01 mm, hence 2540 per inch. In landscape the axes swap: X comes from
        // the top, and Y is PaperWidth×10 minus the area's right edge (Left + Width). For example,
        // PaperWidth 1000, Left −300 and Width 10600 give −300, which is −71 at 600 dpi.
        caps.PhysicalOffsetX = MulDiv(area.Top, d, 2540);
        caps.PhysicalOffsetY = -MulDiv(area.Width + area.Left - mode.PaperWidth * 10, d, 2540);
    } else {
        caps.PhysicalOffsetX = MulDiv(area.Left, d, 2540);
        caps.PhysicalOffsetY = MulDiv(area.Top, d, 2540);
    }
    return caps;
}

TPoint EpsonBorderlessOffset(int32_t q, TPoint overhang) {
    // 64-bit products avoid overflow. 508 is 2 × 254, so one division halves the overhang and
    // turns 0.1 mm into pixels, truncating toward zero. q 720 with overhang 60 gives −85.
    return {int32_t(int64_t(q) * -overhang.X / 508), int32_t(int64_t(q) * -overhang.Y / 508)};
}

TPoint EpsonOverhang(TPoint driverPaper, const TFormInfo* form, bool landscape) {
    if (!form) return {};
    TPoint formSize = form->Size;
    // Form sizes are portrait, so they are swapped to match a landscape driver paper.
    if (landscape) std::swap(formSize.X, formSize.Y);
    return {driverPaper.X - formSize.X, driverPaper.Y - formSize.Y};
}

TmCanonEdgeToEdgeAdjuster::TmCanonEdgeToEdgeAdjuster(TPrinterConfiguration& printer,
                                                     const TDeviceCaps& system) {
    ICanonExtension* canon = printer.CanonExtension();
    int32_t borderless = 0;
    // Stays inactive unless the extension exists, answers, and reports borderless as 1.
    if (!canon || !canon->GetValue(ciBorderless, borderless) || borderless != 1) return;
    TCanonPrintableArea area;
    const int32_t r = canon->QualityResolution();
    // Without a positive quality resolution or a printable area it stays inactive, and Adjust
    // passes the system's values through.
    if (r <= 0 || !canon->PrintableArea(area)) return;
    FCaps = CanonBorderlessCaps(system, printer.DeviceMode(), r, area);
    FActive = true;
}

TDeviceCaps TmCanonEdgeToEdgeAdjuster::Adjust(const TDeviceCaps& system) const {
    return FActive ? FCaps : system;
}

TmEpsonEdgeToEdgeAdjuster::TmEpsonEdgeToEdgeAdjuster(TPrinterConfiguration& printer,
                                                     const TDeviceCaps& system) {
    IEpsonInterface* epson = printer.EpsonInterface();
    if (!epson || epson->Value(edPaperSource) != kEpsonBorderlessRollSource) return;
    const TmDeviceMode& mode = printer.DeviceMode();
    // A positive PrintQuality is dpi; otherwise the system's horizontal resolution is used.
    const int32_t q = mode.PrintQuality > 0 ? mode.PrintQuality : system.LogPixelsX;
    TPoint paper;
    if (!epson->PaperSize(paper)) return;
    const TPrinterForm& forms = printer.Forms();
    // With no matching form the overhang is zero, yet the adjuster still becomes active, so Adjust
    // sets both offsets to 0.
    const int form = forms.FindByID(mode.PaperSize);
    FOffset = EpsonBorderlessOffset(q, EpsonOverhang(paper, form >= 0 ? &forms.Items(form) : nullptr,
                                                     mode.Landscape()));
    FActive = true;
}

TDeviceCaps TmEpsonEdgeToEdgeAdjuster::Adjust(const TDeviceCaps& system) const {
    if (!FActive) return system;
    TDeviceCaps caps = system;
    caps.PhysicalOffsetX = FOffset.X;
    caps.PhysicalOffsetY = FOffset.Y;
    return caps;
}

} // namespace vellum
