#pragma once
// The print position correction measured for one printer and one paper,
// remembered in the settings so that the print dialog offers it again.

#include "base/Numerics.h"
#include "print/PrintSpec.h"

#include <QString>

namespace vellum {

class TRegistryStore;

// The largest correction the print dialog takes, 0.1 mm.
inline constexpr int32_t kMaxPrintOffset = 999;

class TPrinterOffsets {
public:
    // key: the program's settings key; the offsets live under its "PrintOffset".
    TPrinterOffsets(TRegistryStore& store, QString key);

    // (0, 0) when none is stored or the stored value is not a valid offset.
    TPoint Read(const QString& printer, const QString& paper) const;
    // A zero offset removes the entry.
    void Write(const QString& printer, const QString& paper, TPoint offset);

    // "x,y" in 0.1 mm; false for anything else or a value out of range.
    static bool Parse(const QString& text, TPoint& offset);

    // The printer's scale correction, per mille beyond 1000 (whatever the
    // paper: it is the printer's feed and head that shrink or stretch);
    // (0, 0) when none is stored or the stored value is not valid.
    TPoint ReadScale(const QString& printer) const;
    // A zero correction removes the entry.
    void WriteScale(const QString& printer, TPoint perMille);
    // "x,y" in per mille within kMaxPrintScale; false for anything else.
    static bool ParseScale(const QString& text, TPoint& perMille);

private:
    QString PrinterKey(const QString& printer) const;

    TRegistryStore& FStore;
    QString FKey;
};

} // namespace vellum
