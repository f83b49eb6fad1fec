#pragma once
// Snapping of dragged points to the guides and grid of the view in front,
// and the move mode the layout view offers.

#include "base/Numerics.h"
#include "core/DrawSiteInterface.h"
#include "core/SnapOffset.h"

#include <functional>
#include <vector>

namespace vellum {

using TSnapFunction = std::function<TSnapOffset(TPoint)>;

// Installed by the view that offers guides and grid; none snaps nothing.
void SetSnapFunction(TSnapFunction snap);
// Per axis the correction of smallest size among the points' (0 for none).
TPoint SnapPoints(const std::vector<TPoint>& points);
TPoint SnapPoint(TPoint p);
// Per axis the correction of smaller size (either one where only one has it).
TSnapOffset NearerSnap(const TSnapOffset& a, const TSnapOffset& b);

// How a dragged object moves (the layout view's move commands).
struct TMoveMode {
    bool CircumMove = false;   // round the card centre or along its diameter
    bool ParallelMove = false; // horizontally or vertically only
    bool CircumRotate = false; // the object turns with a circular move
    bool CircumPhased = false; // circular moves in steps of StepAngle
    int32_t StepAngle = 30;    // 6, 30 or 45 degrees
};

// The one move mode of the process.
TMoveMode& MoveMode();
// The mode a drag uses with these keys held: Alt alone moves freely,
// Shift+Alt toggles the circular mode, Shift alone toggles the steps (in
// circular mode) or the horizontal/vertical constraint.
TMoveMode EffectiveMoveMode(const TMoveMode& mode, TShiftState shift);

// Half away from zero, as every rounding of the editor.
inline int32_t RoundI(double v) { return int32_t(Round(v)); }
// p turned about centre by degrees, clockwise on screen.
TPoint TurnPoint(TPoint p, TPoint centre, double degrees);
// The centre of r moved to at least 1 mm inside area.
TRect KeepInside(const TRect& r, const TRect& area);

} // namespace vellum
