#pragma once
// A printer's settings for one job, as the print system takes them: the
// fields the paper rules set, which of them are present, and the driver's
// own settings as CUPS options.

#include <QString>

#include <cstdint>
#include <map>

namespace vellum {

// Which fields of a device mode are present.
enum TDeviceModeField : uint32_t {
    dmOrientation = 0x1,
    dmPaperSize = 0x2,
    dmPaperLength = 0x4,
    dmPaperWidth = 0x8,
    dmDefaultSource = 0x200,
    dmPrintQuality = 0x400
};

constexpr int dmorientPortrait = 1;
constexpr int dmorientLandscape = 2;
// The form id of a size given in PaperWidth and PaperLength.
constexpr int dmpaperUser = 256;

struct TmDeviceMode {
    uint32_t Fields = 0;
    int Orientation = dmorientPortrait;
    // The form id.
    int PaperSize = 0;
    // 0.1 mm, used with dmpaperUser.
    int32_t PaperWidth = 0;
    int32_t PaperLength = 0;
    int DefaultSource = 0;
    // Dots per inch; 0 for the driver's choice.
    int PrintQuality = 0;
    // The driver's own settings, handed to the queue with the job.
    std::map<QString, QString> Options;

    bool Landscape() const { return Orientation == dmorientLandscape; }
    friend bool operator==(const TmDeviceMode&, const TmDeviceMode&) = default;
};

} // namespace vellum
