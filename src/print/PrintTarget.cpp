/*
 * Writes a PDF job through a TAtomicFile. Begin opens that file, wraps its handle in a QFile and
 * paints on a QPdfWriter at the chosen resolution. End finishes the painter, flushes the QFile and
 * commits the file only when nothing failed. Abort runs from the destructor, from the start of
 * Begin and from Fail; it releases the canvas, writer, device and file, in that order. Fail works
 * out a reason and raises it.
 */
#include "print/PrintTarget.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "platform/AtomicFile.h"
#include "platform/PainterCanvas.h"
#include "platform/SystemReasons.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cerrno>

#include <sys/statvfs.h>

namespace vellum {

TPdfPrintTarget::TPdfPrintTarget(QString fileName, int dpi) : FFileName(std::move(fileName)), FDpi(dpi) {}

TPdfPrintTarget::~TPdfPrintTarget() { Abort(); }

void TPdfPrintTarget::SetPaper(int32_t portraitWidth, int32_t portraitHeight, bool landscape) {
    // Sizes are clamped to at least 1 (0.1 mm), so a zero or negative size never reaches
    // QPageSize.
    FWidth = std::max(1, portraitWidth);
    FHeight = std::max(1, portraitHeight);
    FLandscape = landscape;
    // During a job the size is the next page's.
    if (FWriter && !FWriter->setPageLayout(Layout())) Fail();
}

QPageLayout TPdfPrintTarget::Layout() const {
    // Tenths of a millimetre become millimetres: the default 2100 x 2970 gives 210 x 297 mm.
    // ExactMatch keeps that size instead of snapping to a named standard size, and the zero
    // margins make the page cover the whole sheet.
    const QPageSize size(QSizeF(FWidth / 10.0, FHeight / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, FLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
}

void TPdfPrintTarget::Fail() {
    // Qt keeps no errno: a full file system is what the user can act on, so it is named.
    struct statvfs space {};
    // The disk counts as full only while the file's handle is open and fstatvfs reports no blocks
    // left for ordinary users.
    const bool full =
        FFile && FFile->Handle() >= 0 && ::fstatvfs(FFile->Handle(), &space) == 0 && space.f_bavail == 0;
    // A full disk wins over the QFile's own error; when neither applies, the message has no reason
    // in parentheses.
    const QString reason = full      ? ErrnoReason(ENOSPC)
                           : FDevice ? FileErrorReason(FDevice->error())
                                     : QString();
    // The job is dropped before the exception leaves, so nothing holds the file's handles
    // afterwards.
    Abort();
    if (reason.isEmpty())
        throw Exception(Format(QStringLiteral("PDF ファイル %s を書き込めません"), FFileName));
    throw Exception(Format(QStringLiteral("PDF ファイル %s を書き込めません（%s）"), FFileName, reason));
}

void TPdfPrintTarget::Begin(const QString& title) {
    // Any earlier job is dropped first, so Begin can start again on the same target.
    Abort();
    FFile = std::make_unique<TAtomicFile>(FFileName);
    FDevice = std::make_unique<QFile>();
    // The QFile writes to the atomic file's handle but leaves closing it to the TAtomicFile.
    if (!FDevice->open(FFile->Handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) Fail();
    FWriter = std::make_unique<QPdfWriter>(FDevice.get());
    FWriter->setResolution(FDpi);
    FWriter->setTitle(title);
    FWriter->setCreator(QStringLiteral("Vellum4"));
    if (!FWriter->setPageLayout(Layout())) Fail();
    FCanvas = std::make_unique<TPainterCanvas>(*FWriter);
    // An inactive painter means the writer could not start on the device.
    if (!FCanvas->Painter().isActive()) Fail();
}

TCanvas& TPdfPrintTarget::Canvas() { return *FCanvas; }

void TPdfPrintTarget::NewPage() {
    // NewPage before Begin (no writer yet) raises through Fail.
    if (!FWriter || !FWriter->newPage()) Fail();
}

bool TPdfPrintTarget::Printing() const {
    // Any error on the file device turns this false, so the site stops and calls RaiseFailure.
    return FCanvas && FCanvas->Painter().isActive() && FDevice->error() == QFileDevice::NoError;
}

void TPdfPrintTarget::End() {
    // End without a running job raises.
    if (!FCanvas) Fail();
    // Ending the painter writes the rest of the file.
    FCanvas.reset();
    FWriter.reset();
    const bool written = FDevice->flush() && FDevice->error() == QFileDevice::NoError;
    FDevice.reset();
    if (!written) Fail();
    // The commit comes only after the writer is gone and the flush succeeded.
    FFile->Commit();
    FFile.reset();
}

void TPdfPrintTarget::Abort() {
    // Objects go in reverse of creation, because each one uses the next one down.
    FCanvas.reset();
    FWriter.reset();
    FDevice.reset();
    FFile.reset();
}

} // namespace vellum
