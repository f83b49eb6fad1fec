#pragma once
// Geometry of arcs given by a chord and a signed bulge: the middle point of
// the arc and the bulge of the arc through three points.

#include "base/Numerics.h"

namespace vellum {

// -1, 0 or 1: the side of the line a-b on which c lies.
int PointSide(TPoint a, TPoint b, TPoint c);

struct TCircle {
    TPoint Centre;
    double Radius = 0;
};
// The circle through three points; collinear points give their integer
// average as the centre and its distance to q as the radius.
TCircle CircleFromPoints(TPoint p, TPoint q, TPoint r);

// The bulge of the arc from p through m to q.
int32_t BulgeFromPoints(TPoint p, TPoint m, TPoint q);
// The middle point of the arc over the chord p-q; the bulge is clamped to
// +-4000.
TPoint BulgeMidPoint(TPoint p, TPoint q, int32_t bulge);

} // namespace vellum
