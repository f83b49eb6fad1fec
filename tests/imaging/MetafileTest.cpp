/*
 * Builds enhanced and older metafiles with the test writers, plays them, and compares the result
 * with the same shapes drawn directly through QPainter. Further tests cover text placement, PDF
 * output, byte-exact storage of metafiles and icons, and files whose counts and sizes are absurd.
 * Render plays bytes through PlayMetafile into a white image and reports whether the file played
 * intact. Expected draws the reference picture, and Mismatch compares the two block by block. Each
 * TDrawCase pairs a writer with its reference drawing. DrawCases feeds the comparison test and,
 * cut short, the hostile-file test.
 */
#include "imaging/Metafile.h"

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/IconImage.h"
#include "imaging/ImageFile.h"
#include "imaging/PictureEx.h"
#include "imaging/UndecodedGraphic.h"
#include "platform/PainterCanvas.h"

#include "../support/MetafileWriter.h"

#include <QBuffer>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace vellum;
using namespace vellum::test;

namespace {

constexpr int kSide = 200;

// Antialiasing is turned on to match Expected, so smooth edges compare alike. The canvas goes out
// of scope before the image is returned, which ends painting first.
QImage Render(const QByteArray& file, bool* intact = nullptr, QSize size = {kSide, kSide}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TPainterCanvas canvas(image);
        canvas.SetAntialias(true);
        const bool played = PlayMetafile(canvas, {0, 0, size.width(), size.height()}, file);
        if (intact) *intact = played;
    }
    return image;
}

QImage Expected(const std::function<void(QPainter&)>& draw) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// The share of blocks of `block` pixels whose mean colours differ visibly:
// edges may fall a pixel apart, the shapes must not.
double Mismatch(const QImage& a, const QImage& b, int block) {
    // Scaling both images down smoothly averages each block, so a line shifted by a pixel changes
    // a block's mean only a little. With block 4, a 200-pixel side gives a 50x50 grid of 2500
    // blocks.
    const QSize small(a.width() / block, a.height() / block);
    const QImage x = a.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int bad = 0;
    for (int j = 0; j < small.height(); ++j)
        for (int i = 0; i < small.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            // A block is counted once any one of its channels differs by more than 40 out of 255.
            if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
                std::abs(qBlue(p) - qBlue(q)) > 40)
                ++bad;
        }
    return double(bad) / (small.width() * small.height());
}

// Reference pens use round caps and joins; the geometric-pen case below uses a flat cap instead.
QPen GdiPen(QColor c, qreal w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// GDI colours are 0x00BBGGRR.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00A000, kBlack = 0;

// Alternates blue and orange pixels, so a stretched copy shows whether each source pixel landed in
// its own cell.
QImage Checker() {
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 255) : qRgb(255, 200, 0));
    return image;
}

struct TDrawCase {
    const char* Name;
    std::function<QByteArray()> Write;
    std::function<void(QPainter&)> Expect;
    // The comparison block size. The hatched case uses 8, so a hatch line one pixel off still
    // averages into the same block colour.
    int Block = 4;
};

