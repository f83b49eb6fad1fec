#pragma once
// One printer opened for configuration: its current and default device
// modes, its forms (read on first use, dropped after every change) and the
// vendor interfaces it offers. Apply makes it the printer the program prints
// on.

#include "print/DeviceMode.h"
#include "print/PrinterForm.h"
#include "print/PrinterSystem.h"

#include <QString>

#include <memory>
#include <optional>

namespace vellum {

class ICanonExtension;
class IEpsonInterface;

// The printer the program prints on and its settings (the toolkit's printer).
struct TPrinterSelection {
    QString Name;
    QString Port;
    TmDeviceMode DeviceMode;
};
// Empty Name: none chosen yet.
TPrinterSelection& CurrentPrinter();

class TPrinterConfiguration {
public:
    // Opens the printer by name; raises when it cannot be opened. The
    // current device mode is the current printer's when it is this one,
    // else a copy of the driver's default.
    TPrinterConfiguration(IPrinterSystem& system, const QString& name);
    ~TPrinterConfiguration();
    TPrinterConfiguration(const TPrinterConfiguration&) = delete;
    TPrinterConfiguration& operator=(const TPrinterConfiguration&) = delete;

    const QString& DeviceName() const { return FName; }
    const QString& Port() const { return FPort; }
    const QString& DriverName() const { return FDriver; }
    TmDeviceMode& DeviceMode() { return FMode; }
    const TmDeviceMode& DefaultDeviceMode() const { return FDefault; }
    // The driver's forms and the custom ones added in this process.
    const TPrinterForm& Forms();
    void ResetDeviceMode();
    // Makes this printer, with its device mode, the current printer.
    void Apply() const;
    // Merges the current device mode into the default and lets the driver
    // check it; drops the forms.
    void Validate();
    // Adds a custom form for this printer until the program ends.
    bool AddCustomForm(const QString& name, TPoint size);
    void DropForms() { FForms.reset(); }

    // The vendor interfaces; null when the printer offers none.
    ICanonExtension* CanonExtension() const { return FCanon.get(); }
    IEpsonInterface* EpsonInterface() const { return FEpson.get(); }
    void SetVendorInterfaces(std::unique_ptr<ICanonExtension> canon, std::unique_ptr<IEpsonInterface> epson);

private:
    IPrinterSystem& FSystem;
    QString FName;
    QString FPort;
    QString FDriver;
    TmDeviceMode FMode;
    TmDeviceMode FDefault;
    std::optional<TPrinterForm> FForms;
    std::unique_ptr<ICanonExtension> FCanon;
    std::unique_ptr<IEpsonInterface> FEpson;
};

} // namespace vellum
