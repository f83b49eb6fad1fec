#pragma once
// Keeping the current printer in step with the paper and with the system:
// the paper is applied whenever it changes, and a printer the system no
// longer has gives way to the default one.

#include "print/PaperPrintSetting.h"
#include "print/PrinterSystem.h"

#include <QString>

#include <optional>

namespace vellum {

// Applies the paper's rules to the current printer (the system's default
// when none is chosen or the chosen one is gone) and makes the result the
// current printer. False when no printer can be opened or the printer could
// not take the sheet's size; never raises.
bool ApplyPaperToPrinter(IPrinterSystem& system, const TPaperPrintSetting& rules,
                         const TPrintSettingData& data);

// After the system's printers may have changed: a current printer that can
// no longer be opened is replaced by the default one (or none). Returns the
// message that says so, naming both; nothing when the printer stays.
std::optional<QString> FollowPrinterChanges(IPrinterSystem& system);

} // namespace vellum
