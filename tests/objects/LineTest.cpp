// Lines and arcs: the curve geometry, the line and arc objects, their
// stored form, drawing and hit tests.
#include "core/CurveUtil.h"
#include "objects/LOCurve.h"
#include "objects/LODecoLine.h"
#include "objects/LOLine.h"
#include "objects/ObjectClasses.h"

#include "base/ClassRegistry.h"
#include "base/ComponentDump.h"
#include "base/Stream.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/PictureEx.h"
#include "imaging/SafetyBitmap.h"
#include "platform/PainterCanvas.h"
#include "platform/RecordingCanvas.h"

#include <QImage>

#include <gtest/gtest.h>

#include "../support/WrittenBytes.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace vellum {
namespace {

// Builds a one-byte length followed by the characters, the form in which property names appear in
// the stream (found by `indexOf` at 513); lengths above 255 do not fit.
QByteArray Str(const char* s) { return QByteArray(1, char(qstrlen(s))) + s; }

std::unique_ptr<TComponent> ReadBack(const QByteArray& bytes) {
    TMemoryStream in;
    in.WriteBuffer(bytes.constData(), bytes.size());
    // Rewinds after writing, or reading would start at the end of the stream; the needed classes
    // must already be registered.
    in.SetPosition(0);
    return std::unique_ptr<TComponent>(ReadComponent(in));
}

// Records what `draw` emits inside a path bracket and returns the path points, with their point
// kinds if asked.
std::vector<TPoint> PathOf(const std::function<void(TCanvas&)>& draw, std::vector<uint8_t>* kinds = nullptr) {
    TRecordingCanvas canvas;
    canvas.BeginPath();
    draw(canvas);
    canvas.EndPath();
    std::vector<TPoint> points;
    std::vector<uint8_t> k;
    canvas.GetPath(points, k);
    if (kinds) *kinds = k;
    return points;
}

TEST(CurveUtil, BulgeAndMiddlePoint) {
    // Positive bulge puts the middle above the chord (y grows downward): -30 gives 30 below, while
    // 4500 yields only 4000; coincident ends return themselves.
    EXPECT_EQ(BulgeMidPoint({0, 0}, {100, 0}, 4500), (TPoint{50, -4000}));
    EXPECT_EQ(BulgeMidPoint({0, 0}, {100, 0}, -30), (TPoint{50, 30}));
    EXPECT_EQ(BulgeMidPoint({7, 7}, {7, 7}, 30), (TPoint{7, 7}));
    // The inverse gives 29, not 30, for a point 30 above the chord midpoint; a point on the chord
    // gives 0.
    EXPECT_EQ(BulgeFromPoints({0, 0}, {50, -30}, {100, 0}), 29);
    EXPECT_EQ(BulgeFromPoints({0, 0}, {50, 0}, {100, 0}), 0);
    EXPECT_EQ(BulgeFromPoints({0, 0}, {50, 30}, {100, 0}), -29);
    // A major arc: the middle point farther from the chord than the radius.
    EXPECT_NEAR(BulgeFromPoints({0, 0}, {50, -120}, {100, 0}), 120, 1);
}

TEST(CurveUtil, ArcRecords) {
    // Points on the circle of centre (100, 0) and radius 100; angles are measured from the centre,
    // so (0, 0) is at pi and (200, 0) at 0.
    const TArc arc = ArcFromPoints({0, 0}, {100, -100}, {200, 0});
    EXPECT_EQ(arc.Centre, (TPoint{100, 0}));
    EXPECT_EQ(arc.Radius, 100);
    EXPECT_DOUBLE_EQ(arc.StartAngle, std::numbers::pi);
    EXPECT_DOUBLE_EQ(arc.EndAngle, 0);
    // Three identical points give the default `TArc`.
    EXPECT_EQ(ArcFromPoints({5, 5}, {5, 5}, {5, 5}), TArc{});

    TArc over;
    // A bulge of half the chord makes a half circle centred on the chord midpoint; its bounds
    // cover only the arc, not the full circle.
    ASSERT_TRUE(ArcOverChord({0, 0}, {200, 0}, 100, over));
    EXPECT_EQ(over.Centre, (TPoint{100, 0}));
    EXPECT_EQ(over.Radius, 100);
    TPoint s, m, e;
    ArcPoints(over, s, m, e);
    EXPECT_EQ(s, (TPoint{0, 0}));
    EXPECT_EQ(m, (TPoint{100, -100})); // positive bulge: above a chord running right
    EXPECT_EQ(e, (TPoint{200, 0}));
    EXPECT_EQ(ArcBounds(over), (TRect{0, -100, 200, 0}));
    ASSERT_TRUE(ArcOverChord({0, 0}, {200, 0}, -100, over));
    ArcPoints(over, s, m, e);
    EXPECT_EQ(m, (TPoint{100, 100}));
    EXPECT_EQ(ArcBounds(over), (TRect{0, 0, 200, 100}));
    // A zero-length chord has no arc and returns false.
    EXPECT_FALSE(ArcOverChord({0, 0}, {0, 0}, 10, over));
    // Start and end in one quadrant, running nearly all the way round.
    const TArc wide{{0, 0}, 10, 0.2, 0.1};
    EXPECT_EQ(ArcBounds(wide), (TRect{-10, -10, 10, 10}));
}

TEST(CurveUtil, DrawArcDrawsTheParabolaForFlatArcsAndTwoDegreeStepsOtherwise) {
    std::vector<uint8_t> kinds;
    const auto flat = PathOf([](TCanvas& c) { DrawArc(c, {0, 0}, {50, -10}, {100, 0}); }, &kinds);
    // Nine points of y = -10(1 - ((x - 50) / 50)²) at eight equal steps, rounded: x = 25 gives
    // -7.5, stored as -8.
    const std::vector<TPoint> expected = {{0, 0},   {13, -4}, {25, -8}, {38, -9}, {50, -10},
                                          {63, -9}, {75, -8}, {88, -4}, {100, 0}};
    EXPECT_EQ(flat, expected);
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), PT_MOVETO);
    // Collinear points: a straight line.
    for (const TPoint& p : ArcPolyline({0, 0}, {50, 0}, {100, 0})) EXPECT_EQ(p.Y, 0);

    // A half circle of radius 100: 90 steps of two degrees.
    const auto round = ArcPolyline({0, 100}, {100, 0}, {200, 100});
    // 180 degrees in 2-degree steps is 90 segments, 91 points, each within rounding of radius 100.
    EXPECT_EQ(round.size(), 91u);
    EXPECT_EQ(round.front(), (TPoint{0, 100}));
    EXPECT_EQ(round.back(), (TPoint{200, 100}));
    for (const TPoint& p : round) EXPECT_NEAR(std::hypot(p.X - 100, p.Y - 100), 100, 1.5);
    // A radius of 8000 or more is drawn as the parabola.
    EXPECT_EQ(ArcPolyline({0, 0}, {2000, -240}, {4000, 0}).size(), 9u);
    EXPECT_GT(ArcPolyline({0, 0}, {2000, -300}, {4000, 0}).size(), 9u);
}

