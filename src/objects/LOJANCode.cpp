/*
 * Keeps a bar code object's code string, display flags, font, colour and angle, and turns its
 * frame about the frame's centre for bounds, hit tests and outlines. Each setter returns early on
 * an unchanged value; otherwise it announces the change and repaints. Every SetRect resets the
 * rotator's centre, so the angle always turns about the current frame. Changes to the colour
 * object are copied into the font, and the font is what Paint hands to the drawing routine.
 */
#include "objects/LOJANCode.h"

#include "objects/JANCode.h"

#include <QPolygon>

namespace vellum {

const TClassInfo& TLOJANCode::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOJANCode, TLORectBase>("TLOJANCode", [](auto& b) {
        b.Integer(QStringLiteral("Angle"), &TLOJANCode::Angle, &TLOJANCode::SetAngle).Stored(true);
        b.String(QStringLiteral("JANCode"), &TLOJANCode::JANCode, &TLOJANCode::SetJANCode);
        b.Owned(QStringLiteral("Font"), TPropKind::Object, [](const TLOJANCode& o) { return &o.Font(); });
        b.Boolean(QStringLiteral("ShowNumber"), &TLOJANCode::ShowNumber, &TLOJANCode::SetShowNumber)
            .Stored(true);
        b.Boolean(QStringLiteral("ShowFrame"), &TLOJANCode::ShowFrame, &TLOJANCode::SetShowFrame)
            .Stored(true);
    });
    return info;
}

TLOJANCode::TLOJANCode(TComponent* owner)
    : TLORectBase(owner), FFont(std::make_unique<TPointBasedFont>()), FColor(std::make_unique<TColorSpec>()) {
    // The callbacks capture this, which is why the destructor clears them before the owned font
    // and colour are torn down.
    FFont->OnChange = [this] { FontChanged(); };
    FColor->OnChange = [this] { ColorChanged(); };
    // Going through SetRect rather than the base also centres the rotator on this default frame.
    SetRect({0, 0, 300, 100});
}

TLOJANCode::~TLOJANCode() {
    FFont->OnChange = nullptr;
    FColor->OnChange = nullptr;
}

void TLOJANCode::FontChanged() {
    Invalidate();
    Changed();
}

// The digits take the colour; the font keeps it, so it is what a stored object remembers.
void TLOJANCode::ColorChanged() { FFont->SetColor(int32_t(FColor->Color())); }

void TLOJANCode::SetJANCode(const QString& code) {
    if (code == FJANCode) return;
    FJANCode = code;
    Changed();
    Invalidate();
}

void TLOJANCode::SetShowNumber(bool v) {
    if (v == FShowNumber) return;
    FShowNumber = v;
    Changed();
    Invalidate();
}

void TLOJANCode::SetShowFrame(bool v) {
    if (v == FShowFrame) return;
    FShowFrame = v;
    Changed();
    Invalidate();
}

void TLOJANCode::SetAngle(int degrees) {
    if (degrees == Angle()) return;
    FRotator.SetAngle(degrees);
    Changed();
    Invalidate();
    // Control bounds come after the rotator is turned, because the turned outline depends on the
    // new angle.
    UpdateControlBounds();
}

void TLOJANCode::SetRect(const TRect& r) {
    TLORectBase::SetRect(r);
    const TRect& f = FrameRect();
    // Integer halves: a frame from (0, 0) to (300, 100) turns about (150, 50).
    FRotator.SetCentre({(f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2});
    UpdateControlBounds();
}

void TLOJANCode::TurnedFrame(TStroke& frame) const {
    frame.SetRect(FrameRect());
    frame.Transform(FRotator);
}

bool TLOJANCode::HitTest(TPoint p) const {
    TStroke frame;
    TurnedFrame(frame);
    QPolygon polygon;
    // The turned outline's points become a polygon, and odd-even containment decides whether the
    // point is inside.
    for (int i = 0; i < frame.Count(); ++i) polygon << QPoint(frame.Point(i).X, frame.Point(i).Y);
    return polygon.containsPoint(QPoint(p.X, p.Y), Qt::OddEvenFill);
}

TRect TLOJANCode::GetBounds() const {
    TStroke frame;
    TurnedFrame(frame);
    return frame.GetBounds();
}

void TLOJANCode::Resize(int32_t width, int32_t height) {
    // At a non-zero angle the frame comes from ScaledToBounds; unturned, the size extends from the
    // top-left, with the far corner computed in 64 bits and clamped so a large size cannot
    // overflow.
    SetRect(Angle() != 0 ? ScaledToBounds(width, height)
                         : ClampedRect(Left(), Top(), int64_t(Left()) + width, int64_t(Top()) + height));
}

void TLOJANCode::DrawOutline(TCanvas& canvas) {
    TStroke frame;
    TurnedFrame(frame);
    frame.Draw(canvas);
}

void TLOJANCode::Paint(TCanvas& canvas, const TRenderContext& context) const {
    DrawJAN(canvas, FJANCode, FrameRect(), FShowFrame, FShowNumber, Angle(), *FFont, context.Exact());
}

void TLOJANCode::AssignTo(TPersistent* dest) const {
    TLORectBase::AssignTo(dest);
    auto* d = dynamic_cast<TLOJANCode*>(dest);
    if (!d) return;
    // The angle goes first, so the rotator is set before the other values. The colour spec itself
    // is not copied here; the font carries the digits' colour.
    d->SetAngle(Angle());
    d->SetJANCode(FJANCode);
    d->SetFont(*FFont);
    d->SetShowNumber(FShowNumber);
    d->SetShowFrame(FShowFrame);
}

} // namespace vellum
