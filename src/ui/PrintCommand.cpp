/*
 * Connects the print command, printer setup, preview and calibration sheet to the document session
 * and the system's printers. The print and setup commands first run FollowSystemPrinters, which
 * reapplies the document's paper and shows a message when FollowPrinterChanges reports a change.
 * RunPrintCommand opens TfrmPrintPaper with callbacks for preview, setup, calibration and
 * paper-size names. On OK it opens the chosen printer's configuration and gives the paper to a
 * printer other than the current one. It then picks the queue or a PDF file as the target and runs
 * a TPrintSite under a progress window that can abort it.
 */
#include "ui/PrintCommand.h"

#include "appframe/AppFrame.h"
#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "commands/DocumentSession.h"
#include "commands/FileDialogs.h"
#include "document/LabelData.h"
#include "paper/ExMeishiInfo.h"
#include "paper/PaperInfo.h"
#include "print/CalibrationSheet.h"
#include "print/DatabaseProfiles.h"
#include "print/PaperPrintSetting.h"
#include "print/PrintSite.h"
#include "print/PrintTarget.h"
#include "print/PrinterChanges.h"
#include "profile/ProfileDB2.h"
#include "ui/PrintPaperForm.h"
#include "ui/PrintPreviewForm.h"
#include "ui/PrinterSettingForm.h"
#include "ui/PrintingForm.h"
#include "ui/QtPrinterSystem.h"
#include "ui/QtPrinterTarget.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>

namespace vellum {

namespace {

// The document's back sheet.
constexpr int kBackSheet = 1;

// With a saved document, the file dialog starts in its folder with its name ending in .pdf:
// /docs/cards.v2.dat suggests cards.v2.pdf in /docs. A cancel gives an empty name.
QString AskPdfFile(IFileDialogs& dialogs, const TDocumentSession& session) {
    TFileDialogRequest request;
    request.Title = QStringLiteral("PDF ファイルに印刷");
    request.Filter = QStringLiteral("PDF ファイル (*.pdf)|*.pdf");
    request.DefaultExt = QStringLiteral("pdf");
    const QFileInfo document(session.FileName());
    if (!session.FileName().isEmpty()) {
        request.InitialDir = document.absolutePath();
        request.FileName = document.completeBaseName() + QStringLiteral(".pdf");
    }
    const TFileDialogAnswer answer = dialogs.SaveFile(request);
    return answer.Accepted ? answer.FileName : QString();
}

// The printer's queue with the settings of mode (none: the queue's own), or
// the PDF file the user names; none when cancelled.
std::unique_ptr<TPrintTarget> ChooseTarget(const QString& printer, IFileDialogs& dialogs,
                                           const TDocumentSession& session, const TmDeviceMode* mode) {
    // Every name but the PDF one is a queue, and a null mode leaves the queue's own settings. A
    // cancelled file dialog gives no target, and the callers then stop.
    if (printer != kPdfPrinterName) return std::make_unique<TQtPrinterTarget>(printer, mode);
    const QString file = AskPdfFile(dialogs, session);
    if (file.isEmpty()) return nullptr;
    return std::make_unique<TPdfPrintTarget>(file);
}

// The paper's needs of the printer.
TPrintSettingData SettingData(TLabelData& document) {
    // Callers check first that the document has a paper.
    return PrintSettingData(*document.Paper(), &document.ExtraCardInfo());
}

// The name of the paper size the printer takes for the document's sheet.
QString PrinterPaperSizeName(TLabelData& document, const QString& printer, const TPaperPrintSetting& rules) {
    // The PDF target and a document without a paper have no printer paper size.
    if (printer == kPdfPrinterName || !document.Paper()) return {};
    // Applies the rules to a configuration of that printer and reads the size name for the sheet's
    // width and height. Any std::exception gives an empty name, so the lookup never raises into
    // the dialog.
    try {
        TPrinterConfiguration config(QtPrinterSystem(), printer);
        const TPrintSettingData data = SettingData(document);
        rules.Apply(config, data);
        return PaperSizeName(config, {data.Width, data.Height});
    } catch (const std::exception&) {
        return {};
    }
}

// The calibration sheet on the dialog's printer with the dialog's offset.
void PrintCalibration(TfrmPrintPaper& dialog, TDocumentSession& session, IFileDialogs& dialogs) {
    const TPaperInfo* paper = session.Document().Paper();
    if (!paper) return;
    const TPrinterSelection& current = CurrentPrinter();
    // The current printer's device mode is used only when the dialog shows that printer; any other
    // printer gets its queue's settings.
    const std::unique_ptr<TPrintTarget> target =
        ChooseTarget(dialog.Printer(), dialogs, session,
                     current.Name == dialog.Printer() ? &current.DeviceMode : nullptr);
    if (!target) return;
    try {
        PrintCalibrationSheet(*target, *paper, dialog.Offset(), QStringLiteral("位置調整シート"));
    } catch (const std::exception& error) {
        // A failure is shown by the app frame instead of being raised out of the dialog's button;
        // with no frame, nothing is shown.
        if (TAppFrame* frame = AppFrame()) frame->HandleException(error);
    }
}

void ShowMessage(const QString& text) {
    if (TAppFrame* frame = AppFrame()) frame->ShowMessage(text);
}

// The system's own print dialog as the printer setup: the printer, paper
// and orientation it ends with become the current printer's.
bool RunSystemPrinterDialog(QWidget& window) {
    QPrinter printer(QPrinter::HighResolution);
    const TPrinterSelection& current = CurrentPrinter();
    // The dialog opens on the current printer and its page.
    if (!current.Name.isEmpty()) printer.setPrinterName(current.Name);
    SetPrinterPage(printer, current.DeviceMode);
    QPrintDialog dialog(&printer, &window);
    dialog.setObjectName(QStringLiteral("dlgSystemPrinter"));
    dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
    // None of the optional parts (print to file, selection, page range, collation, current page)
    // are offered.
    dialog.setOptions({});
    // It sets the printer up here, it prints nothing.
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (dialog.exec() != QDialog::Accepted) return false;
    // A file is no printer: the PDF printer of the print dialog covers it.
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) return false;
    // The page the dialog left on the QPrinter is copied into that printer's configuration before
    // it is applied.
    TPrinterConfiguration config(QtPrinterSystem(), printer.printerName());
    TakePrinterPage(config, printer);
    config.Apply();
    return true;
}

} // namespace

