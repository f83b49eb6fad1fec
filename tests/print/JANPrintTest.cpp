// Bar codes printed to PDF, rasterised as a 600 dpi printer would print them
// and read back by an independent decoder (zbarimg of zbar-tools).
#include "../support/TestCatalogue.h"
#include "core/DOList.h"
#include "document/DocumentClasses.h"
#include "document/LabelData.h"
#include "objects/JANCode.h"
#include "objects/LOJANCode.h"
#include "objects/ObjectClasses.h"
#include "paper/PaperClasses.h"
#include "print/PrintSite.h"
#include "print/PrintTarget.h"

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace vellum::test {
namespace {

constexpr int kDpi = 600;

// Random leading digits and their check digit.
QString RandomCode(std::mt19937& random, int leading) {
    std::uniform_int_distribution<int> digit(0, 9);
    QString code;
    for (int i = 0; i < leading; ++i) code += QChar(u'0' + digit(random));
    return code + QChar(u'0' + JANCheckDigit(code));
}

struct TPrinted {
    QString Code;
    int Card = 0;
    TRect Bounds; // on the card
};

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// Widths of the dark and light runs along a row, from the first dark pixel to the last.
std::vector<int> Runs(const QImage& image, int y) {
    std::vector<int> runs;
    int x = 0;
    while (x < image.width() && !Dark(image, x, y)) ++x;
    int last = image.width() - 1;
    while (last > x && !Dark(image, last, y)) --last;
    while (x <= last) {
        const bool dark = Dark(image, x, y);
        int n = 0;
        while (x <= last && Dark(image, x, y) == dark) ++x, ++n;
        runs.push_back(n);
    }
    return runs;
}

TEST(JANPrint, PrintedCodesScanUprightAndTurned) {
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        GTEST_SKIP() << "zbarimg (Debian package zbar-tools) is missing: no bar code is decoded";
    RegisterPaperClasses();
    RegisterDocumentClasses();
    RegisterObjectClasses();

    // Ten cards, each with an EAN-13 and an EAN-8 code, both upright and turned a quarter.
    TLabelData doc;
    auto paper = CardSheet(QStringLiteral("A4 10面"), 2, 5);
    doc.SetPaper(paper.get());
    doc.SetSeparatelyDesign(true);
    std::mt19937 random(20261213);
    std::vector<TPrinted> printed;
    for (int card = 0; card < 10; ++card) {
        TOwnedDOList objects;
        const auto add = [&](const QString& code, const TRect& frame, int angle) {
            auto& object = static_cast<TLOJANCode&>(objects.Give(std::make_unique<TLOJANCode>()));
            object.SetRect(frame);
            object.SetAngle(angle);
            object.SetJANCode(code);
            printed.push_back({code, card, object.GetBounds()});
        };
        const QString ean13 = RandomCode(random, 12), ean8 = RandomCode(random, 7);
        add(ean13, {30, 30, 330, 130}, 0);
        add(ean13, {350, 225, 650, 325}, 90);
        add(ean8, {30, 300, 250, 400}, 0);
        add(ean8, {640, 225, 860, 325}, 270);
        doc.SaveCard(card, objects);
    }
    // VELLUM_KEEP_DOCUMENT=file keeps the document for a look with the programs.
    if (const QString keep = qEnvironmentVariable("VELLUM_KEEP_DOCUMENT"); !keep.isEmpty()) doc.Save(keep);

    QTemporaryDir dir;
    TPrintSpec job;
    job.PageCount = 1;
    job.AllFaces = true;
    job.FixedProfile = true;
    {
        TPrintSite site(doc, nullptr, job);
        TPdfPrintTarget pdf(dir.filePath(QStringLiteral("codes.pdf")), kDpi);
        site.Execute(pdf);
    }
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-aa"),
                  QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                  QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("codes.pdf")),
                  dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(60000));
    ASSERT_EQ(raster.exitCode(), 0) << raster.readAllStandardError().toStdString();
    // A whole A4 page at 600 dpi is beyond Qt's default limit for one image.
    QImageReader::setAllocationLimit(1024);
    const QImage page(dir.filePath(QStringLiteral("page.pgm")));
    ASSERT_FALSE(page.isNull());

    // Each symbol cut out on its own with a margin of white.
    const auto pixels = [](int32_t units) { return MulDiv(units, kDpi, 254); };
    QStringList files;
    QStringList expected;
    for (size_t i = 0; i < printed.size(); ++i) {
        const TPrinted& p = printed[i];
        const TRect face = doc.Paper()->FacePlacedRect(p.Card);
        const QRect crop(pixels(face.Left + p.Bounds.Left - 20), pixels(face.Top + p.Bounds.Top - 20),
                         pixels(p.Bounds.Width() + 40), pixels(p.Bounds.Height() + 40));
        const QImage symbol = page.copy(crop);
        files << dir.filePath(QStringLiteral("symbol%1.pgm").arg(i));
        ASSERT_TRUE(symbol.save(files.back()));
        expected << (p.Code.size() == 13 ? QStringLiteral("EAN-13:") : QStringLiteral("EAN-8:")) + p.Code;
        // Upright codes: every bar and gap across the upper bars is a whole number of equal modules.
        if (i % 4 == 0 || i % 4 == 2) {
            const std::vector<int> runs = Runs(symbol, pixels(20 + 20));
            ASSERT_EQ(runs.size(), p.Code.size() == 13 ? 59u : 43u) << p.Code.toStdString();
            const int module = *std::min_element(runs.begin(), runs.end());
            EXPECT_GE(module, 5);
            for (int run : runs) EXPECT_EQ(run % module, 0) << p.Code.toStdString() << " run " << run;
        }
    }
    QProcess decoder;
    decoder.start(zbarimg, QStringList{QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                       QStringLiteral("-Sean13.enable"), QStringLiteral("-Sean8.enable")}
                               << files);
    ASSERT_TRUE(decoder.waitForFinished(60000));
    QStringList decoded =
        QString::fromLatin1(decoder.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    decoded.sort();
    expected.sort();
    EXPECT_EQ(decoded.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

} // namespace
} // namespace vellum::test
