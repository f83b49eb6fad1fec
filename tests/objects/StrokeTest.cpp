/*
 * Tests the point-list stroke: how rectangles, rounded rectangles and ellipses become move, line
 * and Bézier points, how a stroke replays into and reads back from a recording canvas's path, and
 * how it subdivides, rotates, copies and draws antialiased into an 8-bit DIB. Helpers compare a
 * stroke with expected point and kind pairs and turn a canvas path back into such pairs. The
 * replay test reuses one canvas for two strokes and expects the second replay to hold only the
 * second stroke's path.
 */
#include "objects/Stroke.h"

#include "core/Transformer.h"
#include "imaging/AALine.h"
#include "imaging/DIB.h"
#include "platform/Canvas.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

namespace vellum {
namespace {

// One expected point: its position plus the raw point-type byte, both compared exactly.
struct TExpected {
    TPoint P;
    uint8_t Kind;
};

// The ASSERT on the count stops the test before the loop could index past either list, and each
// message carries the index so a failing point can be found.
void ExpectPoints(const TStroke& s, const std::vector<TExpected>& expected) {
    ASSERT_EQ(s.Count(), int(expected.size()));
    for (int i = 0; i < s.Count(); ++i) {
        EXPECT_EQ(s.Point(i), expected[size_t(i)].P) << "point " << i;
        EXPECT_EQ(s.Kind(i), expected[size_t(i)].Kind) << "point " << i;
    }
}

TEST(Stroke, EllipseIsFourQuarterArcs) {
    TStroke s;
    // Kinds follow the GDI point types: 6 starts the figure, 4 marks Bézier points taken in
    // threes, and 5 is the last Bézier point with the close bit. The centre is (50, 30), so the
    // handles sit at 50 ± 28 and 30 ± 17, giving 78, 22, 13 and 47.
    s.SetEllipse({0, 0, 100, 60});
    // a = Round(100 * 0.5522847 / 2) = 28, b = Round(60 * 0.5522847 / 2) = 17.
    ExpectPoints(s, {{{100, 30}, 6},
                     {{100, 13}, 4},
                     {{78, 0}, 4},
                     {{50, 0}, 4},
                     {{22, 0}, 4},
                     {{0, 13}, 4},
                     {{0, 30}, 4},
                     {{0, 47}, 4},
                     {{22, 60}, 4},
                     {{50, 60}, 4},
                     {{78, 60}, 4},
                     {{100, 47}, 4},
                     {{100, 30}, 5}});
}

TEST(Stroke, RectangleAndRoundRectangle) {
    TStroke s;
    // Corners go clockwise from the top-left, and the last lineto carries the close bit (3), so no
    // fifth point repeats the start.
    s.SetRect({1, 2, 11, 22});
    ExpectPoints(s, {{{1, 2}, 6}, {{11, 2}, 2}, {{11, 22}, 2}, {{1, 22}, 3}});

    // d = 10: radius 5, control offset Round(2.76) = 3; each edge is its midpoint and its end.
    s.SetRoundRect({0, 0, 30, 90}, 10);
    // The figure starts where the right edge meets its upper arc, (30, 5); corner handles sit 3
    // from tangent points 5 in, for example 30 − 5 + 3 = 28.
    ExpectPoints(s, {{{30, 5}, 6},  {{30, 2}, 4},  {{28, 0}, 4},  {{25, 0}, 4},  {{15, 0}, 2},  {{5, 0}, 2},
                     {{2, 0}, 4},   {{0, 2}, 4},   {{0, 5}, 4},   {{0, 45}, 2},  {{0, 85}, 2},  {{0, 88}, 4},
                     {{2, 90}, 4},  {{5, 90}, 4},  {{15, 90}, 2}, {{25, 90}, 2}, {{28, 90}, 4}, {{30, 88}, 4},
                     {{30, 85}, 4}, {{30, 45}, 2}, {{30, 5}, 3}});
    // Every point, Bézier handles included, lies on the rectangle's edges, so the bounds equal the
    // rectangle passed in.
    EXPECT_EQ(s.GetBounds(), (TRect{0, 0, 30, 90}));
}

// Replays the stroke into the canvas and reads the recorded path back; GetPath fills two parallel
// vectors of equal length, which the loop walks together.
std::vector<TExpected> ReplayedPath(const TStroke& s, TRecordingCanvas& canvas) {
    s.SelectAsPath(canvas);
    std::vector<TPoint> points;
    std::vector<uint8_t> kinds;
    canvas.GetPath(points, kinds);
    std::vector<TExpected> out;
    for (size_t i = 0; i < points.size(); ++i) out.push_back({points[i], kinds[i]});
    return out;
}

TEST(Stroke, ReplayOfEmptyAndStraightStrokes) {
    TRecordingCanvas canvas;
    TStroke s;
    const auto empty = ReplayedPath(s, canvas);
    // An empty stroke still yields a figure of one point at the origin: a moveto and a closing
    // lineto.
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[0].P, (TPoint{0, 0}));
    EXPECT_EQ(empty[0].Kind, PT_MOVETO);
    EXPECT_EQ(empty[1].P, (TPoint{0, 0}));
    EXPECT_EQ(empty[1].Kind, PT_LINETO | PT_CLOSEFIGURE);

