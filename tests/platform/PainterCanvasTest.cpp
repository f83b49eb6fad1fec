/*
 * Checks that a canvas drawing through QPainter produces the geometry a recording canvas logs for
 * the same calls. DrawScene runs once on a TRecordingCanvas and once on a TPainterCanvas over an
 * image or a PDF. TExpected turns the logged filled figures and their clips into a per-pixel
 * verdict, and CountMismatches compares that verdict with the rendered pixels. Other tests cover
 * one-pixel lines, XOR pens, copy modes, hatches, clips, what each kind of surface reports, PDF
 * image reuse and antialiasing. The PDF tests rely on the pdfinfo and pdftoppm programs being on
 * the path.
 */
#include "platform/PainterCanvas.h"
#include "platform/RecordingCanvas.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vellum;

namespace {

// The same drawing on any canvas: mapped logical units, filled figures,
// clipped, with a hole subtracted from the clip.
void DrawScene(TCanvas& c) {
    c.SetMapMode(TMapMode::mmAnisotropic);
    // 48 px at 96 dpi is half an inch, or 12.7 mm, so each of the 127 window units covers 0.1 mm.
    c.SetWindowExt({127, 127});
    c.SetViewportExt({48, 48}); // 0.1 mm at 96 dpi
    c.SetWindowOrg({-30, -20});
    // A clear pen means every figure is only filled, which suits LoggedPolygons: it skips records
    // without a fill.
    c.SetPen({.Style = TPenStyle::psClear});
    c.SetBrush({.Color = clBlack});
    c.Polygon({{0, 0}, {300, 40}, {260, 250}, {20, 200}});
    c.Ellipse({320, 10, 520, 170});
    // SaveDC comes before both clip changes, so RestoreDC(-1) drops the rectangle and the path
    // clip together.
    c.SaveDC();
    c.IntersectClipRect({0, 260, 500, 380});
    c.BeginPath();
    c.Rectangle({100, 280, 200, 340});
    c.EndPath();
    // ccDiff removes the path's rectangle from the clip, so the FillRect below leaves a hole that
    // the first test checks.
    c.SelectClipPath(TClipCombine::ccDiff);
    // The fill is larger than the clip on every side, so only the clip decides which pixels get
    // painted.
    c.FillRect({-10, 240, 600, 400});
    c.RestoreDC(-1);
}

struct TEdge {
    QPointF a, b;
};

// Edges of the figures a recording logged, curves flattened finely.
std::vector<std::vector<QPointF>> LoggedPolygons(const TRecordingCanvas& rec) {
    // Each subpath of a filled figure becomes its own point list, in record order, so an ellipse
    // arrives already flattened into straight segments.
    std::vector<std::vector<QPointF>> out;
    for (const TCanvasRecord& r : rec.Records()) {
        if (r.Kind != TCanvasRecord::TKind::rkFigure || !r.Fill) continue;
        for (const QPolygonF& poly : r.Path.ToPainterPath(r.FillMode).toSubpathPolygons())
            out.emplace_back(poly.begin(), poly.end());
    }
    return out;
}

// Casts a ray from p to the right and flips inside at each edge it crosses. Example: for the
// square (0,0),(10,0),(10,10),(0,10) and p=(5,5), only the edge at x=10 lies to the right, so
// there is one crossing and p is inside.
bool InsideEvenOdd(const std::vector<QPointF>& poly, QPointF p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const QPointF a = poly[i], b = poly[j];
        // The straddle test guarantees a.y != b.y, so the division that finds the crossing's x is
        // never by zero.
        if ((a.y() > p.y()) != (b.y() > p.y()) &&
            p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            inside = !inside;
    }
    return inside;
}

// Projects p onto each segment, with t clamped to 0..1 so points beyond a segment's end measure to
// that endpoint. A zero-length segment uses t=0, which gives the distance to its single point.
double DistanceToEdges(const std::vector<QPointF>& poly, QPointF p) {
    // 1e9 stands for "no edge yet"; it is larger than any distance on these small images.
    double best = 1e9;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const QPointF a = poly[j], d = poly[i] - poly[j];
        const double len2 = d.x() * d.x() + d.y() * d.y();
        double t = len2 > 0 ? ((p - a).x() * d.x() + (p - a).y() * d.y()) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const QPointF q = a + t * d - p;
        best = std::min(best, std::hypot(q.x(), q.y()));
    }
    return best;
}