std::vector<TDrawCase> DrawCases() {
    // Captured by value, so each lambda owns its own copy of the points after DrawCases returns.
    const std::vector<QPoint> triangle{{20, 180}, {100, 20}, {180, 180}};
    return {
        {"polygon with pen and brush",
         [=] {
             TEmfWriter w({kSide, kSide});
             w.Pen(1, 0, 3, kBlue).Brush(2, 0, kRed).Select(1).Select(2).Points(3, triangle);
             return w.Finish();
         },
         [=](QPainter& p) {
             p.setPen(GdiPen(Qt::blue, 3));
             p.setBrush(Qt::red);
             p.drawPolygon(QPolygon(QList<QPoint>(triangle.begin(), triangle.end())));
         }},
        {"polylines and Béziers, 16-bit points",
         [] {
             TEmfWriter w({kSide, kSide});
             // The reference draws this pen with flat caps, unlike the round-capped pen in the
             // next record.
             w.GeometricPen(1, 0x200, 6, kGreen).Select(1).Points(87, {{10, 20}, {190, 20}, {190, 60}});
             w.Pen(2, 0, 4, kBlack).Select(2).Points(2, {{10, 190}, {60, 60}, {140, 60}, {190, 190}});
             return w.Finish();
         },
         [](QPainter& p) {
             p.setPen(QPen(QColor(0, 0xA0, 0), 6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
             p.drawPolyline(QPolygon({QPoint(10, 20), QPoint(190, 20), QPoint(190, 60)}));
             p.setPen(GdiPen(Qt::black, 4));
             QPainterPath curve;
             curve.moveTo(10, 190);
             curve.cubicTo(60, 60, 140, 60, 190, 190);
             p.drawPath(curve);
         }},
        {"rectangle, ellipse, rounded rectangle",
         [] {
             TEmfWriter w({kSide, kSide});
             w.Pen(1, 0, 2, kBlack).Brush(2, 0, kBlue).Select(1).Select(2);
             w.Box(43, QRect(QPoint(10, 10), QPoint(90, 90)))
                 .Box(42, QRect(QPoint(110, 10), QPoint(190, 90)));
             w.Ints(44, {10, 110, 190, 190, 40, 40});
             return w.Finish();
         },
         [](QPainter& p) {
             p.setPen(GdiPen(Qt::black, 2));
             p.setBrush(Qt::blue);
             p.drawRect(QRectF(10, 10, 80, 80));
             p.drawEllipse(QRectF(110, 10, 80, 80));
             p.drawRoundedRect(QRectF(10, 110, 180, 80), 20, 20);
         }},
        {"arc, pie and chord counter-clockwise",
         [] {
             TEmfWriter w({kSide, kSide});
             w.Pen(1, 0, 3, kBlack).Brush(2, 0, kRed).Select(1).Select(2);
             w.Ints(45, {10, 10, 90, 90, 90, 50, 50, 10});       // arc: right to top
             w.Ints(47, {110, 10, 190, 90, 190, 50, 150, 10});   // pie: right to top
             w.Ints(46, {10, 110, 190, 190, 10, 150, 100, 190}); // chord: left to bottom
             return w.Finish();
         },
         [](QPainter& p) {
             p.setPen(GdiPen(Qt::black, 3));
             p.setBrush(Qt::red);
             p.drawArc(QRectF(10, 10, 80, 80), 0, 90 * 16);
             p.drawPie(QRectF(110, 10, 80, 80), 0, 90 * 16);
             p.drawChord(QRectF(10, 110, 180, 80), 180 * 16, 90 * 16);
         }},
        {"path filled and stroked",
         [] {
             TEmfWriter w({kSide, kSide});
             w.Pen(1, 0, 3, kBlack).Brush(2, 0, kGreen).Select(1).Select(2);
             // The records build a closed figure, one line and one Bézier, which is then filled
             // and stroked once. The reference does the same with a single closed QPainterPath.
             w.Ints(59, {}).Ints(27, {20, 100}).Ints(54, {100, 20});
             w.Points(5, {{180, 60}, {180, 140}, {100, 180}});
             w.Ints(61, {}).Ints(60, {}).Ints(63, {0, 0, 0, 0});
             return w.Finish();
         },
         [](QPainter& p) {
             p.setPen(GdiPen(Qt::black, 3));
             p.setBrush(QColor(0, 0xA0, 0));
             QPainterPath path;
             path.moveTo(20, 100);
             path.lineTo(100, 20);
             path.cubicTo(180, 60, 180, 140, 100, 180);
             path.closeSubpath();
             p.drawPath(path);
         }},
        {"hatched brush on a transparent background",
         [] {
             TEmfWriter w({kSide, kSide});
             // Any visible mismatch comes from the hatch lines alone, since the reference draws
             // with no pen and leaves the spaces between lines white.
             w.Ints(18, {1}).Brush(1, 2, kBlue, 5).Select(1).Select(0x80000008u);
             w.Box(43, QRect(QPoint(20, 20), QPoint(180, 180)));
             return w.Finish();
         },
         [](QPainter& p) {
             p.setRenderHint(QPainter::Antialiasing, false);
             p.setPen(Qt::NoPen);
             p.setBrush(QBrush(Qt::blue, Qt::DiagCrossPattern));
             p.drawRect(QRect(20, 20, 160, 160));
         },
         8},
        {"clip rectangles",
         [] {
             TEmfWriter w({kSide, kSide});
             w.Select(0x80000008u).Brush(1, 0, kRed).Select(1);
             // The reference clip is the 50..150 square minus the 90..110 square. Only that frame
             // of the ellipse may show.
             w.Box(30, QRect(QPoint(50, 50), QPoint(150, 150)))
                 .Box(29, QRect(QPoint(90, 90), QPoint(110, 110)));
             w.Box(42, QRect(QPoint(0, 0), QPoint(200, 200)));
             return w.Finish();
         },
         [](QPainter& p) {
             QPainterPath clip;
             clip.addRect(50, 50, 100, 100);
             QPainterPath hole;
             hole.addRect(90, 90, 20, 20);
             p.setClipPath(clip.subtracted(hole));
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::red);
             p.drawEllipse(QRectF(0, 0, 200, 200));
         }},
        {"world transform and a saved state",
         [] {
             TEmfWriter w({kSide, kSide});
             w.Pen(1, 0, 2, kBlack).Brush(2, 0, kBlue).Select(1).Select(2);
             w.Ints(33, {});
             const double a = 30 * M_PI / 180;
             // The matrix is a 30-degree rotation moved to (100,100), matching the reference's
             // translate and rotate.
             w.Transform(4, float(std::cos(a)), float(std::sin(a)), float(-std::sin(a)), float(std::cos(a)),
                         100, 100);
             w.Box(43, QRect(QPoint(-50, -30), QPoint(50, 30)));
             // The reference restores the saved state before the small square, so the square must
             // come out untransformed.
             w.Ints(34, {-1});
             w.Box(43, QRect(QPoint(5, 5), QPoint(35, 35)));
             return w.Finish();
         },
         [](QPainter& p) {
             p.setPen(GdiPen(Qt::black, 2));
             p.setBrush(Qt::blue);
             p.save();
             p.translate(100, 100);
             p.rotate(30);
             p.drawRect(QRectF(-50, -30, 100, 60));
             p.restore();
             p.drawRect(QRectF(5, 5, 30, 30));
         }},
        {"anisotropic mapping",
         [] {
             TEmfWriter w({kSide, kSide});
             // Logical units of 1000 map onto 200 pixels, a factor of 0.2. The box from (100,100)
             // to (900,500) therefore lands at (20,20) to (180,100), the 160x80 rectangle filled
             // in the reference.
             w.Ints(17, {8}).Ints(9, {1000, 1000}).Ints(11, {200, 200});
             w.Select(0x80000008u).Brush(1, 0, kGreen).Select(1);
             w.Box(43, QRect(QPoint(100, 100), QPoint(900, 500)));
             return w.Finish();
         },
         [](QPainter& p) { p.fillRect(QRectF(20, 20, 160, 80), QColor(0, 0xA0, 0)); }},
        {"stretched bitmap",
         [] {
             TEmfWriter w({kSide, kSide});
             w.StretchDIBits(QRect(20, 20, 160, 160), Checker());
             return w.Finish();
         },
         [](QPainter& p) { p.drawImage(QRect(20, 20, 160, 160), Checker()); }},
        {"horizontal gradient",
         [] {
             TEmfWriter w({kSide, kSide});
             TRecordBytes p;
             // Two vertices and one rectangle joining them. Red sits at (20,20) and blue at
             // (180,180), and the colour varies only along x, like the reference's gradient from x
             // 20 to 180.
             p.I32(0).I32(0).I32(0).I32(0).U32(2).U32(1).U32(0);
             p.I32(20).I32(20).U16(0xFF00).U16(0).U16(0).U16(0);
             p.I32(180).I32(180).U16(0).U16(0).U16(0xFF00).U16(0);
             p.U32(0).U32(1);
             return w.Record(118, p).Finish();
         },
         [](QPainter& p) {
             QLinearGradient g(20, 0, 180, 0);
             g.setColorAt(0, Qt::red);
             g.setColorAt(1, Qt::blue);
             p.fillRect(QRectF(20, 20, 160, 160), g);
         }},
        {"placeable older metafile",
         [=] {
             // A 2000-unit window drawn into 200 pixels scales by 0.1. The triangle, multiplied by
             // 10 here, returns to its original points, the pen width of 30 becomes 3, and the box
             // at 800,1200 of size 400 becomes the circle at 80,120 of size 40.
             TWmfWriter w(QRect(0, 0, 2000, 2000));
             w.Window(QRect(0, 0, 2000, 2000)).Pen(0, 30, kBlue).Brush(0, kRed).Select(0).Select(1);
             std::vector<QPoint> big;
             for (QPoint q : triangle) big.push_back(q * 10);
             w.Points(0x0324, big).Box(0x0418, QRect(800, 1200, 400, 400));
             return w.Finish();
         },
         [=](QPainter& p) {
             p.setPen(GdiPen(Qt::blue, 3));
             p.setBrush(Qt::red);
             p.drawPolygon(QPolygon(QList<QPoint>(triangle.begin(), triangle.end())));
             p.drawEllipse(QRectF(80, 120, 40, 40));
         }},
        {"older metafile sized by its window, with a bitmap",
         [] {
             TWmfWriter w;
             // With no placeable header, the 400-unit window alone sets the scale of one half. The
             // bitmap at 40,40 of size 320 lands at 20,20 of size 160, and the frame from 20 to
             // 380 lands from 10 to 190.
             w.Window(QRect(0, 0, 400, 400)).StretchDIB(QRect(40, 40, 320, 320), Checker());
             w.Pen(0, 0, kBlack).Brush(1, 0).Select(0).Select(1).Box(0x041B, QRect(20, 20, 360, 360));
             return w.Finish();
         },
         [](QPainter& p) {
             p.drawImage(QRect(20, 20, 160, 160), Checker());
             p.setPen(QPen(Qt::black, 1));
             p.drawRect(QRectF(10, 10, 180, 180));
         }},
    };
}

// Each case must play intact and stay under 3% mismatched blocks, which is 75 of 2500 at block 4.
// It must also differ from a blank image in more than 2% of blocks, so a file that draws nothing
// cannot pass.
TEST(Metafile, RecordsDrawAsTheSamePicturesDrawnDirectly) {
    for (const TDrawCase& c : DrawCases()) {
        SCOPED_TRACE(c.Name);
        bool intact = false;
        const QImage got = Render(c.Write(), &intact);
        EXPECT_TRUE(intact);
        const QImage want = Expected(c.Expect);
        const double mismatch = Mismatch(got, want, c.Block);
        // Both images are saved only on failure, so the difference can be looked at afterwards.
        if (mismatch >= 0.03) {
            got.save(QStringLiteral("/tmp/metafile-got.png"));
            want.save(QStringLiteral("/tmp/metafile-want.png"));
        }
        EXPECT_LT(mismatch, 0.03);
        // Something was drawn at all.
        EXPECT_GT(Mismatch(got, Expected([](QPainter&) {}), c.Block), 0.02);
    }
}

// Dark pixels' bounds, or an empty rectangle.
QRect Ink(const QImage& image) {
    // An empty QRect united with a one-pixel rectangle becomes that pixel, so ink grows to the
    // bounds of every dark pixel.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(Metafile, TextIsDrawnAsGlyphsOnItsBaseline) {
    TEmfWriter emf({kSide, kSide});
    // A font height of -40 and the text "Hxy" at (20,100). The same text is then written as an
    // older metafile so both formats meet one set of bounds.
    emf.Font(1, -40, QStringLiteral("Arial")).Select(1).Ints(18, {1}).Ints(22, {24});
    emf.Text(QPoint(20, 100), QStringLiteral("Hxy"));
    TWmfWriter wmf;
    wmf.Window(QRect(0, 0, 200, 200));
    TRecordBytes font;
    font.I16(-40).I16(0).I16(0).I16(0).I16(400).U32(0).U32(0).Bytes("Arial").Bytes(QByteArray(27, '\0'));
    wmf.Record(0x02FB, font).Select(0).Words(0x0102, {1}).Words(0x012E, {24});
    TRecordBytes text;
    // Three characters, padded to an even length, then the coordinates: 100 comes before 20 here,
    // since the ink must start near x 22 on the baseline at y 100, as in the enhanced file.
    text.U16(3).Bytes("Hxy").Pad(2).I16(100).I16(20);
    wmf.Record(0x0521, text);
    // H sets the top, at roughly cap height above the baseline. y reaches below the baseline, and
    // the three glyphs together span between 50 and 100 pixels.
    for (const QByteArray& file : {emf.Finish(), wmf.Finish()}) {
        const QRect ink = Ink(Render(file));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(ink.left(), 22, 4);
        EXPECT_NEAR(ink.top(), 100 - 29, 4); // the capital's height above the baseline
        EXPECT_GT(ink.bottom(), 100);        // the descenders below it
        EXPECT_LT(ink.bottom(), 100 + 12);
        EXPECT_GT(ink.width(), 50);
        EXPECT_LT(ink.width(), 100);
    }
}

// The hatched brush and the text are played into a PDF writer. The canvas closes before the
// checks, so the writer has finished the document by then.
TEST(Metafile, PrintsToPdfAsVectorShapes) {
    TEmfWriter w({kSide, kSide});
    w.Pen(1, 0, 3, kBlue)
        .Brush(2, 2, kRed, 4)
        .Select(1)
        .Select(2)
        .Points(3, {{20, 180}, {100, 20}, {180, 180}});
    w.Font(3, -30, QStringLiteral("Arial")).Select(3).Text(QPoint(20, 20), QStringLiteral("Logo"));
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        TPainterCanvas canvas(writer);
        EXPECT_TRUE(PlayMetafile(canvas, {100, 100, 1100, 1100}, w.Finish()));
    }
    EXPECT_GT(pdf.size(), 1000);
    // No image object in the PDF means the shapes and glyphs went out as vector drawing, not as a
    // raster.
    EXPECT_FALSE(pdf.contains("/Subtype /Image"));
}

