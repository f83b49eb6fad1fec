// A printer's scale correction: the whole page scaled about its corner, so
// the far corner of a frame the size of the sheet moves by the measured
// amount, read back from the rasterised PDF.
#include "../support/TestCatalogue.h"
#include "core/DOList.h"
#include "document/DocumentClasses.h"
#include "document/LabelData.h"
#include "objects/LORect.h"
#include "objects/ObjectClasses.h"
#include "paper/PaperClasses.h"
#include "print/PrintSite.h"
#include "print/PrintTarget.h"

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

constexpr int kDpi = 600;

// Left, top, right and bottom of the dark pixels.
QRect DarkBounds(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect PrintedFrame(TLabelData& doc, TPoint scale, const QString& dir) {
    TPrintSpec job;
    job.PageCount = 1;
    job.AllFaces = true;
    job.FixedProfile = true;
    job.Scale = scale;
    const QString pdf = dir + QStringLiteral("/frame.pdf");
    {
        TPrintSite site(doc, nullptr, job);
        TPdfPrintTarget target(pdf, kDpi);
        site.Execute(target);
    }
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-aa"),
                  QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                  QStringLiteral("-singlefile"), pdf, dir + QStringLiteral("/frame")});
    EXPECT_TRUE(raster.waitForFinished(120000));
    EXPECT_EQ(raster.exitCode(), 0);
    QImageReader::setAllocationLimit(1024);
    return DarkBounds(QImage(dir + QStringLiteral("/frame.pgm")).convertToFormat(QImage::Format_Grayscale8));
}

TEST(PrintScale, TheFarCornerOfAnA4FrameMovesByTheMeasuredScale) {
    RegisterPaperClasses();
    RegisterDocumentClasses();
    RegisterObjectClasses();
    auto paper = CardSheet(QStringLiteral("A4 1面"), 1, 1);
    paper->FaceWidth = 1900;
    paper->FaceHeight = 2770;
    TLabelData doc;
    doc.SetPaper(paper.get());
    TOwnedDOList objects;
    auto& frame = static_cast<TLORect&>(objects.Give(std::make_unique<TLORect>()));
    frame.SetRect({0, 0, 1900, 2770});
    frame.SetFrameWidth(3);
    doc.SaveCard(0, objects);

    QTemporaryDir dir;
    const QRect plain = PrintedFrame(doc, {0, 0}, dir.path());
    const QRect scaled = PrintedFrame(doc, {5, -5}, dir.path());
    // Unscaled, the frame lies 10 mm in from the corner and ends at 200 x 287 mm.
    const auto px = [](double mm) { return mm * kDpi / 25.4; };
    EXPECT_NEAR(plain.left(), px(10), 2);
    EXPECT_NEAR(plain.right() + 1, px(200), 2);
    EXPECT_NEAR(plain.bottom() + 1, px(287), 2);
    // 100.5 % across moves the far corner 1.0 mm right, 99.5 % down 1.435 mm up: 10 and 14 steps of
    // 0.1 mm; the near corner, 10 mm from the page's, moves by 0.05 mm only.
    const auto steps = [](int pixels) { return int(std::lround(pixels * 254.0 / kDpi)); };
    EXPECT_EQ(steps(scaled.right() - plain.right()), 10);
    EXPECT_EQ(steps(scaled.bottom() - plain.bottom()), -14);
    EXPECT_NEAR(scaled.right() + 1, px(200 * 1.005), 2);
    EXPECT_NEAR(scaled.bottom() + 1, px(287 * 0.995), 2);
    EXPECT_LE(std::abs(scaled.left() - plain.left()), 2);
    EXPECT_LE(std::abs(scaled.top() - plain.top()), 2);
}

} // namespace
} // namespace vellum::test
