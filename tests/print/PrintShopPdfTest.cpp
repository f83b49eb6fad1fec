// The print-shop PDF of a card with a background over the whole card: the
// page is the trim plus the bleed on every side, the background reaches the
// page's edge and the crop marks stand at the trim's corners, read from the
// page rasterised at 300 dpi.
#include "print/PrintShopPdf.h"
#include "../support/TestCatalogue.h"
#include "core/DOList.h"
#include "document/DocumentClasses.h"
#include "document/LabelData.h"
#include "objects/LORect.h"
#include "objects/ObjectClasses.h"
#include "paper/PaperClasses.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

constexpr int kDpi = 300;

bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool Black(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; }

TEST(PrintShopPdf, PageIsTrimAndBleedWithTheBackgroundToTheEdgeAndMarksAtTheCorners) {
    RegisterPaperClasses();
    RegisterDocumentClasses();
    RegisterObjectClasses();
    auto paper = CardSheet(QStringLiteral("A4 10面"), 2, 5);
    TLabelData doc;
    doc.SetPaper(paper.get());
    doc.SetSeparatelyDesign(false);
    TOwnedDOList objects;
    auto& background = static_cast<TLORect&>(objects.Give(std::make_unique<TLORect>()));
    background.SetRect({0, 0, 910, 550});
    TColorSpec red;
    red.SetColor(0x0000FF);
    background.SetFillColor(red);
    background.SetFrameColor(red);
    background.SetFillInside(true);
    doc.SaveCard(0, objects);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("shop.pdf"));
    TPrintShopOptions options;
    EXPECT_EQ(ExportPrintShopPdf(doc, pdf, options), 1);
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-singlefile"), pdf,
                  dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(60000));
    ASSERT_EQ(raster.exitCode(), 0);
    const QImage page =
        QImage(dir.filePath(QStringLiteral("page.ppm"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const auto px = [](double mm) { return int(std::lround(mm * kDpi / 25.4)); };
    // 91 x 55 mm and 3 mm all round.
    EXPECT_NEAR(page.width(), px(97), 1);
    EXPECT_NEAR(page.height(), px(61), 1);
    for (const QPoint& p :
         {QPoint(0, 0), QPoint(page.width() - 1, 0), QPoint(0, page.height() - 1),
          QPoint(page.width() - 1, page.height() - 1), QPoint(page.width() / 2, page.height() / 2)})
        EXPECT_TRUE(Red(page.pixel(p))) << p.x() << "," << p.y();
    // A corner mark runs along each trim edge from the page's edge to the trim's corner, no further.
    const int b = px(3), w = px(91), h = px(55);
    const auto blackNear = [&](int x, int y, bool across) {
        for (int d = -2; d <= 2; ++d)
            if (Black(page.pixel(across ? x + d : x, across ? y : y + d))) return true;
        return false;
    };
    for (const auto& [x, y] :
         {std::pair{b, b}, std::pair{b + w, b}, std::pair{b, b + h}, std::pair{b + w, b + h}}) {
        EXPECT_TRUE(blackNear(x < page.width() / 2 ? b / 2 : page.width() - b / 2, y, false))
            << x << "," << y;
        EXPECT_TRUE(blackNear(x, y < page.height() / 2 ? b / 2 : page.height() - b / 2, true))
            << x << "," << y;
        // Inside the trim the card is untouched.
        const int ix = x < page.width() / 2 ? x + px(1) : x - px(1),
                  iy = y < page.height() / 2 ? y + px(1) : y - px(1);
        EXPECT_TRUE(Red(page.pixel(ix, iy))) << ix << "," << iy;
    }
    // Centre marks in the bleed at the middle of the sides.
    EXPECT_TRUE(blackNear(b + w / 2, b / 4, true));
    EXPECT_TRUE(blackNear(b / 4, b + h / 2, false));
}

} // namespace
} // namespace vellum::test