// A stored picture is a length byte, the class name, then that class's own data.
QByteArray StoredPicture(const char* kind, const QByteArray& data) {
    QByteArray out;
    out.append(char(std::strlen(kind)));
    out.append(kind);
    out.append(data);
    return out;
}

// The 32-bit size counts its own 4 bytes as well as the body.
QByteArray Counted(const QByteArray& body) {
    TRecordBytes b;
    b.U32(uint32_t(body.size() + 4)).Bytes(body);
    return b.Data();
}

// A two-image icon file: 16 and 32 pixels, the larger one's left half masked out.
QByteArray IconFile() {
    TRecordBytes file;
    // Reserved word, type 1, then two images.
    file.U16(0).U16(1).U16(2);
    std::vector<QByteArray> images;
    for (int side : {16, 32}) {
        TRecordBytes img;
        // The bitmap header doubles the height, covering the colour rows and the mask rows that
        // follow them.
        img.U32(40).I32(side).I32(side * 2).U16(1).U16(24).U32(0).U32(0).I32(0).I32(0).U32(0).U32(0);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) img.U16(0xA000).Bytes(QByteArray(1, char(0))); // green
        // Mask rows hold one bit per pixel, rounded up to whole 32-bit words, which is 4 bytes for
        // both 16 and 32.
        const int maskStride = ((side + 31) / 32) * 4;
        for (int y = 0; y < side; ++y) {
            QByteArray row(maskStride, '\0');
            // Setting the bits of the left half marks those pixels, which the icon test expects to
            // be fully transparent.
            for (int x = 0; x < side / 2; ++x) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            img.Bytes(row);
        }
        images.push_back(img.Data());
    }
    // The 6-byte header plus two 16-byte directory entries puts the first image at offset 38.
    uint32_t offset = 6 + 16 * 2;
    for (size_t i = 0; i < images.size(); ++i) {
        const int side = i == 0 ? 16 : 32;
        file.Bytes(QByteArray(1, char(side))).Bytes(QByteArray(1, char(side))).U16(0).U16(1).U16(24);
        file.U32(uint32_t(images[i].size())).U32(offset);
        offset += uint32_t(images[i].size());
    }
    for (const QByteArray& img : images) file.Bytes(img);
    return file.Data();
}

