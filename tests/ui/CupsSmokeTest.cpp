// Prints through a real CUPS queue that writes PDF files (cups-pdf) and
// compares the page with the built-in PDF printer's. Needs a running cupsd:
// scripts/cups-smoke starts one and runs this test; the default test run
// leaves it out.

#include "print/CalibrationSheet.h"
#include "print/PrintTarget.h"
#include "ui/print/QtPrinterTarget.h"

#include "../support/TestCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

namespace vellum::test {
namespace {

// Runs a tool and returns its standard output. It returns an empty string when the tool runs over
// 60 seconds or exits non-zero, so callers treat a failed tool as having printed nothing.
QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "Page size: w x h pts".
QSizeF PageSize(const QString& pdf) {
    // Reads the page size pdfinfo reports, giving an empty size when the line is missing or the
    // tool failed.
    const QRegularExpression pattern(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch match = pattern.match(Run(QStringLiteral("pdfinfo"), {pdf}));
    if (!match.hasMatch()) return {};
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

// The page at 150 dpi, grey.
QImage Raster(const QString& pdf, const QString& base) {
    // -singlefile makes pdftoppm write base.png for the first page, which is then reduced to 8-bit
    // grey for DarkBounds.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// Where the black marks are: the grid is grey and stays out.
QRect DarkBounds(const QImage& image) {
    // The bounds start inverted so the first dark pixel sets all four. If right is still -1,
    // nothing darker than 100 was found, and an empty QRect is returned.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QStringList Pdfs(const QString& folder) {
    // Returns the PDF names sorted by modification time, though the caller only checks membership.
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
}

// The DISABLED_ prefix keeps gtest from running this test unless disabled tests are requested.
// Without both variables the test skips instead of failing.
TEST(CupsSmoke, DISABLED_TheQueuePrintsTheSamePageAsThePdfPrinter) {
    const QString queue = qEnvironmentVariable("VELLUM_CUPS_PRINTER");
    const QString output = qEnvironmentVariable("VELLUM_CUPS_OUTPUT");
    if (queue.isEmpty() || output.isEmpty())
        GTEST_SKIP() << "VELLUM_CUPS_PRINTER and VELLUM_CUPS_OUTPUT not set";
    QTemporaryDir dir;
    // The same ten-card sheet, with offsets of 140 and 110 units, goes to both targets.
    auto paper = CardSheet(QStringLiteral("名刺10面"), 2, 5);
    paper->LeftOffset = 140;
    paper->TopOffset = 110;
    // The process id makes each run's job title distinct.
    const QString title = QStringLiteral("vellum-smoke-%1").arg(QCoreApplication::applicationPid());

    const QString reference = dir.filePath(QStringLiteral("reference.pdf"));
    TPdfPrintTarget pdf(reference);
    PrintCalibrationSheet(pdf, *paper, {}, title);

    // PDFs already in the output folder are noted, so the one this job writes can be told apart.
    const QStringList before = Pdfs(output);
    // The device mode's source, quality and driver option go with the job.
    TmDeviceMode mode;
    // The test expects source 7 to become media-source=auto, quality -4 to become print-quality=5,
    // and the free option to pass through unchanged.
    mode.Fields = dmDefaultSource | dmPrintQuality;
    mode.DefaultSource = 7;
    mode.PrintQuality = -4;
    mode.Options[QStringLiteral("job-sheets")] = QStringLiteral("none");
    TQtPrinterTarget printer(queue, &mode);
    const QStringList options = printer.CupsOptions();
    for (const char* pair : {"media-source=auto", "print-quality=5", "job-sheets=none"}) {
        const QStringList nameValue = QString::fromUtf8(pair).split(QLatin1Char('='));
        const qsizetype at = options.indexOf(nameValue[0]);
        // CupsOptions is a flat name, value list, so each name must sit at an even index with its
        // value right after it.
        EXPECT_TRUE(at >= 0 && at % 2 == 0 && options.value(at + 1) == nameValue[1]) << pair;
    }
    PrintCalibrationSheet(printer, *paper, {}, title);
    QString printed;
    QElapsedTimer waited;
    waited.start();
    // Polls every 250 ms, for up to a minute, for a file name not seen before.
    while (printed.isEmpty() && waited.elapsed() < 60000) {
        for (const QString& name : Pdfs(output))
            if (!before.contains(name)) printed = QDir(output).filePath(name);
        QThread::msleep(250);
    }
    ASSERT_FALSE(printed.isEmpty()) << "cups-pdf wrote nothing to " << output.toStdString();
    // The backend writes the file in one go, but give it a moment to close it.
    QThread::msleep(500);

    // The two page sizes, in points, may differ by at most one.
    const QSizeF expected = PageSize(reference), got = PageSize(printed);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_NEAR(got.width(), expected.width(), 1.0);
    EXPECT_NEAR(got.height(), expected.height(), 1.0);

    // At 150 dpi one pixel is about 0.17 mm, and the two pages' mark bounds may differ by one
    // pixel on each side.
    const QRect a = DarkBounds(Raster(reference, dir.filePath(QStringLiteral("reference")))),
                b = DarkBounds(Raster(printed, dir.filePath(QStringLiteral("printed"))));
    ASSERT_FALSE(a.isEmpty());
    // The figures are printed so that a passing run still shows how close the queue came.
    std::cout << "pdf printer: " << expected.width() << " x " << expected.height() << " pt, marks "
              << a.left() << "," << a.top() << " - " << a.right() << "," << a.bottom() << "\n"
              << "cups queue:  " << got.width() << " x " << got.height() << " pt, marks " << b.left() << ","
              << b.top() << " - " << b.right() << "," << b.bottom() << " (" << printed.toStdString() << ")\n";
    EXPECT_LE(std::abs(a.left() - b.left()), 1) << a.left() << " " << b.left();
    EXPECT_LE(std::abs(a.top() - b.top()), 1) << a.top() << " " << b.top();
    EXPECT_LE(std::abs(a.right() - b.right()), 1) << a.right() << " " << b.right();
    EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1) << a.bottom() << " " << b.bottom();
    // Only the queue's file is removed here, since the reference lives in the temporary folder.
    QFile::remove(printed);
}

} // namespace
} // namespace vellum::test
