/*
 * Keeps the frame rectangle shared by card objects. Every setter funnels into SetRect, which
 * clamps each coordinate to plus or minus kMaxCoordinate and normalises the rectangle. Only on a
 * real change does SetRect update the control bounds and then call Changed. Coordinate sums are
 * taken in 64 bits before clamping, so no stored value can overflow them.
 */
#include "core/LORectBase.h"

#include "base/Numerics.h"

#include <algorithm>

namespace vellum {

const TClassInfo& TLORectBase::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLORectBase, TLabelObject>("TLORectBase", [](auto& b) {
        // Redeclared in logical units: they take the device-pixel slots and are always written.
        b.Integer(QStringLiteral("Left"), &TLORectBase::Left, &TLORectBase::SetLeft).Stored(true);
        b.Integer(QStringLiteral("Top"), &TLORectBase::Top, &TLORectBase::SetTop).Stored(true);
        b.Integer(QStringLiteral("Width"), &TLORectBase::Width, &TLORectBase::SetWidth).Stored(true);
        b.Integer(QStringLiteral("Height"), &TLORectBase::Height, &TLORectBase::SetHeight).Stored(true);
    });
    return info;
}

int32_t TLORectBase::ClampCoordinate(int64_t v) {
    // Example: 12,000,000 becomes 10,000,000 and -20,000,000 becomes -10,000,000.
    return int32_t(std::clamp<int64_t>(v, -kMaxCoordinate, kMaxCoordinate));
}

TRect TLORectBase::ClampedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return {ClampCoordinate(left), ClampCoordinate(top), ClampCoordinate(right), ClampCoordinate(bottom)};
}

TRect TLORectBase::ScaledToBounds(int32_t width, int32_t height) const {
    const TRect b = GetBounds();
    // Example: a frame 100 wide whose bounds are 200 wide, asked for 300, gets 100 * 300 / 200 =
    // 150; bounds of zero width keep the frame at 100.
    const int64_t w = b.Width() != 0 ? MulDiv(Width(), width, b.Width()) : Width();
    const int64_t h = b.Height() != 0 ? MulDiv(Height(), height, b.Height()) : Height();
    return ClampedRect(Left(), Top(), int64_t(Left()) + w, int64_t(Top()) + h);
}

TLORectBase::TLORectBase(TComponent* owner) : TLabelObject(owner) {}

void TLORectBase::SetRect(const TRect& r) {
    // Normalising after clamping turns an inverted rectangle, e.g. from a negative width, into one
    // with its sides swapped.
    const TRect n = NormalizeRect(ClampedRect(r.Left, r.Top, r.Right, r.Bottom));
    // An equal rectangle returns here, so Changed fires only on a real change.
    if (n == FRect) return;
    FRect = n;
    UpdateControlBounds();
    Changed();
}

// The sums are taken in 64 bits: a loaded value may be anything until it is clamped.
void TLORectBase::SetLeft(int32_t v) {
    if (v == Left()) return;
    SetRect(ClampedRect(v, Top(), int64_t(v) + Width(), int64_t(Top()) + Height()));
}

void TLORectBase::SetTop(int32_t v) {
    if (v == Top()) return;
    SetRect(ClampedRect(Left(), v, int64_t(Left()) + Width(), int64_t(v) + Height()));
}

void TLORectBase::SetWidth(int32_t v) {
    // No early return needed: SetRect's equality check covers an unchanged width.
    SetRect(ClampedRect(Left(), Top(), int64_t(Left()) + v, int64_t(Top()) + Height()));
}

void TLORectBase::SetHeight(int32_t v) {
    SetRect(ClampedRect(Left(), Top(), int64_t(Left()) + Width(), int64_t(Top()) + v));
}

bool TLORectBase::HitTest(TPoint p) const {
    // Half-open: points on the right and bottom edges are outside.
    return FRect.Left <= p.X && p.X < FRect.Right && FRect.Top <= p.Y && p.Y < FRect.Bottom;
}

TRect TLORectBase::GetBounds() const { return FRect; }

void TLORectBase::Offset(int32_t dx, int32_t dy) {
    // Two separate moves, so moving in both directions calls SetRect, and Changed, twice unless
    // the caller wraps it in an update.
    SetLeft(ClampCoordinate(int64_t(Left()) + dx));
    SetTop(ClampCoordinate(int64_t(Top()) + dy));
}

void TLORectBase::AssignTo(TPersistent* dest) const {
    TLabelObject::AssignTo(dest);
    // Through SetRect after the label part is assigned, so the target's control bounds and change
    // notification follow.
    if (auto* d = dynamic_cast<TLORectBase*>(dest)) d->SetRect(FRect);
}

} // namespace vellum
