/*
 * Integer-point arc geometry: the side of a chord a point lies on, the circle through three
 * points, the signed bulge of the arc through a middle point, and the arc's middle point for a
 * given bulge. BulgeFromPoints uses PointSide and CircleFromPoints. BulgeMidPoint goes the other
 * way: it offsets the chord's midpoint perpendicularly by the bulge. With these sign rules, a
 * point placed by a positive bulge lies on PointSide's side 1.
 */
#include "objects/CurveUtil.h"

#include <algorithm>
#include <cmath>

namespace vellum {

int PointSide(TPoint a, TPoint b, TPoint c) {
    // The sign of the cross product, with the products taken in 64 bits. Example: a=(0,0),
    // b=(10,0), c=(0,5) gives u=50, v=0, so -1.
    const int64_t u = int64_t(b.X - a.X) * (c.Y - a.Y);
    const int64_t v = int64_t(b.Y - a.Y) * (c.X - a.X);
    return u < v ? 1 : u == v ? 0 : -1;
}

TCircle CircleFromPoints(TPoint p, TPoint q, TPoint r) {
    const double ax = double(q.X) - p.X, ay = double(q.Y) - p.Y;
    const double cx = double(r.X) - p.X, cy = double(r.Y) - p.Y;
    const double d = ax * cy - ay * cx;
    // Coordinates are integers, so d is an exact integer and this branch means the points are
    // collinear; the fallback avoids dividing by zero.
    if (std::abs(d) < 0.1) {
        const TPoint centre{int32_t((int64_t(p.X) + q.X + r.X) / 3), int32_t((int64_t(p.Y) + q.Y + r.Y) / 3)};
        return {centre, std::hypot(double(q.X) - centre.X, double(q.Y) - centre.Y)};
    }
    const double a2 = ax * ax + ay * ay, c2 = cx * cx + cy * cy;
    // The circumcentre relative to p; its distance from p is the radius.
    const double ux = (cy * a2 - ay * c2) / (2 * d);
    const double uy = (ax * c2 - cx * a2) / (2 * d);
    return {{int32_t(p.X + Round(ux)), int32_t(p.Y + Round(uy))}, std::sqrt(ux * ux + uy * uy)};
}

int32_t BulgeFromPoints(TPoint p, TPoint m, TPoint q) {
    const int s = PointSide(p, q, m);
    if (s == 0) return 0;
    const TCircle circle = CircleFromPoints(p, m, q);
    const double mx = (double(p.X) + q.X) / 2, my = (double(p.Y) + q.Y) / 2;
    // The radius less the centre's distance from the chord's midpoint: the height of the minor arc
    // above the chord.
    double e = circle.Radius - std::hypot(mx - circle.Centre.X, my - circle.Centre.Y);
    if (e < -1) return 0;
    // The centre on m's side of the chord: the arc is the major one.
    if (PointSide(p, q, circle.Centre) == s) e = 2 * circle.Radius - e;
    // The bulge's sign follows m's side of the chord.
    if (s < 0) e = -e;
    // Truncated toward zero and clamped to ±2e9 so it fits int32_t.
    return int32_t(std::clamp(std::trunc(e), -2e9, 2e9));
}

TPoint BulgeMidPoint(TPoint p, TPoint q, int32_t bulge) {
    const double b = std::clamp(bulge, -4000, 4000);
    const double dx = double(q.X) - p.X, dy = double(q.Y) - p.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A chord shorter than 0.1 (p equal to q) has no direction, so p is returned.
    if (length < 0.1) return p;
    // (dy, -dx)/length is the unit normal. Example: p=(0,0), q=(10,0), bulge 5 gives (5,-5), and
    // PointSide(p, q, (5,-5)) is 1.
    return {int32_t(std::trunc(p.X + dx / 2 + dy * b / length)),
            int32_t(std::trunc(p.Y + dy / 2 - dx * b / length))};
}

} // namespace vellum