TEST(Metafile, StoredFilesAndClipboardKeepEveryByte) {
    RegisterPictureFormats();
    TEmfWriter emf({96, 48});
    emf.Brush(1, 0, kRed).Select(1).Box(43, QRect(0, 0, 96, 48));
    // 1440x720 units come out as 96x48 pixels, one fifteenth, matching the enhanced file.
    TWmfWriter wmf(QRect(0, 0, 1440, 720), 1440);
    wmf.Brush(0, kRed).Select(0).Box(0x041B, QRect(0, 0, 1440, 720));
    struct TCase {
        const char* Kind;
        QByteArray Data;
        QString ClassName;
        QSize Size;
    };
    const TCase cases[] = {
        {"TMetafile", Counted(emf.Finish()), QStringLiteral("TMetafile"), {96, 48}},
        {"TMetafile", Counted(wmf.Finish()), QStringLiteral("TMetafile"), {96, 48}},
        {"TMetafile", Counted({}), QStringLiteral("TMetafile"), {0, 0}},
        {"TIcon", IconFile(), QStringLiteral("TIcon"), {32, 32}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        const QByteArray stored = StoredPicture(c.Kind, c.Data);
        TPictureEx picture;
        TMemoryStream in(stored);
        picture.ReadStoredData(in);
        ASSERT_TRUE(picture.Graphic());
        EXPECT_FALSE(dynamic_cast<const TUndecodedGraphic*>(picture.Graphic()));
        EXPECT_EQ(picture.Graphic()->ClassName(), c.ClassName);
        EXPECT_EQ(QSize(picture.Graphic()->Width(), picture.Graphic()->Height()), c.Size);
        TMemoryStream out;
        WritePictureToStream(picture, out);
        // Writing the picture back must reproduce the stored bytes exactly, class name included.
        EXPECT_EQ(out.Data(), stored);
    }

    // Undecodable metafile data is kept as it came.
    const QByteArray damaged = StoredPicture("TMetafile", Counted("not a metafile at all"));
    TPictureEx kept;
    TMemoryStream in(damaged);
    kept.ReadStoredData(in);
    // Data that cannot be decoded is kept as TUndecodedGraphic rather than dropped, so writing it
    // back returns the same bytes.
    EXPECT_TRUE(dynamic_cast<const TUndecodedGraphic*>(kept.Graphic()));
    TMemoryStream out;
    WritePictureToStream(kept, out);
    EXPECT_EQ(out.Data(), damaged);

    // The clipboard's enhanced metafile goes out as it came in.
    QMimeData offered;
    offered.setData(QStringLiteral("image/x-emf"), emf.Finish());
    TPictureEx pasted;
    ASSERT_TRUE(pasted.LoadFromClipboard(offered));
    EXPECT_EQ(pasted.Graphic()->ClassName(), QStringLiteral("TMetafile"));
    QMimeData copied;
    pasted.SaveToClipboard(copied);
    EXPECT_EQ(copied.data(QStringLiteral("image/x-emf")), emf.Finish());

    // Files load by their extension and save unchanged.
    QTemporaryDir dir;
    for (const auto& [name, bytes] : {std::pair{QStringLiteral("logo.emf"), emf.Finish()},
                                      std::pair{QStringLiteral("logo.wmf"), wmf.Finish()},
                                      std::pair{QStringLiteral("logo.ico"), IconFile()}}) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        TPictureEx loaded;
        loaded.LoadFromFile(dir.filePath(name));
        ASSERT_FALSE(loaded.Empty());
        loaded.SaveToFile(dir.filePath(QStringLiteral("again-") + name));
        QFile again(dir.filePath(QStringLiteral("again-") + name));
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.readAll(), bytes);
    }
    // The image size limit reduces pixels: a metafile stays vector.
    TPictureEx limited;
    // The limit of 16 applies to pixel images. The metafile stays TMetafile at its full width of
    // 96.
    LoadImageFile(limited, dir.filePath(QStringLiteral("logo.emf")), 16);
    EXPECT_EQ(limited.Graphic()->ClassName(), QStringLiteral("TMetafile"));
    EXPECT_EQ(limited.Width(), 96);
}

