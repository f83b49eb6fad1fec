/*
 * Implements the printer-system interface over Qt's printer info and the CUPS device URI, and
 * converts page settings between Qt and device modes. Forms turns each page size a printer
 * supports into a form, using the size's Windows paper number when usable and numbers from 2000 on
 * otherwise. DefaultDeviceMode finds the form for the printer's default size by name.
 * SetPrinterPage and TakePrinterPage carry size and orientation to a QPrinter and back, around
 * Qt's page setup dialog.
 */
#include "ui/print/QtPrinterSystem.h"

#include "base/Numerics.h"
#include "platform/CupsPrinters.h"
#include "print/PrinterConfiguration.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <set>

namespace vellum {

namespace {

// Sizes the toolkit knows no driver number for get numbers from here on.
constexpr int kFirstUnnumberedForm = 2000;

// Converts a page size to rounded tenths of a millimetre, so A4 at 210 x 297 mm gives 2100 x 2970.
TPoint TenthsOfMillimetre(const QPageSize& size) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return {int32_t(Round(mm.width() * 10)), int32_t(Round(mm.height() * 10))};
}

} // namespace

QStringList TQtPrinterSystem::PrinterNames() { return QPrinterInfo::availablePrinterNames(); }

QString TQtPrinterSystem::DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

bool TQtPrinterSystem::Describe(const QString& name, TPrinterDescription& description) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // An unknown queue returns false and leaves the description unchanged.
    if (info.isNull()) return false;
    description.Name = name;
    description.Port = CupsDeviceUri(name);
    description.Driver = info.makeAndModel();
    return true;
}

TmDeviceMode TQtPrinterSystem::DefaultDeviceMode(const QString& name) {
    TmDeviceMode mode;
    mode.Fields = dmOrientation | dmPaperSize | dmDefaultSource | dmPrintQuality;
    const QPageSize size = QPrinterInfo::printerInfo(name).defaultPageSize();
    // Without a valid default size, the mode keeps only its Fields and its default members.
    if (!size.isValid()) return mode;
    const std::vector<TFormInfo> forms = Forms(name, mode);
    // The last form whose name matches wins. If none matches, PaperSize keeps its default while
    // width and length still take the default size.
    for (const TFormInfo& form : forms)
        if (form.Name == size.name()) mode.PaperSize = form.ID;
    const TPoint tenths = TenthsOfMillimetre(size);
    mode.PaperWidth = tenths.X;
    mode.PaperLength = tenths.Y;
    return mode;
}

std::vector<TFormInfo> TQtPrinterSystem::Forms(const QString& name, const TmDeviceMode&) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    std::vector<TFormInfo> forms;
    std::set<int> used;
    int next = kFirstUnnumberedForm;
    for (const QPageSize& size : info.supportedPageSizes()) {
        int id = size.windowsId();
        // A missing, user-defined or repeated number is replaced by the next one counted from
        // 2000. For example, if two sizes share one number, the second gets 2000.
        if (id <= 0 || id == dmpaperUser || used.count(id)) id = next++;
        used.insert(id);
        forms.push_back({size.name(), id, TenthsOfMillimetre(size)});
    }
    // A printer that takes custom sizes gets one extra user-defined form with no size.
    if (info.supportsCustomPageSizes())
        forms.push_back({QStringLiteral("ユーザー定義サイズ"), dmpaperUser, {}});
    return forms;
}

TmDeviceMode TQtPrinterSystem::Validate(const QString&, const TmDeviceMode& mode) {
    // CUPS takes any size and orientation with the job itself.
    return mode;
}

// A single instance, made on the first call. Its methods query Qt each time, so it holds no
// printer list of its own.
TQtPrinterSystem& QtPrinterSystem() {
    static TQtPrinterSystem system;
    return system;
}

void SetPrinterPage(QPrinter& printer, const TmDeviceMode& mode) {
    // A width or length of 0 leaves the printer's page size as it is. The device mode's tenths of
    // a millimetre are divided by 10 to give millimetres.
    if (mode.PaperWidth > 0 && mode.PaperLength > 0)
        printer.setPageSize(
            QPageSize(QSizeF(mode.PaperWidth / 10.0, mode.PaperLength / 10.0), QPageSize::Millimeter));
    printer.setPageOrientation(mode.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TakePrinterPage(TPrinterConfiguration& config, const QPrinter& printer) {
    TmDeviceMode& mode = config.DeviceMode();
    const TPoint tenths = TenthsOfMillimetre(printer.pageLayout().pageSize());
    // A form matching within tolerance sets PaperSize; without one, PaperSize keeps its previous
    // value. Width and length always take the chosen size.
    const int form = config.Forms().FindBySizeWithTolerance(tenths);
    if (form >= 0) mode.PaperSize = config.Forms().Items(form).ID;
    mode.PaperWidth = tenths.X;
    mode.PaperLength = tenths.Y;
    mode.Orientation =
        printer.pageLayout().orientation() == QPageLayout::Landscape ? dmorientLandscape : dmorientPortrait;
    mode.Fields |= dmPaperSize | dmOrientation | dmPaperWidth | dmPaperLength;
    config.Validate();
}

} // namespace vellum
