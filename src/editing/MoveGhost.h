#pragma once
// Moving an object by dragging: freely, horizontally or vertically, round
// the card centre or along its diameter, snapping, and kept 1 mm inside the
// card; with Ctrl at the end a moved copy is made instead.

#include "editing/Snap.h"
#include "editing/UniversalGhost.h"

namespace vellum {

class TMoveGhost : public TUniversalGhost {
public:
    // The move mode in force now is kept for the drag.
    explicit TMoveGhost(TDrawObject& object);

    void Draw(TCanvas& canvas) override;
    void Move(TShiftState shift, TPoint delta) override;
    void Finish(TShiftState shift) override;

protected:
    // The plain free move, never copying.
    bool FSimple = false;

private:
    TMoveMode FMode;
    TMoveMode FActive; // the mode of the last move
};

class TSimpleMoveGhost : public TMoveGhost {
public:
    explicit TSimpleMoveGhost(TDrawObject& object) : TMoveGhost(object) { FSimple = true; }
};

} // namespace vellum
