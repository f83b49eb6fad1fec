#pragma once
// Turning an object about its centre by its rotation handle; Shift turns
// in steps of 45 degrees.

#include "editing/UniversalGhost.h"

namespace vellum {

class TRotateGhost : public TUniversalGhost {
public:
    explicit TRotateGhost(TDrawObject& object);

    void Move(TShiftState shift, TPoint delta) override;
    void Finish(TShiftState shift) override { FinishCommon(); }
};

// The nearest multiple of 45 degrees (halves toward zero: 22 -> 0, 23 -> 45).
int Step45(int degrees);

} // namespace vellum
