/*
 * Paints a round handle in its fill colour under a one-pixel white pen. It falls back to the base
 * painting when there is no object or the object cannot move, and draws nothing without a canvas.
 */
#include "editing/RotatePivot.h"

#include "core/LabelObject.h"
#include "platform/Canvas.h"

namespace vellum {

TRoundPivot::TRoundPivot(TLabelObject& object, TCursor cursor, int handleIndex, TColor fill)
    : TLabelPivot(object, cursor, handleIndex), FFill(fill) {}

void TRoundPivot::Paint() {
    if (!Object() || !Object()->Movable()) {
        TLabelPivot::Paint();
        return;
    }
    TCanvas* canvas = Canvas();
    if (!canvas) return;
    canvas->SetPen({TPenStyle::psSolid, 1, clWhite});
    canvas->SetBrush({TBrushStyle::bsSolid, FFill});
    canvas->Ellipse(ClientRect());
}

} // namespace vellum
