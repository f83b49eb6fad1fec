#pragma once
// The print workflow of the window and the command-line tool alike: the job
// is asked for, its printer checked and given the paper, the print date
// stored and the job printed with progress and abort. The window answers
// the questions with its print dialogs, the tool with its arguments, tests
// with scripts.

#include "base/Numerics.h"
#include "commands/FileDialogs.h"
#include "print/PrintSpec.h"
#include "print/PrinterSystem.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vellum {

class TDocumentSession;
class TLabelData;
class TPaperInfo;
class TPaperPrintSetting;
class TPhasedProgressBase;
class TPrintTarget;
struct TPrintProfiles;

// The printer that writes a PDF file; always offered, also without any queue.
extern const QString kPdfPrinterName;

// What the job question is told.
struct TPrintJobRequest {
    const TPaperInfo* Paper = nullptr;
    // The document's back sheet is printed (card numbers are then mirrored).
    bool BackSheet = false;
    // In the profile database merged from; 0 without one.
    int ProfileCount = 0;
    int SelectedProfiles = 0;
    // The system's queues, and the one to offer first.
    QStringList Printers;
    QString Printer;
    // Shows the preview of job; true when the user starts printing from it.
    std::function<bool(const TPrintSpec& job)> Preview;
    // The paper size the printer takes for the sheet; empty when unknown.
    std::function<QString(const QString& printer)> PaperSizeName;
    // Prints the calibration sheet on printer with offset (0.1 mm).
    std::function<void(const QString& printer, TPoint offset)> Calibrate;
};

struct TPrintJobAnswer {
    bool Accepted = false;
    TPrintSpec Job;
    // A queue of the printer system, or kPdfPrinterName.
    QString Printer;
    // The PDF file; empty asks for one.
    QString PdfFile;
    // 0 straight onto the device, 1 standard bands, 2 bands at the device's
    // resolution; none: the "Banding" setting.
    std::optional<int> Banding;
};

// Shown while a job runs, until it is freed.
class IPrintProgress {
public:
    virtual ~IPrintProgress() = default;
    // Where the job reports its steps; null for nowhere.
    virtual TPhasedProgressBase* Phases() = 0;
};

class IPrintQuestions {
public:
    virtual ~IPrintQuestions() = default;
    // The job and its printer; not accepted cancels.
    virtual TPrintJobAnswer Job(const TPrintJobRequest& request) = 0;
    // The queue as a target with the device mode's settings (null: the
    // queue's own); null when it cannot be opened.
    virtual std::unique_ptr<TPrintTarget> Printer(const QString& name, const TmDeviceMode* mode) = 0;
    // The PDF file to write; not accepted cancels.
    virtual TFileDialogAnswer PdfFile(const TFileDialogRequest& request) = 0;
    // The preview of the job as it would print; true starts printing.
    virtual bool Preview(TLabelData& document, const TPrintSpec& job, const TPrintProfiles& profiles) = 0;
    // The progress of the running job; abort stops it. Null shows none.
    virtual std::unique_ptr<IPrintProgress> Progress(std::function<void()> abort) = 0;
};

struct TPrintResult {
    // False when cancelled, aborted or of no sheet: nothing was printed.
    bool Printed = false;
    // The cards the plan printed, on all sheets.
    int Cards = 0;
};

// Answers given up front, as the command line gives them: the job with its
// PDF file and print mode; no queue, preview or progress.
class TGivenPrintAnswers : public IPrintQuestions {
public:
    explicit TGivenPrintAnswers(TPrintJobAnswer answer) : FAnswer(std::move(answer)) {}
    TPrintJobAnswer Job(const TPrintJobRequest&) override { return FAnswer; }
    std::unique_ptr<TPrintTarget> Printer(const QString&, const TmDeviceMode*) override;
    TFileDialogAnswer PdfFile(const TFileDialogRequest&) override { return {}; }
    bool Preview(TLabelData&, const TPrintSpec&, const TPrintProfiles&) override { return false; }
    std::unique_ptr<IPrintProgress> Progress(std::function<void()>) override { return nullptr; }

private:
    TPrintJobAnswer FAnswer;
};

// A printer system without queues, for the tool that prints to PDF files only.
class TNoPrinterSystem : public IPrinterSystem {
public:
    QStringList PrinterNames() override { return {}; }
    QString DefaultPrinterName() override { return {}; }
    bool Describe(const QString&, TPrinterDescription&) override { return false; }
    TmDeviceMode DefaultDeviceMode(const QString&) override { return {}; }
    std::vector<TFormInfo> Forms(const QString&, const TmDeviceMode&) override { return {}; }
    TmDeviceMode Validate(const QString&, const TmDeviceMode& mode) override { return mode; }
};

class TPrintCommand {
public:
    // rules: the catalogue's paper-to-printer rules. Nothing is owned.
    TPrintCommand(TDocumentSession& session, IPrinterSystem& system, IPrintQuestions& questions,
                  const TPaperPrintSetting& rules);

    // Asks for the job and prints it; nothing without a paper. Raises when
    // the job fails or its printer is gone.
    TPrintResult Execute();
    // The calibration sheet of the document's paper; failures are reported
    // through the frame.
    void PrintCalibration(const QString& printer, TPoint offset);
    QString PaperSizeName(const QString& printer) const;

private:
    TPrintProfiles ProfilesOf(const TPrintSpec& job) const;
    std::unique_ptr<TPrintTarget> Target(const QString& printer, const TmDeviceMode* mode,
                                         const QString& pdfFile);

    TDocumentSession& FSession;
    IPrinterSystem& FSystem;
    IPrintQuestions& FQuestions;
    const TPaperPrintSetting& FRules;
};

// Applies the document's paper to the current printer; failures are ignored.
void ApplyDocumentPaperToPrinter(TDocumentSession& session, const TPaperPrintSetting& rules,
                                 IPrinterSystem& system);
// After the system's printers may have changed: a current printer that is
// gone gives way to the default one, the user is told, and the paper is
// applied to the new one.
void FollowSystemPrinters(TDocumentSession& session, const TPaperPrintSetting& rules, IPrinterSystem& system);

} // namespace vellum
