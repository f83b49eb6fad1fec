/*
 * Implements the window's side of the print workflow: TPrintDialogs answers the print command's
 * questions with Qt dialogs, printer targets, the PDF file dialog, the preview and a progress
 * window. RunPrintCommand builds these answers on the stack and runs a TPrintCommand with them.
 * While the print dialog is open, FJobDialog points at it so that a preview opened from inside it
 * gets it as parent; a scope guard clears the pointer on every return. RunPrinterSettingCommand
 * first follows the system's printers, then shows either the system print dialog or the program's
 * own printer settings dialog.
 */
#include "ui/print/PrintDialogs.h"

#include "appframe/AppFrame.h"
#include "commands/DocumentSession.h"
#include "commands/FileDialogs.h"
#include "document/LabelData.h"
#include "paper/PaperInfo.h"
#include "print/PaperPrintSetting.h"
#include "print/PrintSite.h"
#include "print/PrinterConfiguration.h"
#include "ui/print/PrintPaperForm.h"
#include "ui/print/PrintPreviewForm.h"
#include "ui/print/PrinterSettingForm.h"
#include "ui/print/PrintingForm.h"
#include "ui/print/QtPrinterSystem.h"
#include "ui/print/QtPrinterTarget.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>

namespace vellum {

namespace {

// The progress window with the wait cursor, for as long as the job runs.
class TPrintingProgress : public IPrintProgress {
public:
    // FPhases is built from FForm's bar, so FForm must stay declared before FPhases; members are
    // constructed in declaration order.
    TPrintingProgress(QWidget& window, std::function<void()> abort) : FForm(&window), FPhases(FForm.Bar()) {
        FForm.OnAbort = std::move(abort);
        FForm.show();
        // The wait cursor is pushed once per progress object and popped in the destructor, so it
        // lasts exactly as long as the caller keeps the returned progress.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TPrintingProgress() override { QApplication::restoreOverrideCursor(); }
    TPhasedProgressBase* Phases() override { return &FPhases; }

private:
    TfrmPrinting FForm;
    TSTDPhasedProgress FPhases;
};

// The system's own print dialog as the printer setup: the printer, paper
// and orientation it ends with become the current printer's.
bool RunSystemPrinterDialog(QWidget& window, IPrinterSystem& system) {
    QPrinter printer(QPrinter::HighResolution);
    // An empty current name leaves the QPrinter on Qt's default printer; the stored device mode
    // still sets paper and orientation.
    const TPrinterSelection& current = CurrentPrinter();
    if (!current.Name.isEmpty()) printer.setPrinterName(current.Name);
    SetPrinterPage(printer, current.DeviceMode);
    QPrintDialog dialog(&printer, &window);
    dialog.setObjectName(QStringLiteral("dlgSystemPrinter"));
    dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
    // With every option cleared, the dialog offers no page range, selection, current page or
    // print-to-file choices, none of which mean anything for a setup.
    dialog.setOptions({});
    // It sets the printer up here, it prints nothing.
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (dialog.exec() != QDialog::Accepted) return false;
    // A file is no printer: the PDF printer of the print dialog covers it.
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) return false;
    // The page is copied from the QPrinter into the configuration before Apply, so the applied
    // settings are the ones the dialog ended with.
    TPrinterConfiguration config(system, printer.printerName());
    TakePrinterPage(config, printer);
    config.Apply();
    return true;
}

} // namespace

TPrintDialogs::TPrintDialogs(QWidget& window, TDocumentSession& session, IPrinterSystem& system,
                             IFileDialogs& dialogs, const TPaperPrintSetting& rules)
    : FWindow(window), FSession(session), FSystem(system), FDialogs(dialogs), FRules(rules) {}

// Returns a default answer, with Accepted false, when the dialog is cancelled; otherwise it
// returns the job, the printer and Accepted.
TPrintJobAnswer TPrintDialogs::Job(const TPrintJobRequest& request) {
    const TPaperInfo& paper = *request.Paper;
    TfrmPrintPaper dialog(paper, request.BackSheet, request.ProfileCount, request.SelectedProfiles,
                          request.Printers, request.Printer, &FWindow);
    // The guard resets FJobDialog on every exit, so Preview never parents to a dialog that has
    // closed.
    FJobDialog = &dialog;
    const auto closed = qScopeGuard([this] { FJobDialog = nullptr; });
    // The job as the dialog memory holds it: the choices once they are valid.
    const auto job = [&] { return TPrintMemory::Current().Job(paper.FaceCount(), request.SelectedProfiles); };
    dialog.OnPreview = [&] {
        // 印刷 in the preview starts the job as the dialog's own button does.
        if (request.Preview && request.Preview(job())) dialog.accept();
    };
    dialog.OnPrinterSetting = [&] {
        // The PDF entry is not a queue, so it maps to an empty name and the settings dialog
        // preselects nothing.
        const QString chosen = dialog.Printer() == kPdfPrinterName ? QString() : dialog.Printer();
        // After a confirmed setup, the list is refreshed and the now-current printer is chosen in
        // it.
        if (RunPrinterSettingCommand(dialog, FSession, FRules, FSystem, chosen))
            dialog.SetPrinters(FSystem.PrinterNames(), CurrentPrinter().Name);
    };
    // When the application becomes active again, the queue list is refreshed and the dialog's
    // current choice is kept. The dialog is the connection's context, so the connection ends with
    // it.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &dialog,
                     [this, &dialog](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             dialog.SetPrinters(FSystem.PrinterNames(), QString());
                     });
    dialog.OnCalibrate = [&] {
        if (request.Calibrate) request.Calibrate(dialog.Printer(), dialog.Offset());
    };
    dialog.PaperSizeName = request.PaperSizeName;
    TPrintJobAnswer answer;
    // If the dialog is cancelled, Accepted stays false and Job is left default.
    if (dialog.exec() != QDialog::Accepted) return answer;
    answer.Accepted = true;
    answer.Job = job();
    answer.Printer = dialog.Printer();
    return answer;
}