// The pixel set the log describes: pixel centres inside a filled figure and
// inside the clip the figure was drawn with.
struct TExpected {
    // rec is declared before polys, so it is already bound when the default initialiser of polys
    // calls LoggedPolygons(rec).
    const TRecordingCanvas& rec;
    std::vector<std::vector<QPointF>> polys = LoggedPolygons(rec);
    // clips and curved run parallel to polys: the constructor pushes one entry per subpath, in the
    // same record order as LoggedPolygons, so index i names the same figure in all three.
    std::vector<std::optional<QRegion>> clips;
    std::vector<bool> curved;
    explicit TExpected(const TRecordingCanvas& r) : rec(r) {
        std::optional<QRegion> clip;
        for (const TCanvasRecord& x : rec.Records()) {
            // A figure takes the last clip record logged before it; before any clip record it has
            // no clip.
            if (x.Kind == TCanvasRecord::TKind::rkClip) clip = x.Clip;
            if (x.Kind == TCanvasRecord::TKind::rkFigure && x.Fill) {
                const size_t n = x.Path.ToPainterPath(x.FillMode).toSubpathPolygons().size();
                // Any Bézier point marks the whole figure as curved, so all of its subpaths get
                // the wider curve margin.
                const bool curve = std::count(x.Path.Kinds.begin(), x.Path.Kinds.end(), PT_BEZIERTO) > 0;
                for (size_t i = 0; i < n; ++i) {
                    clips.push_back(clip);
                    curved.push_back(curve);
                }
            }
        }
    }
    // 1 = painted, 0 = not, -1 = too close to an edge to say. Straight
    // edges are exact; curves may be flattened a little differently. With a
    // margin of a pixel or more, clip edges are uncertain too.
    int At(int x, int y, double margin) const {
        // Pixels are judged at their centres, e.g. pixel (3,4) is sampled at (3.5,4.5).
        const QPointF c(x + 0.5, y + 0.5);
        int result = 0;
        for (size_t i = 0; i < polys.size(); ++i) {
            // With a margin of a pixel or more, a pixel whose 3x3 neighbourhood straddles the clip
            // edge is left undecided.
            if (clips[i] && margin >= 1) {
                const bool in = clips[i]->contains(QPoint(x, y));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (clips[i]->contains(QPoint(x + dx, y + dy)) != in) return -1;
            }
            // A pixel outside this figure's clip gets nothing from it, whatever the polygon says.
            if (clips[i] && !clips[i]->contains(QPoint(x, y))) continue;
            // Curved figures keep at least 0.75 px of margin, even when the caller passes 1e-6.
            if (DistanceToEdges(polys[i], c) < (curved[i] ? std::max(margin, 0.75) : margin)) return -1;
            // Once one figure covers the pixel the result stays 1, but a later figure can still
            // turn it into -1 by returning early.
            if (InsideEvenOdd(polys[i], c)) result = 1;
        }
        return result;
    }
};

// Gray below 128 counts as black. Undecided pixels are skipped, and only the first 11 mismatches
// are reported so that the output stays bounded.
int CountMismatches(const QImage& image, const TExpected& expected, double margin, int* painted = nullptr) {
    int bad = 0, count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool black = qGray(image.pixel(x, y)) < 128;
            count += black;
            const int e = expected.At(x, y, margin);
            if (e >= 0 && e != int(black)) {
                ++bad;
                if (bad < 12) ADD_FAILURE() << "pixel " << x << "," << y << " black " << black;
            }
        }
    }
    if (painted) *painted = count;
    return bad;
}

