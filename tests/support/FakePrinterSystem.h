/*
 * The driver model is plain data: Printers maps each queue name to its forms, and Default names
 * the default queue. Sizes are in tenths of a millimetre, as A4's 2100 x 2970 shows.
 */
#pragma once
// A print system of named queues with fixed forms whose driver takes any
// device mode, for tests of the printer model and its dialogs.

#include "print/PrinterSystem.h"

#include <map>

namespace vellum::test {

// The middle value is the form's ID; DefaultDeviceMode uses kA4's as the paper size.
inline const TFormInfo kA4{QStringLiteral("A4"), 9, {2100, 2970}};
inline const TFormInfo kLetter{QStringLiteral("Letter"), 1, {2159, 2794}};
inline const TFormInfo kCard{QStringLiteral("名刺 91.5 x 55mm"), 120, {915, 550}};

class TFakePrinterSystem : public IPrinterSystem {
public:
    // A std::map keeps the names sorted, so PrinterNames lists queues in that order.
    std::map<QString, std::vector<TFormInfo>> Printers;
    QString Default;

    QStringList PrinterNames() override {
        QStringList names;
        for (const auto& p : Printers) names.append(p.first);
        return names;
    }
    QString DefaultPrinterName() override { return Default; }
    bool Describe(const QString& name, TPrinterDescription& d) override {
        // Only queues in Printers are described; the device name is the same for all of them.
        if (!Printers.count(name)) return false;
        d = {name, QStringLiteral("ipp://localhost/printers/") + name, QStringLiteral("BJ F900")};
        return true;
    }
    TmDeviceMode DefaultDeviceMode(const QString&) override {
        TmDeviceMode mode;
        mode.Fields = dmOrientation | dmPaperSize | dmDefaultSource | dmPrintQuality;
        mode.PaperSize = kA4.ID;
        mode.PaperWidth = 2100;
        mode.PaperLength = 2970;
        return mode;
    }
    std::vector<TFormInfo> Forms(const QString& name, const TmDeviceMode&) override {
        // at() throws std::out_of_range for a name not in Printers.
        return Printers.at(name);
    }
    TmDeviceMode Validate(const QString&, const TmDeviceMode& mode) override { return mode; }
};

} // namespace vellum::test
