/*
 * Integer-coordinate geometry for arcs given by three points, or by a chord and a signed bulge.
 * The circle through three points, the bulge measured from points and the middle point rebuilt
 * from a bulge together convert between the two forms. Arcs carry normalised angles in [0, 2π) and
 * run from StartAngle towards increasing angles up to EndAngle, wrapping through 0 when StartAngle
 * is larger. For drawing, an arc whose bulge is tiny or whose radius is very large is replaced by
 * a quadratic curve through the same three points. Thick arcs are outlined as a closed polygon
 * drawn with a zero-width pen.
 */
#include "core/CurveUtil.h"

#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellum {

// Signs the cross product of b−a and c−a, computed in int64 so large coordinates cannot overflow.
// Example: a(0,0), b(10,0), c(0,5) give u = 50 and v = 0, so the result is −1; collinear points
// give 0.
int PointSide(TPoint a, TPoint b, TPoint c) {
    const int64_t u = int64_t(b.X - a.X) * (c.Y - a.Y);
    const int64_t v = int64_t(b.Y - a.Y) * (c.X - a.X);
    return u < v ? 1 : u == v ? 0 : -1;
}

// Solves for the centre relative to p, where d is twice the signed triangle area. Example: p(0,0),
// q(10,0), r(0,10) give d = 100 and ux = uy = 5, so the centre is (5, 5) and the radius about
// 7.07.
TCircle CircleFromPoints(TPoint p, TPoint q, TPoint r) {
    const double ax = double(q.X) - p.X, ay = double(q.Y) - p.Y;
    const double cx = double(r.X) - p.X, cy = double(r.Y) - p.Y;
    const double d = ax * cy - ay * cx;
    // Nearly collinear points fall back to their average as the centre, with the distance to q as
    // the radius, instead of dividing by almost zero.
    if (std::abs(d) < 0.1) {
        const TPoint centre{int32_t((int64_t(p.X) + q.X + r.X) / 3), int32_t((int64_t(p.Y) + q.Y + r.Y) / 3)};
        return {centre, std::hypot(double(q.X) - centre.X, double(q.Y) - centre.Y)};
    }
    const double a2 = ax * ax + ay * ay, c2 = cx * cx + cy * cy;
    const double ux = (cy * a2 - ay * c2) / (2 * d);
    const double uy = (ax * c2 - cx * a2) / (2 * d);
    return {{int32_t(p.X + Round(ux)), int32_t(p.Y + Round(uy))}, std::sqrt(ux * ux + uy * uy)};
}

// The signed height of the arc over the chord pq, measured at the chord's midpoint. Example:
// p(0,0), m(5,5), q(10,0) give the circle centred at (5,0) with radius 5, so e = 5; PointSide
// gives −1, so the result is −5.
int32_t BulgeFromPoints(TPoint p, TPoint m, TPoint q) {
    const int s = PointSide(p, q, m);
    if (s == 0) return 0;
    const TCircle circle = CircleFromPoints(p, m, q);
    const double mx = (double(p.X) + q.X) / 2, my = (double(p.Y) + q.Y) / 2;
    double e = circle.Radius - std::hypot(mx - circle.Centre.X, my - circle.Centre.Y);
    // A clearly negative height returns 0, treated like a straight chord.
    if (e < -1) return 0;
    // The centre on m's side of the chord: the arc is the major one.
    if (PointSide(p, q, circle.Centre) == s) e = 2 * circle.Radius - e;
    if (s < 0) e = -e;
    return int32_t(std::clamp(std::trunc(e), -2e9, 2e9));
}

// The inverse of BulgeFromPoints: it offsets the chord's midpoint perpendicularly by the bulge.
// Continuing the example, bulge −5 over (0,0)–(10,0) gives (5, 5) again. The bulge is clamped to
// ±4000, and a chord shorter than 0.1 returns p.
TPoint BulgeMidPoint(TPoint p, TPoint q, int32_t bulge) {
    const double b = std::clamp(bulge, -4000, 4000);
    const double dx = double(q.X) - p.X, dy = double(q.Y) - p.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length < 0.1) return p;
    return {int32_t(std::trunc(p.X + dx / 2 + dy * b / length)),
            int32_t(std::trunc(p.Y + dy / 2 - dx * b / length))};
}

} // namespace vellum