// Waits at most 60 s and returns stdout only. The exit code is not checked, so a missing program
// shows up as an empty string that fails the later checks.
QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

TEST(PainterCanvas, BitmapShowsExactlyTheLoggedIntegerGeometry) {
    // The recording's device rectangle matches the image, so its logical-to-device mapping is the
    // one the painter canvas uses.
    TRecordingCanvas rec({0, 0, 240, 160});
    DrawScene(rec);
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The canvas lives in its own scope, so its painting has ended before any pixel is read.
        TPainterCanvas canvas(image);
        EXPECT_TRUE(canvas.HasAccessibleBits());
        EXPECT_FALSE(canvas.IsPrinter());
        DrawScene(canvas);
    }
    int painted = 0;
    // Pixel centres exactly on an edge are the only ones left out.
    EXPECT_EQ(CountMismatches(image, TExpected(rec), 1e-6, &painted), 0);
    EXPECT_GT(painted, 5000);
    // The hole subtracted from the clip: logical (100,280)-(200,340) less
    // the excluded right/bottom edge.
    const TPoint hole = rec.LPtoDP(TPoint{150, 310});
    EXPECT_EQ(qGray(image.pixel(hole.X, hole.Y)), 255);
}

TEST(PainterCanvas, PdfPageHasTheDrawnGeometry) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("scene.pdf");
    {
        QPdfWriter pdf(file);
        pdf.setResolution(96);
        // At 96 dpi, 91 mm is 91/25.4*96 ≈ 343.9 px and 55 mm is ≈ 207.9 px, which round to the
        // 344x208 expected below; in points that is 257.95x155.9, which gives 258x156.
        pdf.setPageSize(QPageSize(QSizeF(91, 55), QPageSize::Millimeter));
        // Zero margins are what make PhysicalOffset come out as (0,0).
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        TPainterCanvas canvas(pdf);
        EXPECT_TRUE(canvas.IsPrinter());
        EXPECT_FALSE(canvas.HasAccessibleBits());
        EXPECT_EQ(canvas.DpiY(), 96);
        EXPECT_EQ(canvas.PhysicalOffset(), (TPoint{0, 0}));
        EXPECT_EQ(canvas.PhysicalSize(), (TPoint{344, 208}));
        DrawScene(canvas);
    }
    const QString info = RunTool("pdfinfo", {file});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+258 x 156 pts"))) << info.toStdString();

    // The page is rasterised at the writer's own 96 dpi with antialiasing off, so its pixels line
    // up with the recording's device units; -singlefile names the output page.pgm.
    RunTool("pdftoppm",
            {"-r", "96", "-gray", "-aa", "no", "-aaVector", "no", "-singlefile", file, dir.filePath("page")});
    QImage page(dir.filePath("page.pgm"));
    ASSERT_FALSE(page.isNull());
    TRecordingCanvas rec({0, 0, 344, 208});
    DrawScene(rec);
    // The PDF renderer has its own pixel rules: allow one pixel at edges.
    int painted = 0;
    EXPECT_EQ(CountMismatches(page, TExpected(rec), 1.0, &painted), 0);
    EXPECT_GT(painted, 5000);
}

// Every card loads its own copy of a photo; the PDF keeps one.
TEST(PainterCanvas, APdfEmbedsAPictureDrawnAgainWithTheSamePixelsOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("photos.pdf");
    // The blue channel carries the seed, so seed 7 and seed 9 give images with different pixels.
    const auto photo = [](int seed) {
        QImage image(64, 48, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, seed));
        return image;
    };
    {
        QPdfWriter pdf(file);
        TPainterCanvas canvas(pdf);
        for (int page = 0; page < 3; ++page) {
            // QPdfWriter starts out with a page, so a new page is needed only before the second
            // and third.
            if (page > 0) pdf.newPage();
            for (int card = 0; card < 4; ++card) {
                // Each card gets a freshly built QImage, so the PDF can only reuse the picture by
                // its pixels. Over three pages that is twelve draws of seed 7 and three of seed 9,
                // and exactly two image objects are expected.
                const QImage copy = photo(7);
                canvas.StretchDrawDevice({card * 300, 0, card * 300 + 200, 150}, copy, {0, 0, 64, 48});
            }
            const QImage other = photo(9);
            canvas.StretchDrawDevice({0, 400, 200, 550}, other, {0, 0, 64, 48});
        }
    }
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll().count("/Subtype /Image"), 2);
}

