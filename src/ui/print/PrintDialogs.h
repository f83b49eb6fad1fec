#pragma once
// The window's answers to the print workflow: the print dialog with its
// preview, printer settings and calibration sheet, the printer queues of
// the system, the PDF file dialog and the progress window.

#include "commands/PrintCommand.h"
#include "ui/print/PrintPaperForm.h"

#include <QPointer>

class QWidget;

namespace vellum {

class IFileDialogs;
class IPrinterSystem;
class TDocumentSession;
class TPaperPrintSetting;

class TPrintDialogs : public IPrintQuestions {
public:
    // rules: the catalogue's paper-to-printer rules. Nothing is owned.
    TPrintDialogs(QWidget& window, TDocumentSession& session, IPrinterSystem& system, IFileDialogs& dialogs,
                  const TPaperPrintSetting& rules);

    TPrintJobAnswer Job(const TPrintJobRequest& request) override;
    std::unique_ptr<TPrintTarget> Printer(const QString& name, const TmDeviceMode* mode) override;
    TFileDialogAnswer PdfFile(const TFileDialogRequest& request) override;
    bool Preview(TLabelData& document, const TPrintSpec& job, const TPrintProfiles& profiles) override;
    std::unique_ptr<IPrintProgress> Progress(std::function<void()> abort) override;

private:
    QWidget& FWindow;
    TDocumentSession& FSession;
    IPrinterSystem& FSystem;
    IFileDialogs& FDialogs;
    const TPaperPrintSetting& FRules;
    // The print dialog while it is open: the preview's parent.
    QPointer<TfrmPrintPaper> FJobDialog;
};

// The print command of the main window.
void RunPrintCommand(QWidget& window, TDocumentSession& session, IPrinterSystem& system,
                     IFileDialogs& dialogs, const TPaperPrintSetting& rules);
// The printer settings dialog for the document's paper (the system's print
// dialog when the setting "UseSystemPrinterDialog" is on); printer: the one
// to preselect. True when confirmed.
bool RunPrinterSettingCommand(QWidget& window, TDocumentSession& session, const TPaperPrintSetting& rules,
                              IPrinterSystem& system, const QString& printer = QString());

} // namespace vellum