namespace vellum {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// A bulge this small, or a radius this large, draws the parabola.
constexpr int32_t kFlatBulge = 20;
constexpr int32_t kLargeRadius = 7999;

// std::fmod keeps the sign of its argument, so negative angles are lifted into [0, 2π).
double Normalised(double angle) {
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0) angle += kTwoPi;
    return angle;
}

double AngleOf(double x, double y, TPoint centre) {
    return Normalised(std::atan2(y - centre.Y, x - centre.X));
}

// Takes its own radius rather than arc.Radius, so the thick outline can draw inner and outer edges
// around one centre.
TPoint AtAngle(const TArc& arc, double radius, double angle) {
    return {int32_t(arc.Centre.X + Round(radius * std::cos(angle))),
            int32_t(arc.Centre.Y + Round(radius * std::sin(angle)))};
}

struct TPointF {
    double X = 0, Y = 0;
};

// A quadratic with P(0) = p, P(0.5) = m and P(1) = q; substituting t = 0.5 and t = 1 into the
// coefficients gives exactly m and q.
TPointF ParabolaAt(TPoint p, TPoint m, TPoint q, double t) {
    const double ax = -3.0 * p.X - q.X + 4.0 * m.X, ay = -3.0 * p.Y - q.Y + 4.0 * m.Y;
    const double bx = double(p.X) + q.X - 2.0 * m.X, by = double(p.Y) + q.Y - 2.0 * m.Y;
    return {p.X + t * ax + 2 * t * t * bx, p.Y + t * ay + 2 * t * t * by};
}

bool DrawsParabola(const TArc& arc, int32_t bulge) {
    return std::abs(bulge) <= kFlatBulge || arc.Radius > kLargeRadius;
}

} // namespace

// The radius is rounded and clamped, and anything below 1 returns a default TArc. Only p and r fix
// the angles; q only shapes the circle.
TArc ArcFromPoints(TPoint p, TPoint q, TPoint r) {
    const TCircle circle = CircleFromPoints(p, q, r);
    TArc arc;
    arc.Radius = int32_t(std::clamp<int64_t>(Round(circle.Radius), 0, INT32_MAX));
    if (arc.Radius < 1) return {};
    arc.Centre = circle.Centre;
    arc.StartAngle = AngleOf(p.X, p.Y, arc.Centre);
    arc.EndAngle = AngleOf(r.X, r.Y, arc.Centre);
    return arc;
}

// Uses R = L²/(8s) + s/2 for chord length L and height s. Example: L = 10 and s = 5 give R = 2.5 +
// 2.5 = 5 and k = 0, so the centre is the chord's midpoint. The sign of bulge picks the side the
// centre moves to.
bool ArcOverChord(TPoint p, TPoint q, int32_t bulge, TArc& arc) {
    const double dx = double(q.X) - p.X, dy = double(q.Y) - p.Y;
    const double length = std::hypot(dx, dy);
    const double mx = (double(p.X) + q.X) / 2, my = (double(p.Y) + q.Y) / 2;
    const double s = std::abs(double(bulge));
    double cx = mx, cy = my;
    if (s >= 1 && length >= 0.9) {
        const double radius = length * length / (8 * s) + s / 2;
        arc.Radius = int32_t(std::min(radius, double(INT32_MAX)));
        const double k = (radius - s) / length;
        cx += bulge > 0 ? -k * dy : k * dy;
        cy += bulge > 0 ? k * dx : -k * dx;
    } else if (s < 1) {
        arc.Radius = int32_t(length / 2);
    } else {
        return false;
    }
    arc.Centre = {int32_t(std::clamp(cx, -2e9, 2e9)), int32_t(std::clamp(cy, -2e9, 2e9))};
    arc.StartAngle = AngleOf(p.X, p.Y, arc.Centre);
    arc.EndAngle = AngleOf(q.X, q.Y, arc.Centre);
    // A negative bulge swaps the end angles, so the arc still runs towards increasing angles, but
    // on the other side.
    if (bulge < 0) std::swap(arc.StartAngle, arc.EndAngle);
    return true;
}