TEST(PainterCanvas, OnePixelLinesLeaveOutTheirLastPixel) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TPainterCanvas c(image);
        // Width 0 gives a one-pixel pen. The line from x=2 to x=12 paints columns 2 to 11, leaving
        // out its end point.
        c.SetPen({.Width = 0});
        c.MoveTo(2, 3);
        c.LineTo(12, 3);
        c.Rectangle({2, 5, 8, 9});
    }
    for (int x = 0; x < 20; ++x) EXPECT_EQ(qGray(image.pixel(x, 3)) == 0, x >= 2 && x < 12) << x;
    // Rectangle outline on columns 2 and 7, rows 5 and 8.
    for (int x = 0; x < 20; ++x) EXPECT_EQ(qGray(image.pixel(x, 5)) == 0, x >= 2 && x <= 7) << x;
    for (int y = 5; y <= 8; ++y) EXPECT_EQ(qGray(image.pixel(7, y)), 0) << y;
    // Column 8 and row 9 lie just past the rectangle's right and bottom, which a one-pixel outline
    // leaves unpainted.
    EXPECT_EQ(qGray(image.pixel(8, 6)), 255);
    EXPECT_EQ(qGray(image.pixel(5, 9)), 255);
}

TEST(PainterCanvas, XorPenDrawnTwiceLeavesTheBitmapAsItWas) {
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const QImage before = image.copy();
    TPainterCanvas c(image);
    // XOR with white inverts each channel: (10,200,30) becomes (255-10, 255-200, 255-30) =
    // (245,55,225). The same outline drawn again restores the original colour.
    c.SetPen({.Style = TPenStyle::psDot, .Width = 0, .Color = clWhite, .Mode = TPenMode::pmXor});
    // A clear brush leaves the inside alone, so only the dotted outline changes pixels.
    c.SetBrush({.Style = TBrushStyle::bsClear});
    c.Rectangle({2, 2, 25, 20});
    int inverted = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            if (image.pixel(x, y) == before.pixel(x, y)) continue;
            EXPECT_EQ(image.pixel(x, y), qRgb(245, 55, 225));
            ++inverted;
        }
    }
    EXPECT_GT(inverted, 20);
    c.Rectangle({2, 2, 25, 20});
    EXPECT_EQ(image, before);
}

TEST(PainterCanvas, CopyModesCombineSourceAndDestination) {
    struct Case {
        TCopyMode mode;
        QRgb dest, source, result;
    } cases[] = {
        {TCopyMode::cmSrcCopy, qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(255, 0, 0)},
        {TCopyMode::cmSrcAnd, qRgb(0, 255, 255), qRgb(255, 255, 0), qRgb(0, 255, 0)},
        {TCopyMode::cmSrcPaint, qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(255, 255, 0)},
        {TCopyMode::cmSrcInvert, qRgb(255, 255, 0), qRgb(255, 0, 0), qRgb(0, 255, 0)},
        {TCopyMode::cmNotSrcCopy, qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 255)},
        {TCopyMode::cmMergePaint, qRgb(0, 0, 255), qRgb(0, 255, 255), qRgb(255, 0, 255)},
    };
    // Copy modes are run on a 32-bit and a 24-bit destination format, so each pixel layout goes
    // through the same combinations.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888}) {
        for (const Case& k : cases) {
            QImage image(4, 4, format);
            image.fill(QColor::fromRgb(k.dest));
            QImage source(2, 2, QImage::Format_RGB32);
            source.fill(k.source);
            TPainterCanvas c(image);
            c.SetCopyMode(k.mode);
            c.Draw(1, 1, source);
            EXPECT_EQ(image.pixel(1, 1), k.result) << int(k.mode) << " format " << int(format);
            // The 2x2 source lands at (1,1), so pixel (0,0) keeps the destination colour.
            EXPECT_EQ(image.pixel(0, 0), k.dest);
        }
    }
}

