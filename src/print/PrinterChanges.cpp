/*
 * Both functions fall back to ChooseDefaultPrinter when the current printer's name is empty or the
 * system can no longer describe it. ApplyPaperToPrinter lets the paper rules change a
 * configuration and stores it as the current printer. FollowPrinterChanges clears the selection
 * and returns a message naming both printers.
 */
#include "print/PrinterChanges.h"

#include "base/Format.h"
#include "print/PrinterConfiguration.h"

#include <exception>

namespace vellum {

namespace {

// An empty name is never passed to the system.
bool CanOpen(IPrinterSystem& system, const QString& name) {
    TPrinterDescription description;
    return !name.isEmpty() && system.Describe(name, description);
}

} // namespace

bool ApplyPaperToPrinter(IPrinterSystem& system, const TPaperPrintSetting& rules,
                         const TPrintSettingData& data) {
    try {
        QString name = CurrentPrinter().Name;
        if (!CanOpen(system, name)) name = ChooseDefaultPrinter(system);
        if (name.isEmpty()) return false;
        TPrinterConfiguration printer(system, name);
        const bool sized = rules.Apply(printer, data);
        // The printer is stored even when the rules could not set the size, keeping whatever they
        // did change.
        printer.Apply();
        return sized;
    } catch (const std::exception&) {
        // A printer that fails here keeps its settings; the job reports it.
        return false;
    }
}

std::optional<QString> FollowPrinterChanges(IPrinterSystem& system) {
    TPrinterSelection& current = CurrentPrinter();
    if (current.Name.isEmpty() || CanOpen(system, current.Name)) return std::nullopt;
    const QString vanished = current.Name;
    // The selection is cleared first, so when no fallback exists the current printer stays empty.
    current = {};
    const QString fallback = ChooseDefaultPrinter(system);
    if (fallback.isEmpty())
        return Format(QStringLiteral("プリンタ「%s」が見つかりません。使用できるプリンタがありません"),
                      vanished);
    try {
        TPrinterConfiguration(system, fallback).Apply();
    } catch (const std::exception&) {
        // If the fallback cannot be configured, only its name is kept: port and device mode stay
        // as the cleared selection left them.
        current.Name = fallback;
    }
    return Format(QStringLiteral("プリンタ「%s」が見つからないため、通常使うプリンタ「%s」に切り替えました"),
                  vanished, fallback);
}

} // namespace vellum