TEST(CurveUtil, ThickArcOutlineEnclosesTheBand) {
    for (const TPoint m : {TPoint{100, -10}, TPoint{100, -100}}) {
        std::vector<uint8_t> kinds;
        const auto outline = PathOf(
            [m](TCanvas& c) {
                TPen pen;
                pen.Width = 20;
                c.SetPen(pen);
                DrawThickArcOutline(c, {0, 0}, m, {200, 0});
                // `DrawThickArcOutline` leaves the pen width as set.
                EXPECT_EQ(c.Pen().Width, 20);
            },
            &kinds);
        ASSERT_GT(outline.size(), 10u);
        // The last point kind carries the close flag, so the outline is one closed figure.
        EXPECT_TRUE(kinds.back() & PT_CLOSEFIGURE);
        QPolygon polygon;
        for (const TPoint& p : outline) polygon << QPoint(p.X, p.Y);
        // Inside: the arc's middle; outside: 15 units beyond it on either side.
        EXPECT_TRUE(polygon.containsPoint(QPoint(m.X, m.Y), Qt::OddEvenFill));
        // Width 20 puts each edge 10 from the arc, so points 15 away on either side fall outside.
        EXPECT_FALSE(polygon.containsPoint(QPoint(m.X, m.Y - 15), Qt::OddEvenFill));
        EXPECT_FALSE(polygon.containsPoint(QPoint(m.X, m.Y + 15), Qt::OddEvenFill));
    }
}

