#pragma once
// Geometry of arcs given by a chord and a signed bulge: the middle point of
// the arc, the bulge of the arc through three points, arc records, their
// drawing as polylines and the outline of a thick arc. Angles are radians
// in [0, 2pi), measured by atan2 with y pointing down.

#include "base/Numerics.h"

#include <vector>

namespace vellum {

class TCanvas;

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

// A circle's arc from StartAngle to EndAngle in increasing angle.
struct TArc {
    TPoint Centre;
    int32_t Radius = 0;
    double StartAngle = 0;
    double EndAngle = 0;
    friend bool operator==(const TArc&, const TArc&) = default;
};

// The arc of the circle through p, q, r from p's angle to r's angle; all
// zero when the radius is below 1.
TArc ArcFromPoints(TPoint p, TPoint q, TPoint r);
// The arc over the chord p-q with the bulge, its centre on the side away
// from the arc's middle; false when the chord is too short.
bool ArcOverChord(TPoint p, TPoint q, int32_t bulge, TArc& arc);
// The points at the start, middle and end angle.
void ArcPoints(const TArc& arc, TPoint& start, TPoint& middle, TPoint& end);
TRect ArcBounds(const TArc& arc);

// The polyline DrawArc draws: the parabola through the three points when
// the arc is nearly flat or very large, else the circle in 2-degree steps.
// The points are passed in increasing-angle order.
std::vector<TPoint> ArcPolyline(TPoint p, TPoint m, TPoint q);
// Draws ArcPolyline as move-to and line-to calls.
void DrawArc(TCanvas& canvas, TPoint p, TPoint m, TPoint q);
// Adds the closed outline of the arc widened to the pen's width to the
// canvas's current path.
void DrawThickArcOutline(TCanvas& canvas, TPoint p, TPoint m, TPoint q);

} // namespace vellum
