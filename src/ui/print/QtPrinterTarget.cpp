/*
 * Prints through a QPrinter, painting on a canvas that exists only from a successful Begin until
 * End or Abort. The constructor merges CUPS options derived from a device mode into those Qt
 * already set on the print engine. Begin opens the painter, NewPage advances a page, End finishes
 * the job and reports a printer error, and Abort or the destructor cancels a job still open.
 */
#include "ui/print/QtPrinterTarget.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "platform/PainterCanvas.h"
#include "print/CupsJobOptions.h"

#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>

namespace vellum {

namespace {

// The print engine's key for the CUPS options of the job (Qt's own
// PPK_CupsOptions, not in its public headers): names and values alternating.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

} // namespace

TQtPrinterTarget::TQtPrinterTarget(const QString& printerName, const TmDeviceMode* mode)
    : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    FPrinter->setPrinterName(printerName);
    // Only native output to a queue carries the options. With no mode, or with PDF output, the
    // queue's defaults apply.
    if (!mode || FPrinter->outputFormat() != QPrinter::NativeFormat) return;
    const QStringList ours = CupsJobOptions(*mode);
    if (ours.isEmpty()) return;
    // Options Qt set for itself stay unless the device mode names them.
    const QStringList own = FPrinter->printEngine()->property(kCupsOptions).toStringList();
    QStringList names;
    // Options alternate name and value, so the even indices are the names. For example, ours
    // {"media","A4"} and own {"media","Letter","sides","one-sided"} give
    // {"media","A4","sides","one-sided"}.
    for (qsizetype i = 0; i < ours.size(); i += 2) names << ours[i];
    QStringList options = ours;
    // The i + 1 < size test skips a trailing name that has no value.
    for (qsizetype i = 0; i + 1 < own.size(); i += 2)
        if (!names.contains(own[i])) options << own[i] << own[i + 1];
    FPrinter->printEngine()->setProperty(kCupsOptions, options);
}

QStringList TQtPrinterTarget::CupsOptions() const {
    return FPrinter->printEngine()->property(kCupsOptions).toStringList();
}

// Cancels any open job, so destroying the target mid-job sends nothing to the queue.
TQtPrinterTarget::~TQtPrinterTarget() { Abort(); }

void TQtPrinterTarget::SetPaper(int32_t portraitWidth, int32_t portraitHeight, bool landscape) {
    FPrinter->setPageSize(
        QPageSize(QSizeF(portraitWidth / 10.0, portraitHeight / 10.0), QPageSize::Millimeter));
    FPrinter->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TQtPrinterTarget::Begin(const QString& title) {
    FPrinter->setDocName(title);
    // Making the canvas starts painting on the printer. If the painter is not active, the canvas
    // is dropped before throwing, so Printing stays false and Abort does nothing.
    FCanvas = std::make_unique<TPainterCanvas>(static_cast<QPagedPaintDevice&>(*FPrinter));
    if (!FCanvas->Painter().isActive()) {
        FCanvas.reset();
        throw Exception(
            Format(QStringLiteral("プリンタ %s で印刷を開始できません"), FPrinter->printerName()));
    }
}

TCanvas& TQtPrinterTarget::Canvas() { return *FCanvas; }

void TQtPrinterTarget::NewPage() {
    if (!FPrinter->newPage())
        throw Exception(
            Format(QStringLiteral("プリンタ %s に次のページを送れません"), FPrinter->printerName()));
}

bool TQtPrinterTarget::Printing() const {
    // True only between a successful Begin and End or Abort, and only while the printer reports
    // neither an error nor an abort.
    return FCanvas && FPrinter->printerState() != QPrinter::Error &&
           FPrinter->printerState() != QPrinter::Aborted;
}

void TQtPrinterTarget::End() {
    // Ending the painter hands the job to the queue.
    FCanvas.reset();
    if (FPrinter->printerState() == QPrinter::Error)
        throw Exception(
            Format(QStringLiteral("プリンタ %s で印刷できませんでした"), FPrinter->printerName()));
}

void TQtPrinterTarget::Abort() {
    if (!FCanvas) return;
    // abort runs before the canvas ends its painter, so the pages are discarded rather than handed
    // to the queue.
    FPrinter->abort();
    FCanvas.reset();
}

} // namespace vellum