TEST(Line, AngleFollowsTheEndsAndTurnsThemAboutTheCentre) {
    TLOLine line;
    line.SetStartPoint({0, 0});
    line.SetEndPoint({100, 100});
    EXPECT_EQ(line.Angle(), 45);
    EXPECT_EQ(line.Rotator().Centre(), (TPoint{50, 50}));
    line.SetAngle(90);
    // The half length 70.7 rounds to 71 about the centre (50, 50), so the turned ends are (50,
    // -21) and (50, 121).
    EXPECT_EQ(line.StartPoint(), (TPoint{50, -21}));
    EXPECT_EQ(line.EndPoint(), (TPoint{50, 121}));
    EXPECT_EQ(line.GetFrameRect(), (TRect{50, -21, 50, 121}));

    line.Offset(10, 5);
    EXPECT_EQ(line.StartPoint(), (TPoint{60, -16}));
    // The larger coordinate moves; the size counts the width.
    line.Resize(40, 100);
    EXPECT_EQ(line.StartPoint(), (TPoint{90, -16}));
    EXPECT_EQ(line.EndPoint(), (TPoint{60, 74}));
}

TEST(Line, StoredWithoutAngleWhichLoadingIgnores) {
    ClearClassRegistry();
    RegisterClass(TLOLine::StaticClass());
    RegisterClass(TLOCurve::StaticClass());
    TLOLine line;
    line.SetStartPoint({0, 0});
    line.SetEndPoint({100, 100});
    line.SetLineWidth(7);
    TColorSpec red;
    red.SetColor(0x0000FF);
    line.SetLineColor(red);
    QByteArray bytes = test::ComponentBytes(line);
    const QString dump = DumpComponentBytes(bytes);
    EXPECT_FALSE(dump.contains(QStringLiteral("Angle"))) << dump.toStdString();
    qsizetype at = 0;
    for (const char* item :
         {"StartX = 0", "StartY = 0", "EndX = 100", "EndY = 100", "LineColor.", "LineWidth = 7"}) {
        const qsizetype next = dump.indexOf(QLatin1String(item), at);
        EXPECT_GE(next, at) << item << "\n" << dump.toStdString();
        at = std::max(at, next);
    }
    // An angle written by someone else arrives after the ends and leaves them as stored.
    bytes.insert(bytes.indexOf(Str("LineColor")), Str("Angle") + char(0x02) + char(90));
    auto back = ReadBack(bytes);
    auto* read = dynamic_cast<TLOLine*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->StartPoint(), (TPoint{0, 0}));
    EXPECT_EQ(read->EndPoint(), (TPoint{100, 100}));
    EXPECT_EQ(read->LineColor().Color(), red.Color());
    // Writing again drops the spliced angle, giving the same bytes as the original line.
    EXPECT_EQ(test::ComponentBytes(*read), test::ComponentBytes(line));

    TLOCurve curve;
    curve.SetEndPoint({300, 0});
    curve.SetBulge(-80);
    const QByteArray curveBytes = test::ComponentBytes(curve);
    EXPECT_TRUE(DumpComponentBytes(curveBytes).contains(QStringLiteral("Bulge = -80")));
    auto curveBack = ReadBack(curveBytes);
    ASSERT_NE(dynamic_cast<TLOCurve*>(curveBack.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TLOCurve*>(curveBack.get())->Bulge(), -80);
    EXPECT_EQ(test::ComponentBytes(*curveBack), curveBytes);
    ClearClassRegistry();
}

TEST(Line, CapabilitiesAndClone) {
    TLOCurve curve;
    curve.SetStartPoint({0, 100});
    curve.SetEndPoint({200, 100});
    curve.SetBulge(50);
    TDrawObject& object = curve;
    ASSERT_NE(object.Capability<IDOLine>(), nullptr);
    ASSERT_NE(object.Capability<IDOCurve>(), nullptr);
    ASSERT_NE(object.Capability<IDORotate>(), nullptr);
    ASSERT_NE(object.Capability<IDOColor>(), nullptr);
    ASSERT_NE(object.Capability<IDOBlend>(), nullptr);
    ASSERT_NE(object.Capability<IDOEncloseBounds>(), nullptr);
    EXPECT_EQ(object.Capability<IDOPlacement>(), nullptr);
    IDOCurve& c = *object.Capability<IDOCurve>();
    // Ends at y = 100 and bulge 50 put the middle 50 above the chord midpoint.
    EXPECT_EQ(c.GetMiddlePoint(), (TPoint{100, 50}));
    c.SetThroughPoint({100, 160});
    // A through point 60 below the chord gives a negative bulge of 60.
    EXPECT_EQ(curve.Bulge(), -60);
    c.SetThroughPoint({100, 50});
    EXPECT_EQ(curve.Bulge(), 50);
    // The centre of rotation is the middle of the bounds.
    const TRect b = curve.GetBounds();
    EXPECT_EQ(curve.Rotator().Centre(), (TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}));

    const std::unique_ptr<TDrawObject> clone = CloneObject(curve);
    auto* copy = dynamic_cast<TLOCurve*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Bulge(), 50);
    EXPECT_EQ(copy->EndPoint(), (TPoint{200, 100}));
}