void ApplyDocumentPaperToPrinter(TDocumentSession& session, const TPaperPrintSetting& rules,
                                 IPrinterSystem& system) {
    TLabelData& document = session.Document();
    if (document.Paper()) ApplyPaperToPrinter(system, rules, SettingData(document));
}

void FollowSystemPrinters(TDocumentSession& session, const TPaperPrintSetting& rules,
                          IPrinterSystem& system) {
    // Nothing is reapplied or shown unless a change was found, and the paper goes to the printer
    // before the message.
    const std::optional<QString> message = FollowPrinterChanges(system);
    if (!message) return;
    ApplyDocumentPaperToPrinter(session, rules, system);
    ShowMessage(*message);
}

QStringList SystemPrinters() { return QPrinterInfo::availablePrinterNames(); }

QString DefaultSystemPrinter() { return QPrinterInfo::defaultPrinterName(); }

bool RunPrinterSettingCommand(QWidget& window, TDocumentSession& session, const TPaperPrintSetting& rules,
                              const QString& printer) {
    FollowSystemPrinters(session, rules, QtPrinterSystem());
    TAppFrame* frame = AppFrame();
    // The UseSystemPrinterDialog setting, off by default and off without an app frame, swaps in
    // the system's dialog.
    if (frame && frame->ReadBool(QStringLiteral("UseSystemPrinterDialog"), false))
        return RunSystemPrinterDialog(window);
    TLabelData& document = session.Document();
    std::optional<TPrintSettingData> data;
    // Without a paper, the setup dialog gets no paper needs.
    if (document.Paper()) data = SettingData(document);
    TfrmPrinterSetting dialog(QtPrinterSystem(), &rules, data, printer, &window);
    return dialog.exec() == QDialog::Accepted;
}

