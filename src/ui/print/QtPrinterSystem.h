#pragma once
// The print system as Qt PrintSupport and CUPS show it: the queues, their
// page sizes as forms, the device URI as the port.

#include "print/PrinterSystem.h"

class QPrinter;

namespace vellum {

class TQtPrinterSystem : public IPrinterSystem {
public:
    QStringList PrinterNames() override;
    QString DefaultPrinterName() override;
    bool Describe(const QString& name, TPrinterDescription& description) override;
    TmDeviceMode DefaultDeviceMode(const QString& name) override;
    std::vector<TFormInfo> Forms(const QString& name, const TmDeviceMode& mode) override;
    TmDeviceMode Validate(const QString& name, const TmDeviceMode& mode) override;
};

// The system's printers, re-read on every call.
TQtPrinterSystem& QtPrinterSystem();

class TPrinterConfiguration;

// The device mode's page size and orientation on a QPrinter.
void SetPrinterPage(QPrinter& printer, const TmDeviceMode& mode);
// The page a Qt dialog chose on the printer into the configuration's device
// mode (the form of that size when there is one), validated.
void TakePrinterPage(TPrinterConfiguration& config, const QPrinter& printer);

} // namespace vellum