QImage Painted(const TDrawObject& object) {
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterCanvas canvas(image);
    // Draws the object onto a 240 x 240 white image with a bitmap render context, for checking
    // pixels.
    object.DrawTo(canvas, TRenderContext::Bitmap({}));
    return image;
}

TEST(Line, PaintBoundsAndHitTestAgree) {
    TLOLine line;
    line.SetStartPoint({20, 20});
    line.SetEndPoint({220, 220});
    line.SetLineWidth(20);
    QImage image = Painted(line);
    EXPECT_EQ(image.pixel(120, 120), qRgb(0, 0, 0));
    // The pixel is about 5.7 from the centre line, inside the half width of 10; (140, 100) is
    // about 28 away.
    EXPECT_EQ(image.pixel(124, 116), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(140, 100), qRgb(255, 255, 255));
    // Distance |127 - 113| / √2 ≈ 9.9, just within the half width.
    EXPECT_TRUE(line.HitTest({127, 113}));
    EXPECT_FALSE(line.HitTest({140, 100}));
    // Bounds extend the end points by half the line width, 10.
    EXPECT_EQ(line.GetBounds(), (TRect{10, 10, 230, 230}));

    TLOCurve arc;
    arc.SetStartPoint({20, 200});
    arc.SetEndPoint({220, 200});
    arc.SetBulge(100);
    arc.SetLineWidth(10);
    image = Painted(arc);
    // Bulge 100 over a 200 chord is a half circle about (120, 200); (49, 129) is about 100.4 from
    // that centre, on the stroke.
    EXPECT_EQ(image.pixel(120, 100), qRgb(0, 0, 0)); // the top of the half circle
    EXPECT_EQ(image.pixel(120, 150), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(49, 129), qRgb(0, 0, 0));
    EXPECT_TRUE(arc.HitTest({120, 102}));
    EXPECT_TRUE(arc.HitTest({49, 129}));
    EXPECT_FALSE(arc.HitTest({120, 150}));
    const TRect b = arc.GetBounds();
    // Half the 10-unit line width is added around the arc's own bounds.
    EXPECT_NEAR(b.Top, 95, 1);
    EXPECT_NEAR(b.Left, 15, 1);
    EXPECT_NEAR(b.Right, 225, 1);
    EXPECT_NEAR(b.Bottom, 205, 1);
}

// A pattern of w x h pixels: left half red, right half the clear colour.
std::unique_ptr<TPictureEx> Pattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0xF0, 0xF0, 0xF0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(TDIB::FromImage(image));
    auto picture = std::make_unique<TPictureEx>();
    picture->SetGraphic(std::move(bitmap));
    return picture;
}

TEST(DecoLine, APatternLaysOutANewLineAndSetsTheWidthOfAPlacedOne) {
    TLODecoLineV3 line;
    // With `false` the line is laid out from the pattern: a 36-high pattern gives width 51, and
    // 510 units hold six repeats of 60 × 51 / 36 = 85 units.
    line.SetPattern(*Pattern(60, 36), false);
    EXPECT_EQ(line.StartPoint(), (TPoint{0, 0}));
    EXPECT_EQ(line.EndPoint(), (TPoint{510, 0}));
    EXPECT_EQ(line.LineWidth(), 51);
    line.SetEndPoint({300, 300});
    // With `true` the placed ends stay and only the width follows the pattern, 72 high giving 102.
    line.SetPattern(*Pattern(60, 72), true);
    EXPECT_EQ(line.EndPoint(), (TPoint{300, 300}));
    EXPECT_EQ(line.LineWidth(), 102);
    line.SetLineWidth(0);
    // Widths below 1 are raised to 1.
    EXPECT_EQ(line.LineWidth(), 1);
    line.SetLineWidth(-5);
    EXPECT_EQ(line.LineWidth(), 1);
}

