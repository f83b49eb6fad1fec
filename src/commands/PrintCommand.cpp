/*
 * Runs a print job from start to finish. TPrintCommand::Execute asks IPrintQuestions for the job,
 * turns the chosen queue into a TPrinterConfiguration, and gives the paper's settings to a queue
 * other than the current one. It then opens a target and hands the document to a TPrintSite. The
 * job question calls back into Preview, PaperSizeName and PrintCalibration through the request's
 * lambdas, so these must work while Job runs. Changes to the printer list are followed before the
 * question, and again when the chosen queue cannot be opened. The PDF printer never gets a
 * configuration and writes to a file.
 */
#include "commands/PrintCommand.h"

#include "appframe/AppFrame.h"
#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "commands/DocumentSession.h"
#include "document/LabelData.h"
#include "paper/ExMeishiInfo.h"
#include "paper/PaperInfo.h"
#include "print/CalibrationSheet.h"
#include "print/DatabaseProfiles.h"
#include "print/EdgeToEdgeAdjuster.h"
#include "print/PaperPrintSetting.h"
#include "print/PrintSite.h"
#include "print/PrintTarget.h"
#include "print/PrinterChanges.h"
#include "print/PrinterConfiguration.h"
#include "profile/ProfileDB2.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace vellum {

// PaperSizeName, Target and Execute compare against this name to send the job to a file instead of
// a queue.
const QString kPdfPrinterName = QStringLiteral("PDF");

namespace {

// The document's back sheet.
constexpr int kBackSheet = 1;

// The paper's needs of the printer.
TPrintSettingData SettingData(TLabelData& document) {
    // This dereferences the paper, so every caller checks document.Paper() first.
    return PrintSettingData(*document.Paper(), &document.ExtraCardInfo());
}

void ShowMessage(const QString& text) {
    // Without a frame the message is dropped.
    if (TAppFrame* frame = AppFrame()) frame->ShowMessage(text);
}

// Counts the cells marked Print across all sheets; for example, two sheets with 8 and 3 marked
// cells give 11.
int PlannedCards(const TPrintPlan& plan) {
    int cards = 0;
    for (const auto& sheet : plan)
        for (const TPrintCell& cell : sheet) cards += cell.Print ? 1 : 0;
    return cards;
}

} // namespace

void ApplyDocumentPaperToPrinter(TDocumentSession& session, const TPaperPrintSetting& rules,
                                 IPrinterSystem& system) {
    TLabelData& document = session.Document();
    if (document.Paper()) ApplyPaperToPrinter(system, rules, SettingData(document));
}

void FollowSystemPrinters(TDocumentSession& session, const TPaperPrintSetting& rules,
                          IPrinterSystem& system) {
    // A message means the current printer changed, so the paper is reapplied to the new one before
    // the user is told.
    const std::optional<QString> message = FollowPrinterChanges(system);
    if (!message) return;
    ApplyDocumentPaperToPrinter(session, rules, system);
    ShowMessage(*message);
}

std::unique_ptr<TPrintTarget> TGivenPrintAnswers::Printer(const QString&, const TmDeviceMode*) {
    // No queue can be opened from given answers, so Target throws for any named printer and only
    // the PDF path prints.
    return nullptr;
}

TPrintCommand::TPrintCommand(TDocumentSession& session, IPrinterSystem& system, IPrintQuestions& questions,
                             const TPaperPrintSetting& rules)
    : FSession(session), FSystem(system), FQuestions(questions), FRules(rules) {}

TPrintProfiles TPrintCommand::ProfilesOf(const TPrintSpec& job) const {
    // Merged profiles come from the database; a fixed profile is the one the card shows.
    TProfileDB2* database = FSession.ProfileDB();
    // A job with a fixed profile, or a session without a database, gets empty profiles.
    return database && !job.FixedProfile ? DatabaseProfiles(*database, job) : TPrintProfiles{};
}