    s.SetRect({10, 20, 50, 80});
    const auto rect = ReplayedPath(s, canvas);
    // Only the first and fourth positions and the close bit on the last entry are checked, not the
    // exact count.
    ASSERT_GE(rect.size(), 4u);
    EXPECT_EQ(rect[0].P, (TPoint{10, 20}));
    EXPECT_EQ(rect[3].P, (TPoint{10, 80}));
    EXPECT_TRUE(rect.back().Kind & PT_CLOSEFIGURE);
}

TEST(Stroke, UnknownKindStopsTheReplay) {
    TRecordingCanvas canvas;
    TStroke s;
    s.AddPoint(0, 0, PT_MOVETO);
    s.AddPoint(100, 0, PT_LINETO);
    // 0x20 is no point type the replay knows: the figure ends on (100, 0) with the close bit, and
    // (0, 100) after it is dropped.
    s.AddPoint(100, 100, 0x20);
    s.AddPoint(0, 100, PT_LINETO);
    const auto path = ReplayedPath(s, canvas);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[1].P, (TPoint{100, 0}));
    EXPECT_TRUE(path[1].Kind & PT_CLOSEFIGURE);
}

TEST(Stroke, CurvesReachACanvasAsCurvesAtAnyScale) {
    // The canvas flattens them in its own fine units; flattened here in
    // whole logical units, a thick frame's corners would turn into steps.
    TStroke s;
    s.SetEllipse({0, 0, 1000, 1000});
    // A window of 100 over a viewport of 1 puts 100 logical units in one device pixel, and the
    // Bézier count must stay 12 at both scales.
    for (const int32_t unitsPerPixel : {1, 100}) {
        TRecordingCanvas canvas;
        canvas.SetMapMode(TMapMode::mmAnisotropic);
        canvas.SetWindowExt({unitsPerPixel, unitsPerPixel});
        canvas.SetViewportExt({1, 1});
        const auto path = ReplayedPath(s, canvas);
        const auto curvePoints = std::count_if(path.begin(), path.end(), [](const TExpected& e) {
            // Masking off the close bit counts the final arc point, which carries both bits, as a
            // curve point.
            return (e.Kind & ~PT_CLOSEFIGURE) == PT_BEZIERTO;
        });
        EXPECT_EQ(curvePoints, 4 * 3) << unitsPerPixel;
        // The figure still ends on its start.
        EXPECT_EQ(path.front().P, (TPoint{1000, 500})) << unitsPerPixel;
        EXPECT_TRUE(path.back().Kind & PT_CLOSEFIGURE) << unitsPerPixel;
    }
}

TEST(Stroke, AppendPathTakesTheCanvasPath) {
    TRecordingCanvas canvas;
    TStroke s;
    s.SetRect({10, 20, 50, 80});
    s.SelectAsPath(canvas);
    TStroke copy;
    copy.AddPoint(1, 1, PT_MOVETO);
    copy.AppendPath(canvas);
    // AppendPath keeps the existing point and adds the canvas path's five entries after it, the
    // first as a moveto and the last closing.
    ASSERT_EQ(copy.Count(), 1 + 5);
    EXPECT_EQ(copy.Point(1), (TPoint{10, 20}));
    EXPECT_EQ(copy.Kind(1), PT_MOVETO);
    EXPECT_TRUE(copy.Kind(5) & PT_CLOSEFIGURE);
}

