#pragma once
// Borderless printing: while a printer prints without margins its driver's
// resolution, page size and physical offsets do not describe the enlarged
// page. The adjusters give the print job the values computed from the
// vendor interface instead; without one (or with borderless off) they hand
// the system's values through unchanged.

#include "base/Numerics.h"
#include "print/CanonExtension.h"
#include "print/DeviceMode.h"

namespace vellum {

class TCanvas;
class TPrinterConfiguration;
struct TFormInfo;

// What the print job reads of the printer, in printer pixels.
struct TDeviceCaps {
    int32_t LogPixelsX = 0;
    int32_t LogPixelsY = 0;
    int32_t PhysicalWidth = 0;
    int32_t PhysicalHeight = 0;
    int32_t PhysicalOffsetX = 0;
    int32_t PhysicalOffsetY = 0;
    friend bool operator==(const TDeviceCaps&, const TDeviceCaps&) = default;
};

// The device's own values.
TDeviceCaps DeviceCapsOf(const TCanvas& canvas);

// The Canon page at quality resolution r: the page is the device mode's
// paper, the offsets the printable area converted at the system's real
// horizontal resolution (its LogPixelsX).
TDeviceCaps CanonBorderlessCaps(const TDeviceCaps& system, const TmDeviceMode& mode, int32_t r,
                                const TCanonPrintableArea& area);
// Minus half the overhang (0.1 mm) in pixels at quality q, truncated.
TPoint EpsonBorderlessOffset(int32_t q, TPoint overhang);
// The driver's paper minus the form (turned for landscape); 0 without a form.
TPoint EpsonOverhang(TPoint driverPaper, const TFormInfo* form, bool landscape);

class TmCanonEdgeToEdgeAdjuster {
public:
    // Reads the printer's Canon extension; inactive without one or with borderless off.
    TmCanonEdgeToEdgeAdjuster(TPrinterConfiguration& printer, const TDeviceCaps& system);
    bool Active() const { return FActive; }
    TDeviceCaps Adjust(const TDeviceCaps& system) const;

private:
    bool FActive = false;
    TDeviceCaps FCaps;
};

class TmEpsonEdgeToEdgeAdjuster {
public:
    // Reads the printer's Epson interface; inactive without one or off the borderless source.
    TmEpsonEdgeToEdgeAdjuster(TPrinterConfiguration& printer, const TDeviceCaps& system);
    bool Active() const { return FActive; }
    TDeviceCaps Adjust(const TDeviceCaps& system) const;

private:
    bool FActive = false;
    TPoint FOffset;
};

} // namespace vellum
