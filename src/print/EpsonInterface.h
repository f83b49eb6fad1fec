#pragma once
// The Epson driver interface: data items by id, with a value, a range of
// allowed values and a command level. No driver on this system offers it,
// so OpenEpsonInterface reports it unavailable; the paper rules and the
// borderless adjustment work against the interface.

#include "base/Numerics.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace vellum {

class TPrinterConfiguration;

enum TEpsonData : int { edPaperSource = 40, edMediaList = 60, edMediaSetting = 70 };

// Paper sources come in plain and borderless pairs.
constexpr int kEpsonAutoSource = 7;
constexpr int kEpsonBorderlessAutoSource = 259;
constexpr int kEpsonRollSource = 256;
constexpr int kEpsonBorderlessRollSource = 257;

class IEpsonInterface {
public:
    virtual ~IEpsonInterface() = default;
    // Every operation reports whether the driver did it.
    virtual bool GetData(int id, int32_t& value) = 0;
    virtual std::vector<int32_t> Range(int id) = 0;
    virtual bool SetData(int id, int32_t value) = 0;
    // The paper size the driver prints on, in 0.1 mm.
    virtual bool PaperSize(TPoint& size) = 0;
    virtual bool SetPaperSize(TPoint size) = 0;
    // Switches one bit of the driver's paper-handling flags.
    virtual bool SetPaperHandlingBit(int bit, bool on) = 0;

    // The value of data id, or fallback when the driver does not answer.
    int32_t Value(int id, int32_t fallback = 0);
};

// The name of a media type: the built-in table, else "不明な用紙種類(%d)".
QString EpsonMediaName(int32_t id);
bool IsEpsonBorderlessSource(int32_t source);
// The other member of a source's plain/borderless pair; the source itself when it has none.
int32_t EpsonPairedSource(int32_t source);
// The first source of the preference list the driver supports; 0 when none.
int32_t ChooseEpsonSource(const std::vector<int32_t>& supported, bool fullPaint, bool rollPaper);

// The printer's Epson interface; null when it offers none.
std::unique_ptr<IEpsonInterface> OpenEpsonInterface(const TPrinterConfiguration& printer);

} // namespace vellum
