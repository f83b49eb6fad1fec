/*
 * Implements the extra test kinds: each StaticClass registers its kind under its name with its
 * base kind, the line's setters and moves keep the control bounds current and report a change, and
 * each AssignTo copies its own fields after its base's when the target is of the same kind.
 */
#include "GhostKinds.h"

#include "platform/Canvas.h"

namespace vellum::test {

const TClassInfo& TTurnShape::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TTurnShape, TTestShape>("TTurnShape", [](auto&) {});
    return info;
}

void TTurnShape::AssignTo(TPersistent* dest) const {
    TTestShape::AssignTo(dest);
    // The cast lets a copy into a plain test shape take only the base fields; angle and aspect go
    // only to another turning shape.
    if (auto* d = dynamic_cast<TTurnShape*>(dest)) {
        d->SetAngle(Angle);
        d->Aspect = Aspect;
    }
}

const TClassInfo& TTestLine::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TTestLine, TLabelObject>("TTestLine", [](auto&) {});
    return info;
}

void TTestLine::SetStartPoint(TPoint p) {
    // Setting the same point returns early, so no bounds update or change notification fires.
    if (p == From) return;
    From = p;
    UpdateControlBounds();
    Changed();
}

void TTestLine::SetEndPoint(TPoint p) {
    if (p == To) return;
    To = p;
    UpdateControlBounds();
    Changed();
}

void TTestLine::Offset(int32_t dx, int32_t dy) {
    From = {From.X + dx, From.Y + dy};
    To = {To.X + dx, To.Y + dy};
    UpdateControlBounds();
    Changed();
}

void TTestLine::SetSize(int32_t width, int32_t height) {
    // From stays put and each axis keeps its direction: with From (100, 100) and To (50, 300),
    // SetSize(20, 40) moves To to (80, 140).
    SetEndPoint({From.X + (To.X >= From.X ? 1 : -1) * width, From.Y + (To.Y >= From.Y ? 1 : -1) * height});
}

void TTestLine::DrawOutline(TCanvas& canvas) {
    canvas.MoveTo(From.X, From.Y);
    canvas.LineTo(To.X, To.Y);
}

void TTestLine::AssignTo(TPersistent* dest) const {
    TLabelObject::AssignTo(dest);
    if (auto* d = dynamic_cast<TTestLine*>(dest)) {
        // The setters are used rather than the fields so the copy's bounds follow its new ends.
        d->SetStartPoint(From);
        d->SetEndPoint(To);
    }
}

const TClassInfo& TTestCurve::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TTestCurve, TTestLine>("TTestCurve", [](auto&) {});
    return info;
}

void TTestCurve::AssignTo(TPersistent* dest) const {
    TTestLine::AssignTo(dest);
    // The through point is copied after the ends, which the line part has already set.
    if (auto* d = dynamic_cast<TTestCurve*>(dest)) d->SetThroughPoint(Through);
}

} // namespace vellum::test