TEST(PainterCanvas, HatchesRepeatEveryEightPixelsOverTheBackground) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TPainterCanvas c(image);
        c.SetPen({.Style = TPenStyle::psClear});
        c.SetBrush({.Style = TBrushStyle::bsCross, .Color = clBlack});
        c.FillRect({0, 0, 32, 32});
    }
    int black = 0;
    // Only the top-left 24x24 is scanned so that the lookup shifted by 8 stays inside the 32x32
    // image.
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            black += qGray(image.pixel(x, y)) == 0;
            EXPECT_EQ(image.pixel(x, y), image.pixel(x + 8, y + 8));
        }
    }
    EXPECT_GT(black, 0);
    // Some pixels are black but fewer than half, which rules out a solid fill.
    EXPECT_LT(black, 24 * 24 / 2);
}

TEST(PainterCanvas, EmptyClipDrawsNothingAndOuterClipOfAPainterHolds) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The painter's own clip keeps columns 0 to 9; the canvas built on top of it must not widen
    // it.
    painter.setClipRect(0, 0, 10, 20);
    {
        TPainterCanvas c(painter, TCanvasTarget::ctBitmap);
        EXPECT_TRUE(c.HasAccessibleBits());
        c.SetBrush({.Color = clBlack});
        c.SaveDC();
        // An empty rectangle intersected into the clip leaves nothing drawable until RestoreDC.
        c.IntersectClipRect({0, 0, 0, 0});
        c.FillRect({0, 0, 20, 20});
        EXPECT_EQ(qGray(image.pixel(5, 5)), 255);
        c.RestoreDC(-1);
        c.FillRect({0, 0, 20, 20});
    }
    // The painter is ended before pixels are read, since the test owns it rather than the canvas.
    painter.end();
    EXPECT_EQ(qGray(image.pixel(9, 5)), 0);
    EXPECT_EQ(qGray(image.pixel(10, 5)), 255); // outside the painter's own clip
}

TEST(PainterCanvas, ScreenSurfacesTakeXorButOfferNoBits) {
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::black);
    {
        // The cast picks the constructor for a general paint device, so a pixmap is reported as a
        // screen target.
        TPainterCanvas c(static_cast<QPaintDevice&>(pixmap));
        EXPECT_EQ(c.Target(), TCanvasTarget::ctScreen);
        EXPECT_FALSE(c.IsPrinter());
        EXPECT_FALSE(c.HasAccessibleBits());
        EXPECT_TRUE(c.SupportsRasterOps());
        EXPECT_EQ(c.DeviceRect(), (TRect{0, 0, 10, 10}));
        // SetResolution only changes what DpiY reports; the XOR line below still lands on device
        // pixels.
        c.SetResolution(300);
        EXPECT_EQ(c.DpiY(), 300);
        c.SetPen({.Width = 0, .Color = clWhite, .Mode = TPenMode::pmXor});
        c.MoveTo(0, 5);
        c.LineTo(10, 5);
    }
    const QImage image = pixmap.toImage();
    EXPECT_EQ(image.pixel(4, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(4, 4), qRgb(0, 0, 0));
}

