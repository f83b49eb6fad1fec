#pragma once
// Round handles: the rotation handle (green) and the bulge handle of a
// curve (red). A handle of an object that cannot move looks plain.

#include "core/LabelPivot.h"
#include "platform/Canvas.h"

namespace vellum {

class TRoundPivot : public TLabelPivot {
public:
    TRoundPivot(TLabelObject& object, TCursor cursor, int handleIndex, TColor fill);

protected:
    void Paint() override;

private:
    TColor FFill;
};

class TRotatePivot : public TRoundPivot {
public:
    static constexpr int HandleIndex = 8;
    // The cursor registered for turning objects.
    static constexpr TCursor RotateCursor = 3;
    explicit TRotatePivot(TLabelObject& object)
        : TRoundPivot(object, RotateCursor, HandleIndex, 0x0000FF00) {}
};

class TBulgePivot : public TRoundPivot {
public:
    static constexpr int HandleIndex = 12;
    explicit TBulgePivot(TLabelObject& object)
        : TRoundPivot(object, -7 /* crSizeNS */, HandleIndex, 0x000000FF) {}
};

} // namespace vellum