void ArcPoints(const TArc& arc, TPoint& start, TPoint& middle, TPoint& end) {
    start = AtAngle(arc, arc.Radius, arc.StartAngle);
    end = AtAngle(arc, arc.Radius, arc.EndAngle);
    double mean = (arc.StartAngle + arc.EndAngle) / 2;
    // A wrapping arc's plain mean lies opposite it, hence the half turn. Example: 350° to 10° has
    // a mean of 180°, which is turned to 0°.
    if (arc.StartAngle > arc.EndAngle) mean = Normalised(mean + std::numbers::pi);
    middle = AtAngle(arc, arc.Radius, mean);
}

// Starts from the box of the two end points and widens it by each axis extreme the arc passes.
// Extreme k lies at k·90°. Example: 80° to 100° crosses one boundary, so extremes[1] at (cx, cy +
// r) is added.
TRect ArcBounds(const TArc& arc) {
    TPoint s, m, e;
    ArcPoints(arc, s, m, e);
    TRect box{std::min(s.X, e.X), std::min(s.Y, e.Y), std::max(s.X, e.X), std::max(s.Y, e.Y)};
    const auto quadrant = [](double angle) {
        const int q = int(angle * 2 / std::numbers::pi);
        // An angle of exactly 2π would give quadrant 4, so it is folded back to 0.
        return q >= 4 ? 0 : q;
    };
    const int q0 = quadrant(arc.StartAngle), q1 = quadrant(arc.EndAngle);
    int passed = (q1 - q0 + 4) % 4;
    // Start and end in the same quadrant with start after end means the arc wraps all the way
    // round and passes every extreme.
    if (q0 == q1 && arc.StartAngle > arc.EndAngle) passed = 4;
    const TPoint c = arc.Centre;
    const int32_t r = arc.Radius;
    const TPoint extremes[4] = {{c.X + r, c.Y}, {c.X, c.Y + r}, {c.X - r, c.Y}, {c.X, c.Y - r}};
    for (int k = 1; k <= passed; ++k) {
        const TPoint x = extremes[(q0 + k) % 4];
        box = {std::min(box.Left, x.X), std::min(box.Top, x.Y), std::max(box.Right, x.X),
               std::max(box.Bottom, x.Y)};
    }
    return box;
}

std::vector<TPoint> ArcPolyline(TPoint p, TPoint m, TPoint q) {
    const TArc arc = ArcFromPoints(p, m, q);
    std::vector<TPoint> points;
    // The parabola path returns 9 points: p, seven samples at t = 1/8 through 7/8, and q exactly.
    if (DrawsParabola(arc, BulgeFromPoints(p, m, q))) {
        points.push_back(p);
        for (int i = 1; i < 8; ++i) {
            const TPointF b = ParabolaAt(p, m, q, i / 8.0);
            points.push_back({int32_t(Round(b.X)), int32_t(Round(b.Y))});
        }
        points.push_back(q);
        return points;
    }
    double start = arc.StartAngle;
    const double end = arc.EndAngle;
    // Unwraps a wrapping arc, so one increasing loop covers it.
    if (start > end) start -= kTwoPi;
    const auto at = [&arc](double a) {
        return TPoint{int32_t(arc.Centre.X + std::trunc(arc.Radius * std::cos(a))),
                      int32_t(arc.Centre.Y + std::trunc(arc.Radius * std::sin(a)))};
    };
    constexpr double kStep = 0.034906585;
    points.push_back(at(start));
    // Stops a step short of end, so the exact end point is added last without a near-duplicate
    // before it.
    for (double a = start + kStep; a <= end - kStep; a += kStep) points.push_back(at(a));
    points.push_back(at(end));
    return points;
}

void DrawArc(TCanvas& canvas, TPoint p, TPoint m, TPoint q) {
    const std::vector<TPoint> points = ArcPolyline(p, m, q);
    // ArcPolyline always returns at least two points, so front() is valid.
    canvas.MoveTo(points.front().X, points.front().Y);
    for (size_t i = 1; i < points.size(); ++i) canvas.LineTo(points[i].X, points[i].Y);
}