QString TPrintCommand::PaperSizeName(const QString& printer) const {
    TLabelData& document = FSession.Document();
    // The PDF printer has no paper sizes, and without a paper there is nothing to match; both give
    // an empty name.
    if (printer == kPdfPrinterName || !document.Paper()) return {};
    // A failure to open or configure the printer also gives an empty name, so the question can
    // show the size as unknown instead of failing.
    try {
        TPrinterConfiguration config(FSystem, printer);
        const TPrintSettingData data = SettingData(document);
        // The rules are applied to this local configuration, so the name is the size the paper
        // would select on that printer.
        FRules.Apply(config, data);
        return vellum::PaperSizeName(config, {data.Width, data.Height});
    } catch (const std::exception&) {
        return {};
    }
}

// The printer's queue with the settings of mode, or the PDF file (asked
// for when none is given); none when cancelled.
std::unique_ptr<TPrintTarget> TPrintCommand::Target(const QString& printer, const TmDeviceMode* mode,
                                                    const QString& pdfFile) {
    // A queue that cannot be opened throws instead of returning null, so only a cancelled PDF
    // dialog returns null.
    if (printer != kPdfPrinterName) {
        std::unique_ptr<TPrintTarget> target = FQuestions.Printer(printer, mode);
        if (!target)
            throw Exception(
                Format(QStringLiteral("プリンタ「%s」を開けないため、印刷できませんでした"), printer));
        return target;
    }
    // A file named in the answer skips the dialog.
    if (!pdfFile.isEmpty()) return std::make_unique<TPdfPrintTarget>(pdfFile);
    TFileDialogRequest request;
    request.Title = QStringLiteral("PDF ファイルに印刷");
    request.Filter = QStringLiteral("PDF ファイル (*.pdf)|*.pdf");
    request.DefaultExt = QStringLiteral("pdf");
    // An unsaved document has no file name, so the dialog gets no preset folder or name; for
    // example, /work/shop.card.lbx suggests /work and shop.card.pdf, because completeBaseName
    // keeps the inner dots.
    if (!FSession.FileName().isEmpty()) {
        const QFileInfo document(FSession.FileName());
        request.InitialDir = document.absolutePath();
        request.FileName = document.completeBaseName() + QStringLiteral(".pdf");
    }
    const TFileDialogAnswer answer = FQuestions.PdfFile(request);
    // Cancelling and accepting an empty name both count as cancelled.
    if (!answer.Accepted || answer.FileName.isEmpty()) return nullptr;
    return std::make_unique<TPdfPrintTarget>(answer.FileName);
}

void TPrintCommand::PrintCalibration(const QString& printer, TPoint offset) {
    const TPaperInfo* paper = FSession.Document().Paper();
    if (!paper) return;
    try {
        // The current printer's device mode is passed only when printing to that same queue; any
        // other queue uses its own settings.
        const TPrinterSelection& current = CurrentPrinter();
        const std::unique_ptr<TPrintTarget> target =
            Target(printer, current.Name == printer ? &current.DeviceMode : nullptr, QString());
        // A cancelled PDF dialog prints nothing.
        if (target) PrintCalibrationSheet(*target, *paper, offset, QStringLiteral("位置調整シート"));
    } catch (const std::exception& error) {
        // This is reached through the request's Calibrate callback, so errors are shown here
        // instead of going back into the job question.
        if (TAppFrame* frame = AppFrame()) frame->HandleException(error);
    }
}