std::unique_ptr<TPrintTarget> TPrintDialogs::Printer(const QString& name, const TmDeviceMode* mode) {
    return std::make_unique<TQtPrinterTarget>(name, mode);
}

TFileDialogAnswer TPrintDialogs::PdfFile(const TFileDialogRequest& request) {
    return FDialogs.SaveFile(request);
}

bool TPrintDialogs::Preview(TLabelData& document, const TPrintSpec& job, const TPrintProfiles& profiles) {
    QWidget* parent = FJobDialog ? static_cast<QWidget*>(FJobDialog.data()) : &FWindow;
    TfrmPrintPreview preview(document, job, TRect{}, parent, profiles);
    return preview.exec() == QDialog::Accepted;
}

// The abort callback becomes the progress form's OnAbort, which is called from its abort control.
std::unique_ptr<IPrintProgress> TPrintDialogs::Progress(std::function<void()> abort) {
    return std::make_unique<TPrintingProgress>(FWindow, std::move(abort));
}

void RunPrintCommand(QWidget& window, TDocumentSession& session, IPrinterSystem& system,
                     IFileDialogs& dialogs, const TPaperPrintSetting& rules) {
    TPrintDialogs answers(window, session, system, dialogs, rules);
    TPrintCommand(session, system, answers, rules).Execute();
}

bool RunPrinterSettingCommand(QWidget& window, TDocumentSession& session, const TPaperPrintSetting& rules,
                              IPrinterSystem& system, const QString& printer) {
    FollowSystemPrinters(session, rules, system);
    TAppFrame* frame = AppFrame();
    // Without an application frame, or with the setting absent, the program's own settings dialog
    // is used.
    if (frame && frame->ReadBool(QStringLiteral("UseSystemPrinterDialog"), false))
        return RunSystemPrinterDialog(window, system);
    TLabelData& document = session.Document();
    std::optional<TPrintSettingData> data;
    // A document without paper leaves data empty for the settings dialog.
    if (document.Paper()) data = PrintSettingData(*document.Paper(), &document.ExtraCardInfo());
    TfrmPrinterSetting dialog(system, &rules, data, printer, &window);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vellum