TEST(Stroke, SubdivideKeepsEndPointsWithoutDuplicates) {
    TStroke s;
    s.AddPoint(0, 0, PT_MOVETO);
    s.AddPoint(20, 0, PT_LINETO);
    s.AddPoint(20, 4, PT_LINETO);
    s.Subdivide();
    // Segments are cut every 8 units from their start: the 20-unit one gives 8, 16 and its end,
    // while the 4-unit one stays whole.
    ExpectPoints(s, {{{0, 0}, 6}, {{8, 0}, 2}, {{16, 0}, 2}, {{20, 0}, 2}, {{20, 4}, 2}});

    // A closed figure: the closing segment is split too and its last point closes.
    s.SetRect({0, 0, 10, 10});
    s.Subdivide();
    // Each 10-unit side gets one cut at 8; the closing side from (0, 10) back to (0, 0) ends on
    // its cut (0, 2) with the close bit, so the start is not repeated.
    ExpectPoints(s, {{{0, 0}, 6},
                     {{8, 0}, 2},
                     {{10, 0}, 2},
                     {{10, 8}, 2},
                     {{10, 10}, 2},
                     {{2, 10}, 2},
                     {{0, 10}, 2},
                     {{0, 2}, 3}});

    TStroke empty;
    empty.Subdivide();
    // Subdividing an empty stroke leaves it empty.
    EXPECT_EQ(empty.Count(), 0);
}

TEST(Stroke, RotatorTurnsEveryPointAndAssignCopies) {
    TStroke s;
    s.SetRect({0, 0, 10, 20});
    s.Transform(TRotator(90, {5, 10}));
    // Turning by 90 about (5, 10) maps the corner (0, 0), offset (-5, -10), to offset (10, -5),
    // which is (15, 5).
    ExpectPoints(s, {{{15, 5}, 6}, {{15, 15}, 2}, {{-5, 15}, 2}, {{-5, 5}, 3}});
    TStroke copy;
    copy.Assign(&s);
    EXPECT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.Point(2), (TPoint{-5, 15}));
    TRotator notAStroke;
    // Assign from an object that is not a stroke leaves the copy's points as they were.
    copy.Assign(&notAStroke);
    EXPECT_EQ(copy.Count(), 4);
    EXPECT_EQ(TStroke().GetBounds(), TRect{});
}

// Raw 8-bit value at a pixel: 0 uncovered, 255 fully covered.
int At(const TDIB& map, int x, int y) { return int(map.RawPixel(x, y)); }

// Three sides of the 10..30 square with no close bit, so the left edge through (10, 20) is never
// drawn.
void SetOpenSquare(TStroke& s) {
    s.Clear();
    s.AddPoint(10, 10, PT_MOVETO);
    s.AddPoint(30, 10, PT_LINETO);
    s.AddPoint(30, 30, PT_LINETO);
    s.AddPoint(10, 30, PT_LINETO);
}

TEST(StrokeAntialiased, ClosedAndOpenFiguresDrawTheirEdgesOnly) {
    TStroke closed;
    closed.SetRect({10, 10, 30, 30});
    TStroke open;
    SetOpenSquare(open);
    struct TCase {
        TPoint P;
        int Closed, Open;
    };
    const TRecordingCanvas pixels; // one logical unit per pixel
    TDIB closedMap(40, 40, 8), openMap(40, 40, 8);
    closed.DrawAntialiased(closedMap, pixels);
    open.DrawAntialiased(openMap, pixels);
    for (const TCase& k :
         {TCase{{20, 10}, 255, 255}, TCase{{30, 20}, 255, 255}, TCase{{20, 30}, 255, 255},
          TCase{{10, 20}, 255, 0}, // only the closed figure goes back to its start
          TCase{{10, 10}, 255, 255}, TCase{{20, 20}, 0, 0}, TCase{{20, 9}, 0, 0}, TCase{{5, 20}, 0, 0}}) {
        EXPECT_EQ(At(closedMap, k.P.X, k.P.Y), k.Closed) << "closed " << k.P.X << "," << k.P.Y;
        EXPECT_EQ(At(openMap, k.P.X, k.P.Y), k.Open) << "open " << k.P.X << "," << k.P.Y;
    }

    // A wide line: the corners get the round dot, which a bare line would not reach.
    TDIB wide(40, 40, 8);
    TAALineAlphaMap line(wide);
    line.SetHalfWidth(2);
    closed.DrawAntialiased(line, pixels);
    EXPECT_EQ(At(wide, 20, 9), 255);
    EXPECT_EQ(At(wide, 20, 8), 128); // the filter disc half over the line's edge
    EXPECT_EQ(At(wide, 9, 9), 255);  // 1.4 from the corner: inside the dot
    EXPECT_EQ(At(wide, 7, 7), 0);    // 4.2 away: beyond W + R
    EXPECT_EQ(At(wide, 20, 20), 0);
}