// A screen buffer at twice the resolution: direct pixel writers would hit
// half-size places in it, so it offers no bits, and drawing still lands.
TEST(PainterCanvas, AHighResolutionBitmapOffersNoBits) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TPainterCanvas c(painter, TCanvasTarget::ctBitmap);
        EXPECT_FALSE(c.HasAccessibleBits());
        EXPECT_TRUE(c.SupportsRasterOps());
        c.SetBrush({.Color = clBlack});
        // With a device pixel ratio of 2, five units cover ten image pixels, so (9,9) is black and
        // (10,10) stays white.
        c.FillRect({0, 0, 5, 5});
    }
    EXPECT_EQ(qGray(image.pixel(9, 9)), 0);
    EXPECT_EQ(qGray(image.pixel(10, 10)), 255);
}

TEST(PainterCanvas, AClipAfterAnUnclippedStretchHolds) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterCanvas c(image);
    c.SetBrush({.Color = clBlack});
    // Clipped, then back to no clip, then a clip made of several rectangles.
    for (int round = 0; round < 2; ++round) {
        c.SaveDC();
        c.IntersectClipRect({0, 0, 5, 5});
        c.RestoreDC(-1);
        c.SaveDC();
        // The hole covers pixels 5 to 14 in both directions, so (10,10) must stay white while
        // (2,2) turns black.
        c.SetClipRegion(QRegion(0, 0, 20, 20).subtracted(QRegion(5, 5, 10, 10)));
        c.FillRect({0, 0, 20, 20});
        c.RestoreDC(-1);
        EXPECT_EQ(qGray(image.pixel(2, 2)), 0) << round;
        EXPECT_EQ(qGray(image.pixel(10, 10)), 255) << round; // the hole of the clip
        // An empty clip at that point draws nothing either.
        c.SetClipRegion(QRegion());
        c.FillRect({0, 0, 20, 20});
        // nullopt removes the clip altogether, unlike an empty QRegion, which clips everything
        // away.
        c.SetClipRegion(std::nullopt);
        EXPECT_EQ(qGray(image.pixel(10, 10)), 255) << round;
    }
}

namespace {

// Whole-pixel drawing of every kind a card's frame and handles use.
void DrawWholePixels(TCanvas& c) {
    c.SetPen({.Width = 0});
    c.MoveTo(2, 3);
    c.LineTo(30, 3);
    c.Rectangle({2, 5, 12, 14});
    // A geometric 3-unit pen with mitred joins draws corners that cover whole pixels.
    c.SetPen({.Width = 3, .Color = 0x0000FF, .Geometric = true, .Join = TPenJoin::pjMiter});
    c.SetBrush({.Color = 0x00FF00});
    c.Rectangle({16, 6, 30, 18});
    c.SetPen({.Style = TPenStyle::psDot, .Width = 0, .Color = clWhite, .Mode = TPenMode::pmXor});
    c.SetBrush({.Style = TBrushStyle::bsClear});
    c.Rectangle({1, 20, 31, 30});
    c.SetBrush({.Style = TBrushStyle::bsDiagCross, .Color = clBlack});
    c.SaveDC();
    c.IntersectClipRect({4, 22, 20, 28});
    c.FillRect({0, 21, 32, 29});
    c.RestoreDC(-1);
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(0, 255, 255));
    c.SetCopyMode(TCopyMode::cmSrcAnd);
    // The 3x2 picture is stretched to 9x6, an exact factor of 3, so no pixel is split.
    c.StretchDraw({20, 22, 29, 28}, picture, {0, 0, 3, 2});
}

QImage Drawn(bool antialias, const std::function<void(TCanvas&)>& draw, QSize size = {32, 32}) {
    QImage image(size, QImage::Format_RGB32);
    // The paper is not white, so XOR and AND modes visibly change it. qGray of (200,180,160) is
    // 183, which the tests below use as the paper shade.
    image.fill(QColor(200, 180, 160));
    TPainterCanvas c(image);
    c.SetAntialias(antialias);
    draw(c);
    return image;
}

} // namespace