// Red columns of the rendered band along its middle row, as runs.
int RedRuns(const TLODecoLine& line) {
    const TPictureEx& rendered = line.Rendered();
    // An empty render counts as no runs.
    if (rendered.Empty()) return 0;
    const QImage image = rendered.Graphic()->Raster().ToImage();
    const int y = image.height() / 2;
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool red = image.pixel(x, y) == qRgb(255, 0, 0);
        // A run starts at each red pixel after a non-red one, so each repeat's red left half
        // counts once.
        runs += red && !inside;
        inside = red;
    }
    return runs;
}

TEST(DecoLine, RepeatsFillTheLineAndAShortLineShowsOne) {
    TLODecoLine line;
    line.SetPattern(*Pattern(60, 36), false);
    EXPECT_EQ(RedRuns(line), 6);
    const TRect offset = line.RenderedOffset();
    // The band reaches half the width and two units beyond the end points' rectangle.
    EXPECT_EQ(offset, (TRect{0, -28, 0, 28}));
    line.SetEndPoint({40, 0});
    // A 40-unit line is shorter than one 85-unit repeat, so one red run shows.
    EXPECT_EQ(RedRuns(line), 1);
    // A turned line renders into its turned band.
    line.SetEndPoint({400, 400});
    const TPictureEx& rendered = line.Rendered();
    // The band is 51 + 2 × 2 = 55 wide, so turning it 45 degrees adds 55 × cos 45 to the 400-unit
    // run.
    EXPECT_NEAR(rendered.Width(), 400 + 55 * 0.7071, 2);
    const QImage turned = rendered.Graphic()->Raster().ToImage();
    int red = 0;
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x) red += turned.pixel(x, y) == qRgb(255, 0, 0);
    // Half the band is red.
    EXPECT_NEAR(red, 566 * 55 / 2, 566 * 55 / 20);

    // Drawn on a card: red where the pattern is red, the card where it is clear.
    line.SetEndPoint({510, 0});
    line.Offset(20, 60);
    QImage image(600, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterCanvas canvas(image);
    line.DrawTo(canvas, TRenderContext::Bitmap({}));
    // The line now runs from (20, 60); x = 40 lies in the first repeat's red half, x = 80 in its
    // clear half, where the white card shows.
    EXPECT_EQ(image.pixel(40, 60), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(80, 60), qRgb(255, 255, 255));
    // 50 below the line is outside the band.
    EXPECT_EQ(image.pixel(40, 110), qRgb(255, 255, 255));

    TLODecoLine empty;
    EXPECT_TRUE(empty.Rendered().Empty());
}

TEST(DecoLine, StoredUnderTheOlderNameLoadsAsTheNewest) {
    ClearClassRegistry();
    // All object classes and picture formats are registered, so the embedded image data can be
    // read back.
    RegisterObjectClasses();
    RegisterPictureFormats();
    TLODecoLineV3 line;
    line.SetPattern(*Pattern(60, 36), false);
    line.SetSelectNo(7);
    QByteArray bytes = test::ComponentBytes(line);
    const QString dump = DumpComponentBytes(bytes);
    EXPECT_TRUE(dump.contains(QStringLiteral("Image.Data"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("SelectNo = 7")));
    auto back = ReadBack(bytes);
    auto* read = dynamic_cast<TLODecoLineV3*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Image().Width(), 60);
    EXPECT_EQ(read->SelectNo(), 7);
    EXPECT_EQ(test::ComponentBytes(*read), bytes);

    TLODecoLine older;
    older.SetPattern(*Pattern(60, 36), false);
    back = ReadBack(test::ComponentBytes(older));
    // The older class is read back as `TLODecoLineV3`, keeping its end points, with `SelectNo`
    // defaulting to 0.
    read = dynamic_cast<TLODecoLineV3*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->EndPoint(), (TPoint{510, 0}));
    EXPECT_EQ(read->SelectNo(), 0);
    ClearClassRegistry();
}

} // namespace
} // namespace vellum
