#pragma once
// The print system under the printer model: its queues, their drivers and
// forms. The window program backs it with Qt PrintSupport and CUPS; tests
// use a fake.

#include "print/DeviceMode.h"
#include "print/PrinterForm.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vellum {

struct TPrinterDescription {
    QString Name;
    // Where the queue sends its jobs (the device URI).
    QString Port;
    // The driver's name (make and model).
    QString Driver;
};

class IPrinterSystem {
public:
    virtual ~IPrinterSystem() = default;
    // The queues, in the system's order.
    virtual QStringList PrinterNames() = 0;
    // The system's default queue; empty when none.
    virtual QString DefaultPrinterName() = 0;
    // False when the printer does not exist or cannot be opened.
    virtual bool Describe(const QString& name, TPrinterDescription& description) = 0;
    virtual TmDeviceMode DefaultDeviceMode(const QString& name) = 0;
    // The printer's forms for the device mode, in the driver's order.
    virtual std::vector<TFormInfo> Forms(const QString& name, const TmDeviceMode& mode) = 0;
    // Lets the driver check a device mode; what it cannot take it corrects.
    virtual TmDeviceMode Validate(const QString& name, const TmDeviceMode& mode) = 0;
};

// The queues that can be opened, sorted.
QStringList OpenablePrinters(IPrinterSystem& system);
// The system's default printer when it can be opened, else the first one
// that can; empty when none can.
QString ChooseDefaultPrinter(IPrinterSystem& system);

} // namespace vellum
