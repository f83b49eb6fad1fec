#include "ui/PrintCommand.h"

#include "appframe/AppFrame.h"
#include "base/DateTime.h"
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
#include "profile/ProfileDB2.h"
#include "ui/PrintPaperForm.h"
#include "ui/PrintPreviewForm.h"
#include "ui/PrinterSettingForm.h"
#include "ui/PrintingForm.h"
#include "ui/QtPrinterSystem.h"
#include "ui/QtPrinterTarget.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QScopeGuard>

namespace vellum {

namespace {

// The document's back sheet.
constexpr int kBackSheet = 1;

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

// The printer's queue, or the PDF file the user names; none when cancelled.
std::unique_ptr<TPrintTarget> ChooseTarget(const QString& printer, IFileDialogs& dialogs,
                                           const TDocumentSession& session) {
    if (printer != kPdfPrinterName) return std::make_unique<TQtPrinterTarget>(printer);
    const QString file = AskPdfFile(dialogs, session);
    if (file.isEmpty()) return nullptr;
    return std::make_unique<TPdfPrintTarget>(file);
}

// The paper's needs of the printer; the vendor rules of the catalogue stay
// unused while no printer here offers a vendor interface.
TPrintSettingData SettingData(TLabelData& document) {
    return PrintSettingData(*document.Paper(), &document.ExtraCardInfo());
}

// The name of the paper size the printer takes for the document's sheet.
QString PrinterPaperSizeName(TLabelData& document, const QString& printer) {
    if (printer == kPdfPrinterName || !document.Paper()) return {};
    try {
        TPrinterConfiguration config(QtPrinterSystem(), printer);
        const TPrintSettingData data = SettingData(document);
        TPaperPrintSetting().Apply(config, data);
        return PaperSizeName(config, {data.Width, data.Height});
    } catch (const std::exception&) {
        return {};
    }
}

// The calibration sheet on the dialog's printer with the dialog's offset.
void PrintCalibration(TfrmPrintPaper& dialog, TDocumentSession& session, IFileDialogs& dialogs) {
    const TPaperInfo* paper = session.Document().Paper();
    if (!paper) return;
    const std::unique_ptr<TPrintTarget> target = ChooseTarget(dialog.Printer(), dialogs, session);
    if (!target) return;
    try {
        PrintCalibrationSheet(*target, *paper, dialog.Offset(), QStringLiteral("位置調整シート"));
    } catch (const std::exception& error) {
        if (TAppFrame* frame = AppFrame()) frame->HandleException(error);
    }
}

} // namespace

QStringList SystemPrinters() { return QPrinterInfo::availablePrinterNames(); }

QString DefaultSystemPrinter() { return QPrinterInfo::defaultPrinterName(); }

bool RunPrinterSettingCommand(QWidget& window, TDocumentSession& session, const QString& printer) {
    TLabelData& document = session.Document();
    std::optional<TPrintSettingData> data;
    if (document.Paper()) data = SettingData(document);
    const TPaperPrintSetting rules;
    TfrmPrinterSetting dialog(QtPrinterSystem(), &rules, data, printer, &window);
    return dialog.exec() == QDialog::Accepted;
}

void RunPrintCommand(QWidget& window, TDocumentSession& session, IFileDialogs& dialogs) {
    TLabelData& document = session.Document();
    const TPaperInfo* paper = document.Paper();
    if (!paper) return;
    TProfileDB2* database = session.ProfileDB();
    const int profileCount = database ? database->Count() : 0;
    const int selectedProfiles = database ? int(database->SelectedProfiles().size()) : 0;
    // Merged profiles come from the database; a fixed profile is the one the card shows.
    const auto profilesOf = [database](const TPrintSpec& job) {
        return database && !job.FixedProfile ? DatabaseProfiles(*database, job) : TPrintProfiles{};
    };
    TfrmPrintPaper dialog(*paper, document.CurrentSheet() == kBackSheet, profileCount, selectedProfiles,
                          SystemPrinters(),
                          CurrentPrinter().Name.isEmpty() ? DefaultSystemPrinter() : CurrentPrinter().Name,
                          &window);
    dialog.OnPreview = [&] {
        const TPrintSpec job = TPrintMemory::Current().Job(paper->FaceCount(), selectedProfiles);
        TfrmPrintPreview preview(document, job, TRect{}, &dialog, profilesOf(job));
        // 印刷 in the preview starts the job as the dialog's own button does.
        if (preview.exec() == QDialog::Accepted) dialog.accept();
    };
    dialog.OnPrinterSetting = [&] {
        const QString chosen = dialog.Printer() == kPdfPrinterName ? QString() : dialog.Printer();
        if (RunPrinterSettingCommand(dialog, session, chosen))
            dialog.SetPrinters(SystemPrinters(), CurrentPrinter().Name);
    };
    dialog.OnCalibrate = [&] { PrintCalibration(dialog, session, dialogs); };
    dialog.PaperSizeName = [&](const QString& printer) { return PrinterPaperSizeName(document, printer); };
    if (dialog.exec() != QDialog::Accepted) return;
    const std::unique_ptr<TPrintTarget> target = ChooseTarget(dialog.Printer(), dialogs, session);
    if (!target) return;

    document.SetLastPrint(NowDateTime());
    TfrmPrinting progressWindow(&window);
    progressWindow.show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TSTDPhasedProgress progress(progressWindow.Bar());
    const TPrintSpec job = TPrintMemory::Current().Job(paper->FaceCount(), selectedProfiles);
    TPrintSite site(document, &progress, job, profilesOf(job));
    site.SetJobTitle(session.PrintTitle());
    if (TAppFrame* frame = AppFrame()) site.SetBanding(frame->ReadInteger(QStringLiteral("Banding"), 1));
    progressWindow.OnAbort = [&site] { site.SetAborted(true); };
    std::unique_ptr<TPrinterConfiguration> printer;
    if (dialog.Printer() != kPdfPrinterName) {
        try {
            printer = std::make_unique<TPrinterConfiguration>(QtPrinterSystem(), dialog.Printer());
        } catch (const std::exception&) {
            // The job itself reports a printer that cannot be opened.
        }
    }
    if (printer)
        site.AdjustDeviceCaps = [&printer](const TDeviceCaps& device) {
            const TmCanonEdgeToEdgeAdjuster canon(*printer, device);
            const TmEpsonEdgeToEdgeAdjuster epson(*printer, device);
            return epson.Adjust(canon.Adjust(device));
        };
    site.Execute(*target);
}

} // namespace vellum