// The half width is ⌈w/2⌉ and at least 1, so w = 5 gives h = 3. The pen is set to width 0 for the
// outline and restored to w at the end.
void DrawThickArcOutline(TCanvas& canvas, TPoint p, TPoint m, TPoint q) {
    TPen pen = canvas.Pen();
    const int32_t w = pen.Width;
    const int32_t h = std::max((w + 1) / 2, 1);
    pen.Width = 0;
    canvas.SetPen(pen);
    const TArc arc = ArcFromPoints(p, m, q);
    if (DrawsParabola(arc, BulgeFromPoints(p, m, q))) {
        TPointF points[9];
        for (int i = 0; i <= 8; ++i) points[i] = ParabolaAt(p, m, q, i / 8.0);
        // The offsets of a point on either side of the direction to its neighbour.
        const auto offsets = [h](TPointF a, TPointF b, TPoint& left, TPoint& right) {
            const double dx = b.X - a.X, dy = b.Y - a.Y;
            const double length = std::hypot(dx, dy);
            // Each offset has length h + 0.5; a segment shorter than 0.01 gives no offset at all.
            const double k = length > 0.01 ? (h + 0.5) / length : 0;
            left = {int32_t(std::trunc(a.X + k * dy)), int32_t(std::trunc(a.Y - k * dx))};
            right = {int32_t(std::trunc(a.X - k * dy)), int32_t(std::trunc(a.Y + k * dx))};
        };
        const auto average = [](TPoint a, TPoint b) {
            return TPoint{int32_t(Div(int64_t(a.X) + b.X + 1, 2)), int32_t(Div(int64_t(a.Y) + b.Y + 1, 2))};
        };
        TPoint left[9], right[9];
        for (int i = 0; i <= 8; ++i) {
            TPoint l1, r1, l2, r2;
            if (i < 8) offsets(points[i], points[i + 1], l1, r1);
            if (i > 0) {
                // Towards the previous point, taken in the same direction.
                const TPointF back{2 * points[i].X - points[i - 1].X, 2 * points[i].Y - points[i - 1].Y};
                offsets(points[i], back, l2, r2);
            }
            // End points use their single neighbour's normal; inner points average the normals of
            // both segments.
            left[i] = i == 0 ? l1 : i == 8 ? l2 : average(l1, l2);
            right[i] = i == 0 ? r1 : i == 8 ? r2 : average(r1, r2);
        }
        // Walks the right edge forwards, then the left edge backwards, forming one closed ring.
        canvas.MoveTo(left[0].X, left[0].Y);
        for (const TPoint& r : right) canvas.LineTo(r.X, r.Y);
        for (int i = 8; i >= 0; --i) canvas.LineTo(left[i].X, left[i].Y);
    } else {
        double start = arc.StartAngle;
        const double end = arc.EndAngle;
        if (start > end) start -= kTwoPi;
        const auto addArc = [&](double radius, double from, double to) {
            // 4° steps for radii of 500 or more, 6° below that, negative when running backwards;
            // the loop stops once less than one step remains, and the exact end is added after it.
            const double step = (radius >= 500 ? kTwoPi / 90 : kTwoPi / 60) * (to >= from ? 1 : -1);
            for (double a = from; (to - a) / step > 1; a += step) {
                const TPoint pt = AtAngle(arc, radius, a);
                canvas.LineTo(pt.X, pt.Y);
            }
            const TPoint last = AtAngle(arc, radius, to);
            canvas.LineTo(last.X, last.Y);
        };
        // Starts on the inner side, runs the outer edge at R + h from start to end, then returns
        // along the inner edge at R + h − w.
        const TPoint first = AtAngle(arc, double(arc.Radius) - h, start);
        canvas.MoveTo(first.X, first.Y);
        addArc(double(arc.Radius) + h, start, end);
        addArc(double(arc.Radius) + h - w, end, start);
    }
    // Joins the last point back to the first, so the outline is closed.
    canvas.CloseFigure();
    pen.Width = w;
    canvas.SetPen(pen);
}

} // namespace vellum
