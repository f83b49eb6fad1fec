#pragma once
// The extended device-mode interface of a Canon inkjet driver: numbered
// items with a current value and a list of allowed values. No driver on this
// system offers it, so OpenCanonExtension reports it unavailable; the paper
// rules and the borderless adjustment work against the interface.

#include "print/DeviceMode.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vellum {

class TPrinterConfiguration;

enum TCanonItem : int {
    ciVersion = 1,
    ciCartridge = 3,
    ciMedia = 4,
    ciQuality = 5,
    ciBorderless = 21,
    ciPrintableArea = 22,
    ciBorderlessMedia = 24
};

// The printable area in 0.01 mm, relative to the paper edge.
struct TCanonPrintableArea {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

class ICanonExtension {
public:
    virtual ~ICanonExtension() = default;
    // Every operation reports whether the driver did it.
    virtual bool GetValue(int item, int32_t& value) = 0;
    virtual bool SetValue(int item, int32_t value) = 0;
    virtual std::vector<int32_t> Values(int item) = 0;
    virtual QStringList ValueNames(int item) = 0;
    // Each print quality value with its resolution in dots per inch.
    virtual std::vector<std::pair<int32_t, int32_t>> Qualities() = 0;
    virtual bool PrintableArea(TCanonPrintableArea& area) = 0;
    // Lets the driver rewrite the device mode from its items.
    virtual bool RefreshDeviceMode(TmDeviceMode& mode) = 0;

    // Sets the value only when the item allows it.
    bool SetValidValue(int item, int32_t value);
    // The resolution of the current print quality; 0 when unknown.
    int32_t QualityResolution();
};

// "きれい", "標準", "はやい", else "カスタム".
QString CanonQualityName(int32_t value);

// The printer's Canon extension; null when it offers none.
std::unique_ptr<ICanonExtension> OpenCanonExtension(const TPrinterConfiguration& printer);

} // namespace vellum