TEST(StrokeAntialiased, CurvesThroughTheMappingHaveSoftEdges) {
    TStroke s;
    s.SetEllipse({100, 100, 300, 300}); // a circle of radius 10 pixels at (20, 20)
    TRecordingCanvas tenth;
    tenth.SetMapMode(TMapMode::mmAnisotropic);
    tenth.SetWindowExt({10, 10});
    tenth.SetViewportExt({1, 1});
    TDIB map(41, 41, 8);
    // A window of 10 over a viewport of 1 divides logical coordinates by 10, so the box 100..300
    // lands on pixels 10..30.
    s.DrawAntialiased(map, tenth);
    for (const TPoint p : {TPoint{30, 20}, TPoint{20, 10}, TPoint{10, 20}, TPoint{20, 30}})
        EXPECT_EQ(At(map, p.X, p.Y), 255) << p.X << "," << p.Y;
    EXPECT_EQ(At(map, 20, 20), 0);
    int partial = 0, covered = 0;
    for (int y = 0; y < map.Height(); ++y)
        for (int x = 0; x < map.Width(); ++x) {
            const int v = At(map, x, y);
            if (v == 0) continue;
            ++covered;
            if (v < 255) ++partial;
            // Nothing beyond the line's reach, give or take the vertices' rounding to pixels.
            const double r = std::hypot(x - 20.0, y - 20.0);
            EXPECT_NEAR(r, 10.0, 1.8) << x << "," << y;
        }
    // Between the axes the curve passes between pixel centres.
    EXPECT_GT(partial, 16);
    EXPECT_GT(covered, 56); // about the circumference of 63 pixels
}

TEST(StrokeAntialiased, EmptyUnknownAndFarOutsideStrokes) {
    const TRecordingCanvas pixels;
    TDIB map(20, 20, 8);
    // Snapshot of the untouched map, so any pixel the empty stroke writes shows up in the
    // comparison below.
    const std::vector<uint32_t> blank = [&] {
        std::vector<uint32_t> v;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) v.push_back(map.RawPixel(x, y));
        return v;
    }();
    TStroke().DrawAntialiased(map, pixels);
    EXPECT_EQ(At(map, 0, 0), 0); // no stand-in dot at the origin
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(map.RawPixel(x, y), blank[size_t(y * 20 + x)]);

    // A point of unknown kind ends the outline there.
    TStroke s;
    s.AddPoint(2, 5, PT_MOVETO);
    s.AddPoint(17, 5, PT_LINETO);
    // Kind 0x20 cuts the outline after the top edge, so neither the right nor the bottom edge is
    // drawn.
    s.AddPoint(17, 15, 0x20);
    s.AddPoint(2, 15, PT_LINETO);
    s.DrawAntialiased(map, pixels);
    EXPECT_EQ(At(map, 10, 5), 255);
    EXPECT_EQ(At(map, 10, 15), 0);

    // Ends billions of pixels away: only the part over the map is walked.
    TStroke far;
    // The x span from −2,000,000,000 to 2,000,000,000 is 4,000,000,000, more than an int32 holds;
    // row 12 must still be covered across the whole map.
    far.AddPoint(-2000000000, 12, PT_MOVETO);
    far.AddPoint(2000000000, 12, PT_LINETO);
    far.AddPoint(2000000000, -2000000000, PT_LINETO);
    far.DrawAntialiased(map, pixels);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(At(map, x, 12), 255) << x;
}

} // namespace
} // namespace vellum