TEST(PainterCanvas, AntialiasingLeavesWholePixelDrawingExact) {
    const QImage exact = Drawn(false, DrawWholePixels);
    const QImage smooth = Drawn(true, DrawWholePixels);
    for (int y = 0; y < exact.height(); ++y) {
        for (int x = 0; x < exact.width(); ++x) {
            // The open line's ends are half-covered pixels.
            if (y == 3 && (x == 2 || x == 30)) {
                // A half-covered end pixel lies about halfway between paper and black: 183/2 ≈ 92,
                // within 100 ± 12.
                EXPECT_NEAR(qGray(smooth.pixel(x, y)), 100, 12) << x;
                continue;
            }
            ASSERT_EQ(smooth.pixel(x, y), exact.pixel(x, y)) << x << "," << y;
        }
    }
}

TEST(PainterCanvas, AntialiasingShadesEdgesByTheirSubPixelCover) {
    // 10 logical units per pixel: an ellipse, filled or as a clip of a fill
    // (frames and fills draw so), and a box whose left edge lies in the
    // middle of a pixel.
    const auto drawScene = [](TCanvas& c, bool asClip) {
        // With window 10 and viewport 1, each pixel is 10 units, so the ellipse covers pixels 2 to
        // 42 by 2 to 32, and the box starts at x=45.5.
        c.SetMapMode(TMapMode::mmAnisotropic);
        c.SetWindowExt({10, 10});
        c.SetViewportExt({1, 1});
        c.SetPen({.Style = TPenStyle::psClear});
        c.SetBrush({.Color = clBlack});
        if (asClip) {
            c.SaveDC();
            c.BeginPath();
            c.Ellipse({20, 20, 420, 320});
            c.EndPath();
            // ccAnd intersects the ellipse path with the clip, so the fill takes the ellipse's
            // shape and its antialiased edge must match a filled ellipse.
            c.SelectClipPath(TClipCombine::ccAnd);
            c.FillRect({0, 0, 440, 360});
            c.RestoreDC(-1);
        } else {
            c.Ellipse({20, 20, 420, 320});
        }
        c.FillRect({455, 20, 600, 300});
    };
    // Where the exact drawing of the filled ellipse puts the edge.
    const QImage exact = Drawn(false, [&](TCanvas& c) { drawScene(c, false); }, {64, 36});
    for (const bool asClip : {false, true}) {
        const QImage smooth = Drawn(true, [&](TCanvas& c) { drawScene(c, asClip); }, {64, 36});
        const int paper = qGray(exact.pixel(0, 0));
        // The box edge at 45.5 covers half of pixel 45.
        EXPECT_NEAR(qGray(smooth.pixel(45, 10)), 100, 12) << "half of the pixel is covered";
        EXPECT_EQ(qGray(smooth.pixel(50, 10)), 0);
        // The ellipse's ink matches its area, and its edge has shades between.
        double ink = 0;
        int shades = 0;
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x < 44; ++x) {
                const int g = qGray(smooth.pixel(x, y));
                ink += (paper - g) / double(paper);
                shades += g > 5 && g < paper - 5;
                // Never more than a pixel from where the exact drawing puts the edge.
                const bool deepInside =
                    x > 0 && y > 0 && x < 43 && y < 35 && qGray(exact.pixel(x, y)) == 0 &&
                    qGray(exact.pixel(x - 1, y)) == 0 && qGray(exact.pixel(x + 1, y)) == 0 &&
                    qGray(exact.pixel(x, y - 1)) == 0 && qGray(exact.pixel(x, y + 1)) == 0;
                if (deepInside) {
                    EXPECT_LT(g, 10) << x << "," << y << (asClip ? " clip" : " fill");
                }
            }
        }
        // An outlined shape leaves out its right and bottom pixel: 39 x 29.
        EXPECT_NEAR(ink, 3.14159 * 19.5 * 14.5, 3.14159 * 19.5 * 14.5 * 0.02) << (asClip ? "clip" : "fill");
        EXPECT_GT(shades, 40) << (asClip ? "clip" : "fill");
    }
}