TPrintResult TPrintCommand::Execute() {
    TLabelData& document = FSession.Document();
    const TPaperInfo* paper = document.Paper();
    if (!paper) return {};
    // Printer changes are followed before the question, so the request lists current queues and a
    // vanished current printer has already been replaced.
    FollowSystemPrinters(FSession, FRules, FSystem);

    TProfileDB2* database = FSession.ProfileDB();
    TPrintJobRequest request;
    request.Paper = paper;
    // Only sheet index 1 counts as the back sheet.
    request.BackSheet = document.CurrentSheet() == kBackSheet;
    request.ProfileCount = database ? database->Count() : 0;
    request.SelectedProfiles = database ? int(database->SelectedProfiles().size()) : 0;
    request.Printers = FSystem.PrinterNames();
    // With no current printer the system default is offered; TNoPrinterSystem returns empty names
    // for both.
    request.Printer = CurrentPrinter().Name.isEmpty() ? FSystem.DefaultPrinterName() : CurrentPrinter().Name;
    // The callbacks capture this and document by reference, so they are valid only during this
    // call.
    request.Preview = [this, &document](const TPrintSpec& job) {
        return FQuestions.Preview(document, job, ProfilesOf(job));
    };
    request.PaperSizeName = [this](const QString& printer) { return PaperSizeName(printer); };
    request.Calibrate = [this](const QString& printer, TPoint offset) { PrintCalibration(printer, offset); };
    const TPrintJobAnswer answer = FQuestions.Job(request);
    if (!answer.Accepted) return {};

    std::unique_ptr<TPrinterConfiguration> printer;
    // For the PDF printer, printer stays null, which later leaves out the device mode and the
    // device-cap adjustment.
    if (answer.Printer != kPdfPrinterName) {
        try {
            printer = std::make_unique<TPrinterConfiguration>(FSystem, answer.Printer);
        } catch (const std::exception&) {
            // It went while the job was being chosen; the current printer gives way too when it was this one.
            if (FollowPrinterChanges(FSystem)) ApplyDocumentPaperToPrinter(FSession, FRules, FSystem);
            throw Exception(Format(QStringLiteral("プリンタ「%s」が見つからないため、印刷できませんでした"),
                                   answer.Printer));
        }
        // Another printer than the current one gets the paper for this job.
        if (printer->DeviceName() != CurrentPrinter().Name) {
            try {
                FRules.Apply(*printer, SettingData(document));
            } catch (const std::exception&) {
                // The job goes on with the printer's own settings.
            }
        }
    }
    // A cancelled PDF dialog returns null here and ends the job without printing.
    const std::unique_ptr<TPrintTarget> target =
        Target(answer.Printer, printer ? &printer->DeviceMode() : nullptr, answer.PdfFile);
    if (!target) return {};

    // The print date is stored before printing starts, so a job that is aborted or raises still
    // changes it.
    document.SetLastPrint(NowDateTime());
    // The abort callback reaches the site only through running, which is null before the site
    // exists and after this function leaves.
    TPrintSite* running = nullptr;
    const std::unique_ptr<IPrintProgress> progress = FQuestions.Progress([&running] {
        if (running) running->SetAborted(true);
    });
    // Without a progress window the site gets null phases.
    TPrintSite site(document, progress ? progress->Phases() : nullptr, answer.Job, ProfilesOf(answer.Job));
    running = &site;
    // An abort that arrives as the job unwinds finds no site.
    const auto forget = qScopeGuard([&running] { running = nullptr; });
    site.SetJobTitle(FSession.PrintTitle());
    site.SetDocumentName(FSession.FileName());
    TAppFrame* frame = AppFrame();
    // The answer's banding comes first; next is the Banding setting with a default of 1; without a
    // frame the value is 1.
    site.SetBanding(answer.Banding ? *answer.Banding
                    : frame        ? frame->ReadInteger(QStringLiteral("Banding"), 1)
                                   : 1);
    // Only a real queue gets the device-cap adjustment: the two edge-to-edge adjusters are
    // chained, and the first one's result feeds the second.
    if (printer)
        site.AdjustDeviceCaps = [&printer](const TDeviceCaps& device) {
            const TmCanonEdgeToEdgeAdjuster canon(*printer, device);
            const TmEpsonEdgeToEdgeAdjuster epson(*printer, device);
            return epson.Adjust(canon.Adjust(device));
        };
    // Exceptions from printing propagate to the caller after the scope guard has cleared running.
    site.Execute(*target);
    // A job of no sheet prints nothing either.
    if (site.Aborted() || site.Plan().empty()) return {};
    return {true, PlannedCards(site.Plan())};
}

} // namespace vellum