TEST(Metafile, IconTakesItsLargestImageWithTheMaskAsTransparency) {
    TIcon icon;
    TMemoryStream in(IconFile());
    icon.LoadFromStream(in);
    const TDIB dib = icon.Raster();
    ASSERT_EQ(dib.Width(), 32);
    ASSERT_TRUE(dib.HasAlpha());
    const QImage image = dib.ToImage();
    // x 4 lies in the masked left half and is transparent. x 28 is opaque green.
    EXPECT_EQ(qAlpha(image.pixel(4, 10)), 0);
    EXPECT_EQ(image.pixel(28, 10), qRgba(0, 0xA0, 0, 255));
    // An empty stream, a header claiming an image that is not there, and a cut file must each
    // throw EInvalidGraphic and leave the 32-pixel icon as it was.
    for (const QByteArray& bad : {QByteArray(), QByteArray("\0\0\1\0\xFF\xFF", 6), IconFile().left(40)}) {
        TMemoryStream s(bad);
        EXPECT_THROW(icon.LoadFromStream(s), EInvalidGraphic);
        EXPECT_EQ(icon.Width(), 32); // left as it was
    }
}

// Files that lie about their sizes: they fail or draw partially, never crash
// or allocate what they claim.
TEST(Metafile, HostileFilesFailOrDrawPartially) {
    // Every hostile enhanced file starts as 64x64 with a red brush selected, so a fill record has
    // something to paint with.
    const auto emfWith = [](const std::function<void(TEmfWriter&)>& records) {
        TEmfWriter w({64, 64});
        w.Brush(1, 0, kRed).Select(1);
        records(w);
        return w.Finish();
    };
    // Builds a record whose size field is taken as given and not computed, so the field can
    // disagree with the bytes that follow.
    const auto rawRecord = [](uint32_t type, uint32_t size, const QByteArray& rest) {
        TRecordBytes r;
        r.U32(type).U32(size).Bytes(rest);
        return r;
    };
    struct TCase {
        const char* Name;
        QByteArray File;
        // Whether PlayMetafile should report the file as played through. Cases with false must
        // stop early.
        bool Intact;
    };
    TRecordBytes hugePoly;
    hugePoly.I32(0).I32(0).I32(0).I32(0).U32(0x7FFFFFFF).I32(1).I32(1);
    TRecordBytes hugePolyPoly;
    hugePolyPoly.I32(0).I32(0).I32(0).I32(0).U32(0x40000000).U32(0x40000000).U32(3);
    TRecordBytes hugeBitmap;
    hugeBitmap.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(100000).I32(100000).U32(80).U32(
        40);
    hugeBitmap.U32(120).U32(16).U32(0).U32(0xCC0020).I32(64).I32(64);
    hugeBitmap.U32(40).I32(100000).I32(100000).U16(1).U16(24).U32(0).U32(0).I32(0).I32(0).U32(0).U32(0);
    hugeBitmap.Bytes(QByteArray(16, '\x55'));
    TRecordBytes hugeText;
    hugeText.I32(0).I32(0).I32(0).I32(0).U32(1).F32(1).F32(1).I32(0).I32(0).U32(0x7FFFFFFF).U32(76).U32(0);
    hugeText.I32(0).I32(0).I32(0).I32(0).U32(0x7FFFFFF0).U16('A');
    std::vector<TCase> cases{
        {"a count of two billion points", emfWith([&](TEmfWriter& w) { w.Record(3, hugePoly); }), false},
        {"a billion polygons", emfWith([&](TEmfWriter& w) { w.Record(8, hugePolyPoly); }), false},
        {"a bitmap of ten billion pixels", emfWith([&](TEmfWriter& w) { w.Record(81, hugeBitmap); }), true},
        {"text of two billion characters", emfWith([&](TEmfWriter& w) { w.Record(84, hugeText); }), false},
        {"transforms scaled past any number", emfWith([](TEmfWriter& w) {
             for (int i = 0; i < 200; ++i) w.Transform(2, 1e30f, 0, 0, 1e30f, 1e30f, -1e30f);
             w.Transform(2, std::nanf(""), 0, 0, 1, 0, 0).Transform(4, 0, 0, 0, 0, 0, 0);
             w.Box(43, QRect(0, 0, 60, 60)).Box(30, QRect(0, 0, 60, 60)).Box(42, QRect(0, 0, 60, 60));
         }),
         true},
        {"states saved without end", emfWith([](TEmfWriter& w) {
             for (int i = 0; i < 20000; ++i) w.Ints(33, {});
             w.Box(30, QRect(1, 1, 5, 5));
             for (int i = 0; i < 30000; ++i) w.Ints(34, {-1});
             w.Ints(34, {-2000000000}).Ints(34, {2000000000}).Box(43, QRect(0, 0, 60, 60));
         }),
         true},
        {"objects at any index", emfWith([](TEmfWriter& w) {
             w.Brush(0xFFFFFFFF, 0, kRed)
                 .Brush(0x7FFFFFFF, 2, kRed, 99)
                 .Select(0x7FFFFFFF)
                 .Select(0xFFFFFFFF);
             w.Pen(5, 0xFFFFFFFF, -5, kRed).Select(5).Box(43, QRect(0, 0, 60, 60)).Delete(0xFFFFFFFF);
         }),
         true},
        {"a negative record size",
         [&] {
             QByteArray f = emfWith([](TEmfWriter&) {});
             f.insert(88, rawRecord(43, 0xFFFFFFF8u, QByteArray(16, '\0')).Data());
             return f;
         }(),
         false},
        {"a record of no size",
         [&] {
             QByteArray f = emfWith([](TEmfWriter&) {});
             f.insert(88, rawRecord(43, 0, QByteArray(16, '\0')).Data());
             return f;
         }(),
         false},
        {"an older metafile record running past the end",
         [] {
             TWmfWriter w;
             w.Window(QRect(0, 0, 100, 100));
             TRecordBytes poly;
             poly.U16(0xFFFF).I16(1).I16(1);
             w.Record(0x0324, poly);
             QByteArray f = w.Finish();
             qToLittleEndian<uint32_t>(0x7FFFFFFF, f.data() + 18 + 20);
             return f;
         }(),
         false},
        {"older polygons counting past their record",
         [] {
             TWmfWriter w;
             w.Window(QRect(0, 0, 100, 100));
             TRecordBytes polys;
             polys.U16(2).U16(3).U16(0xFFFF).I16(1).I16(1).I16(5).I16(5).I16(1).I16(9);
             // More brushes are created than a 16-bit index can reach, then index 65535 is
             // selected before the polygon record.
             for (int i = 0; i < 70000; ++i) w.Brush(0, kRed);
             w.Select(65535).Box(0x041B, QRect(0, 0, 50, 50));
             w.Record(0x0538, polys);
             return w.Finish();
         }(),
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // intact starts as the opposite of the expectation, so the check fails unless PlayMetafile
        // actually sets it.
        bool intact = !c.Intact;
        (void)Render(c.File, &intact, {64, 64});
        EXPECT_EQ(intact, c.Intact);
        TMetafile metafile;
        TMemoryStream s(c.File);
        // Loading and rasterising through TMetafile runs the same bytes through the decoder. The
        // test only requires that this returns.
        metafile.LoadFromStream(s);
        (void)metafile.Raster();
    }
    // Cut anywhere, a metafile still reads as far as it goes.
    const QByteArray whole = DrawCases()[4].Write();
    // Every fifth prefix length from zero, the empty file included, is played into a 32x32 image.
    // Whether it played intact is not checked.
    for (qsizetype n = 0; n < whole.size(); n += 5) {
        const QImage image = Render(whole.left(n), nullptr, {32, 32});
        EXPECT_FALSE(image.isNull());
    }
}

} // namespace
