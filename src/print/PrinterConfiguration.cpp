/*
 * Keeps two pieces of process-wide state in function-local statics: the current printer selection
 * and a table of custom forms for each printer name. A TPrinterConfiguration reads port, driver
 * and default mode when it is built and works on its own copy of a device mode. It writes into
 * CurrentPrinter only when Apply is called. Forms merges the system's forms with the custom ones
 * on first use and caches them. ResetDeviceMode, Validate and AddCustomForm drop that cache, so
 * the next Forms call reads them again.
 */
#include "print/PrinterConfiguration.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "print/CanonExtension.h"
#include "print/EpsonInterface.h"

#include <QHash>

#include <algorithm>

namespace vellum {

namespace {

// Custom forms per printer; the print system keeps none of its own.
QHash<QString, std::vector<TFormInfo>>& CustomForms() {
    // All configurations of the same printer name share the same list, and it lives until the
    // process ends.
    static QHash<QString, std::vector<TFormInfo>> forms;
    return forms;
}

// Custom forms get ids above the user-defined size.
constexpr int kFirstCustomForm = dmpaperUser + 1;

} // namespace

TPrinterSelection& CurrentPrinter() {
    static TPrinterSelection printer;
    return printer;
}

QStringList OpenablePrinters(IPrinterSystem& system) {
    QStringList names;
    TPrinterDescription description;
    for (const QString& name : system.PrinterNames())
        if (system.Describe(name, description)) names.append(name);
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString ChooseDefaultPrinter(IPrinterSystem& system) {
    const QStringList names = system.PrinterNames();
    TPrinterDescription description;
    const QString preferred = system.DefaultPrinterName();
    // The system default is chosen only when it is listed and can be described. Otherwise the
    // first describable name in the system's order is chosen, and an empty name when there is
    // none.
    if (!preferred.isEmpty() && names.contains(preferred) && system.Describe(preferred, description))
        return preferred;
    for (const QString& name : names)
        if (system.Describe(name, description)) return name;
    return {};
}

TPrinterConfiguration::TPrinterConfiguration(IPrinterSystem& system, const QString& name)
    : FSystem(system), FName(name) {
    TPrinterDescription description;
    if (name.isEmpty() || !system.Describe(name, description))
        throw Exception(Format(QStringLiteral("プリンタ %s を開けません"), name));
    FPort = description.Port;
    FDriver = description.Driver;
    FDefault = system.DefaultDeviceMode(name);
    const TPrinterSelection& current = CurrentPrinter();
    // Reopening the current printer keeps its settings; any other printer starts from the driver's
    // default.
    FMode = current.Name == name ? current.DeviceMode : FDefault;
    // The vendor interfaces are opened once name, port, driver and both modes are already set.
    FCanon = OpenCanonExtension(*this);
    FEpson = OpenEpsonInterface(*this);
}

TPrinterConfiguration::~TPrinterConfiguration() = default;

const TPrinterForm& TPrinterConfiguration::Forms() {
    if (!FForms) {
        std::vector<TFormInfo> forms = FSystem.Forms(FName, FMode);
        const auto custom = CustomForms().constFind(FName);
        // Custom forms follow the driver's, so a lookup by a name they share finds the driver's
        // form first.
        if (custom != CustomForms().constEnd()) forms.insert(forms.end(), custom->begin(), custom->end());
        FForms.emplace(std::move(forms));
    }
    return *FForms;
}

void TPrinterConfiguration::ResetDeviceMode() {
    FMode = FDefault;
    DropForms();
}

void TPrinterConfiguration::Apply() const {
    TPrinterSelection& current = CurrentPrinter();
    current.Name = FName;
    current.Port = FPort;
    current.DeviceMode = FMode;
}

void TPrinterConfiguration::Validate() {
    // Fields the current mode leaves out take the driver's defaults.
    TmDeviceMode merged = FDefault;
    // A field survives only when the current mode sets it and the default has it. Paper width and
    // length are the exception and pass even when the default lacks them; values of the dropped
    // fields stay the default's.
    const uint32_t fields = (FDefault.Fields | dmPaperLength | dmPaperWidth) & FMode.Fields;
    merged.Fields = fields;
    if (fields & dmOrientation) merged.Orientation = FMode.Orientation;
    if (fields & dmPaperSize) merged.PaperSize = FMode.PaperSize;
    if (fields & dmPaperWidth) merged.PaperWidth = FMode.PaperWidth;
    if (fields & dmPaperLength) merged.PaperLength = FMode.PaperLength;
    if (fields & dmDefaultSource) merged.DefaultSource = FMode.DefaultSource;
    if (fields & dmPrintQuality) merged.PrintQuality = FMode.PrintQuality;
    // The mode's options override the default's, and default keys the mode lacks are kept.
    for (const auto& [key, value] : FMode.Options) merged.Options[key] = value;
    FMode = FSystem.Validate(FName, merged);
    DropForms();
}

bool TPrinterConfiguration::AddCustomForm(const QString& name, TPoint size) {
    // An empty name or a non-positive width or height is rejected and the table is left unchanged.
    if (name.isEmpty() || size.X <= 0 || size.Y <= 0) return false;
    std::vector<TFormInfo>& custom = CustomForms()[FName];
    const auto same = std::find_if(custom.begin(), custom.end(), [&](const TFormInfo& f) {
        return f.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    // A name already present, compared without case, only gets its size updated and keeps its id.
    if (same != custom.end())
        same->Size = size;
    else
        custom.push_back({name, kFirstCustomForm + int(custom.size()), size});
    DropForms();
    return true;
}

void TPrinterConfiguration::SetVendorInterfaces(std::unique_ptr<ICanonExtension> canon,
                                                std::unique_ptr<IEpsonInterface> epson) {
    // These replace the interfaces the constructor opened.
    FCanon = std::move(canon);
    FEpson = std::move(epson);
}

} // namespace vellum
