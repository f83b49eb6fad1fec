/*
 * Drags one end of a line object and, in the creation subclass, draws a new line. Start records
 * both ends of the real line. Each Move computes the dragged end afresh from its recorded position
 * plus the total delta, snaps it, and with Shift lines it up with the other recorded end, then
 * writes only that end into a reset clone. Handle 0 is the start point; any other handle drags the
 * end point.
 */
#include "editing/LineGhost.h"

#include "core/DrawObject.h"
#include "editing/Snap.h"

#include <cstdlib>

namespace vellum {

TPoint AxisAligned(TPoint dragged, TPoint other) {
    const int32_t dx = other.X - dragged.X;
    const int32_t dy = other.Y - dragged.Y;
    // Example: dragged (0,0), other (10,3): dx 10, dy 3, so the result is (0,3), level with the
    // other end. A zero dx or a tie in size gives the plumb result instead.
    if (dx != 0 && std::abs(dy) < std::abs(dx)) return {dragged.X, other.Y};
    return {other.X, dragged.Y};
}

TLineGhost::TLineGhost(TDrawObject& object, int handleIndex, const QString& caption)
    : TUniversalGhost(object, handleIndex, caption) {}

void TLineGhost::Start(TPoint point) {
    TUniversalGhost::Start(point);
    TDrawObject* real = Object();
    if (const auto* line = real ? real->Capability<IDOLine>() : nullptr) {
        FStartPoint = line->GetStartPoint();
        FEndPoint = line->GetEndPoint();
    }
}

void TLineGhost::Move(TShiftState shift, TPoint delta) {
    const bool start = HandleIndex() == 0;
    const TPoint from = start ? FStartPoint : FEndPoint;
    TPoint p{from.X + delta.X, from.Y + delta.Y};
    // A zero delta is not snapped, so a press without motion leaves the end where it was recorded.
    if (delta.X != 0 || delta.Y != 0) p = SnapPoint(p);
    if (shift & ssShift) p = AxisAligned(p, start ? FEndPoint : FStartPoint);
    ResetClone();
    auto* line = Clone().Capability<IDOLine>();
    if (!line) return;
    if (start)
        line->SetStartPoint(p);
    else
        line->SetEndPoint(p);
}

TLineCreateGhost::TLineCreateGhost(TDrawObject& object)
    : TLineGhost(object, 1, QString()), FCreation(object) {}

void TLineCreateGhost::Start(TPoint point) {
    // Order matters: both ends go to the snapped press point and the clone is reset before the
    // base Start, so that Start records a zero-length line and handle 1 then drags its end.
    FCreation.Begin(Site());
    const TPoint p = SnapPoint(point);
    if (TDrawObject* object = Object()) {
        if (auto* line = object->Capability<IDOLine>()) {
            line->SetStartPoint(p);
            line->SetEndPoint(p);
        }
        ResetClone();
    }
    TLineGhost::Start(point);
}

void TLineCreateGhost::Finish(TShiftState shift) {
    TLineGhost::Finish(shift);
    FCreation.Complete(Site());
}

} // namespace vellum