void RunPrintCommand(QWidget& window, TDocumentSession& session, IFileDialogs& dialogs,
                     const TPaperPrintSetting& rules) {
    TLabelData& document = session.Document();
    const TPaperInfo* paper = document.Paper();
    if (!paper) return;
    FollowSystemPrinters(session, rules, QtPrinterSystem());
    TProfileDB2* database = session.ProfileDB();
    const int profileCount = database ? database->Count() : 0;
    const int selectedProfiles = database ? int(database->SelectedProfiles().size()) : 0;
    // Merged profiles come from the database; a fixed profile is the one the card shows.
    const auto profilesOf = [database](const TPrintSpec& job) {
        return database && !job.FixedProfile ? DatabaseProfiles(*database, job) : TPrintProfiles{};
    };
    // The current printer is preselected, or the system's default when none has been chosen.
    TfrmPrintPaper dialog(*paper, document.CurrentSheet() == kBackSheet, profileCount, selectedProfiles,
                          SystemPrinters(),
                          CurrentPrinter().Name.isEmpty() ? DefaultSystemPrinter() : CurrentPrinter().Name,
                          &window);
    dialog.OnPreview = [&] {
        // The job is read when the preview is asked for, and read again after OK.
        const TPrintSpec job = TPrintMemory::Current().Job(paper->FaceCount(), selectedProfiles);
        TfrmPrintPreview preview(document, job, TRect{}, &dialog, profilesOf(job));
        // 印刷 in the preview starts the job as the dialog's own button does.
        if (preview.exec() == QDialog::Accepted) dialog.accept();
    };
    dialog.OnPrinterSetting = [&] {
        // The PDF entry is no printer, so setup gets an empty name; an accepted setup refreshes
        // the list around the new current printer.
        const QString chosen = dialog.Printer() == kPdfPrinterName ? QString() : dialog.Printer();
        if (RunPrinterSettingCommand(dialog, session, rules, chosen))
            dialog.SetPrinters(SystemPrinters(), CurrentPrinter().Name);
    };
    // Returning to the application refreshes the printer list. The connection ends with the
    // dialog, which is its context object.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &dialog,
                     [&dialog](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) dialog.SetPrinters(SystemPrinters(), QString());
                     });
    dialog.OnCalibrate = [&] { PrintCalibration(dialog, session, dialogs); };
    dialog.PaperSizeName = [&](const QString& printer) {
        return PrinterPaperSizeName(document, printer, rules);
    };
    if (dialog.exec() != QDialog::Accepted) return;
    std::unique_ptr<TPrinterConfiguration> printer;
    // For the PDF target, printer stays null and no paper is applied.
    if (dialog.Printer() != kPdfPrinterName) {
        try {
            printer = std::make_unique<TPrinterConfiguration>(QtPrinterSystem(), dialog.Printer());
        } catch (const std::exception&) {
            // It went while the dialog was open; the current printer gives way too when it was this one.
            if (FollowPrinterChanges(QtPrinterSystem()))
                ApplyDocumentPaperToPrinter(session, rules, QtPrinterSystem());
            throw Exception(Format(QStringLiteral("プリンタ「%s」が見つからないため、印刷できませんでした"),
                                   dialog.Printer()));
        }
        // Another printer than the current one gets the paper for this job.
        if (printer->DeviceName() != CurrentPrinter().Name) {
            try {
                rules.Apply(*printer, SettingData(document));
            } catch (const std::exception&) {
                // The job goes on with the printer's own settings.
            }
        }
    }
    const std::unique_ptr<TPrintTarget> target =
        ChooseTarget(dialog.Printer(), dialogs, session, printer ? &printer->DeviceMode() : nullptr);
    if (!target) return;

    // Stamped before the job runs, so a job that is aborted or fails still sets it.
    document.SetLastPrint(NowDateTime());
    TfrmPrinting progressWindow(&window);
    progressWindow.show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored however the job ends, a raise included.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TSTDPhasedProgress progress(progressWindow.Bar());
    const TPrintSpec job = TPrintMemory::Current().Job(paper->FaceCount(), selectedProfiles);
    TPrintSite site(document, &progress, job, profilesOf(job));
    site.SetJobTitle(session.PrintTitle());
    site.SetDocumentName(session.FileName());
    // Banding defaults to 1; without an app frame, the site keeps its own.
    if (TAppFrame* frame = AppFrame()) site.SetBanding(frame->ReadInteger(QStringLiteral("Banding"), 1));
    progressWindow.OnAbort = [&site] { site.SetAborted(true); };
    // This applies only to a real printer. Both edge-to-edge adjusters are built from the original
    // caps, and the second is fed the first one's result. The lambda holds printer by reference,
    // and printer lives until this function returns, past Execute.
    if (printer)
        site.AdjustDeviceCaps = [&printer](const TDeviceCaps& device) {
            const TmCanonEdgeToEdgeAdjuster canon(*printer, device);
            const TmEpsonEdgeToEdgeAdjuster epson(*printer, device);
            return epson.Adjust(canon.Adjust(device));
        };
    site.Execute(*target);
}

} // namespace vellum
