#pragma once
// The main window's print command: the print dialog, then the job on the
// chosen printer (or PDF file) with the progress window.

#include <QStringList>

class QWidget;

namespace vellum {

class IFileDialogs;
class IPrinterSystem;
class TDocumentSession;
class TPaperPrintSetting;

// The printer queues of the system; empty without any (as on CI).
QStringList SystemPrinters();
QString DefaultSystemPrinter();

// Applies the document's paper to the current printer; failures are ignored.
void ApplyDocumentPaperToPrinter(TDocumentSession& session, const TPaperPrintSetting& rules,
                                 IPrinterSystem& system);
// After the system's printers may have changed: a current printer that is
// gone gives way to the default one, the user is told, and the paper is
// applied to the new one.
void FollowSystemPrinters(TDocumentSession& session, const TPaperPrintSetting& rules, IPrinterSystem& system);

// rules: the catalogue's paper-to-printer rules.
void RunPrintCommand(QWidget& window, TDocumentSession& session, IFileDialogs& dialogs,
                     const TPaperPrintSetting& rules);
// The printer settings dialog for the document's paper (the system's print
// dialog when the setting "UseSystemPrinterDialog" is on); printer: the one
// to preselect. True when confirmed.
bool RunPrinterSettingCommand(QWidget& window, TDocumentSession& session, const TPaperPrintSetting& rules,
                              const QString& printer = QString());

} // namespace vellum
