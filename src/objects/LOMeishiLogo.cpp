/*
 * Builds a logo from two owned child objects, a text and an alpha-mask mark, and keeps them laid
 * out inside the logo's frame. The constructor adopts a default auto-sizing text and a shade, and
 * TakeChildren subscribes the logo to both children's broadcasts. Changes to the frame, the
 * thousandths values, the parent and the children all end in ReSync, which fits the text, calls
 * Layout and copies the logo's angle into both children. The FSyncing flag keeps the notices
 * ReSync itself causes from re-entering it. After streaming, Loaded swaps in the children read
 * from the file and frees any other component. DrawLogoPicture renders a logo into a bitmap at a
 * given resolution.
 */
#include "objects/LOMeishiLogo.h"

#include "base/Numerics.h"
#include "imaging/PictureEx.h"
#include "imaging/SafetyBitmap.h"
#include "objects/LOAlphaMask.h"
#include "objects/LOTextMeishi.h"
#include "objects/Stroke.h"
#include "platform/PainterCanvas.h"

#include <QScopeGuard>

namespace vellum {

const TClassInfo& TLOMeishiLogo::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOMeishiLogo, TLORectBase>("TLOMeishiLogo", [](auto& b) {
        b.Integer(QStringLiteral("Angle"), &TLOMeishiLogo::Angle, &TLOMeishiLogo::SetAngle).Stored(true);
        b.Owned(QStringLiteral("aShade"), TPropKind::Object,
                [](const TLOMeishiLogo& o) { return static_cast<TPersistent*>(o.FShade); });
        b.Owned(QStringLiteral("aText"), TPropKind::Object,
                [](const TLOMeishiLogo& o) { return static_cast<TPersistent*>(o.FText); });
        b.Integer(QStringLiteral("TextHorzPos"), &TLOMeishiLogo::TextHorzPos, &TLOMeishiLogo::SetTextHorzPos)
            .Stored(true);
        b.Integer(QStringLiteral("TextVertPos"), &TLOMeishiLogo::TextVertPos, &TLOMeishiLogo::SetTextVertPos)
            .Stored(true);
        b.Integer(QStringLiteral("ShadeHorzPos"), &TLOMeishiLogo::ShadeHorzPos,
                  &TLOMeishiLogo::SetShadeHorzPos)
            .Stored(true);
        b.Integer(QStringLiteral("ShadeVertPos"), &TLOMeishiLogo::ShadeVertPos,
                  &TLOMeishiLogo::SetShadeVertPos)
            .Stored(true);
        b.Integer(QStringLiteral("ShadeWidth"), &TLOMeishiLogo::ShadeWidth, &TLOMeishiLogo::SetShadeWidth)
            .Stored(true);
        b.Integer(QStringLiteral("ShadeHeight"), &TLOMeishiLogo::ShadeHeight, &TLOMeishiLogo::SetShadeHeight)
            .Stored(true);
    });
    return info;
}

TLOMeishiLogo::TLOMeishiLogo(TComponent* owner) : TLORectBase(owner) {
    auto text = std::make_unique<TLOTextMeishiV3>();
    text->SetAutoSize(true);
    text->SetDistortionRatio(50);
    // Adopt takes ownership, so these raw pointers stay valid while the logo owns the children.
    // Being created first, these two sit below index 2, where Loaded's search stops.
    TLOText* t = &TComponent::Adopt(std::move(text));
    TLOAlphaMask* s = &TComponent::Adopt(std::make_unique<TLOChildShade>());
    TakeChildren(t, s);
}

// Stops the owned children's broadcasts from reaching a logo that is being destroyed.
TLOMeishiLogo::~TLOMeishiLogo() { Listener().DetachAll(); }

void TLOMeishiLogo::TakeChildren(TLOText* text, TLOAlphaMask* shade) {
    // Detaching the old pair first means a replaced child no longer notifies the logo. Both new
    // pointers must be non-null, since they are dereferenced when attaching.
    if (FText) Listener().Detach(&FText->Broadcaster());
    if (FShade) Listener().Detach(&FShade->Broadcaster());
    FText = text;
    FShade = shade;
    Listener().Attach(&FText->Broadcaster());
    Listener().Attach(&FShade->Broadcaster());
}

void TLOMeishiLogo::SetText(const TLOText& text) {
    FText->Assign(&text);
    ReSync();
}

void TLOMeishiLogo::SetShade(const TLOAlphaMask& shade) {
    FShade->Assign(&shade);
    ReSync();
}

void TLOMeishiLogo::SetValue(int32_t& field, int32_t v) {
    if (field == v) return;
    field = v;
    // Equal values do nothing; any real change lays the logo out again through ReSync.
    ReSync();
}

void TLOMeishiLogo::Layout() {
    const TRect& f = FrameRect();
    // Positions run from -500 at the left or top edge to 500 at the right or bottom edge. Example:
    // a 2000-wide frame starting at 0 with a position of 0 gives a centre at 0 + 2000 * 500 / 1000
    // = 1000.
    const int64_t w = f.Width(), h = f.Height();
    const auto centre = [&](int32_t horz, int32_t vert) {
        return TPoint{int32_t(f.Left + MulDiv(int32_t(w), horz + 500, 1000)),
                      int32_t(f.Top + MulDiv(int32_t(h), vert + 500, 1000))};
    };
    const TPoint t = centre(FTextHorzPos, FTextVertPos);
    const int32_t tw = FText->Width(), th = FText->Height();
    // The text keeps its own fitted size and is centred on that point; the far corner is formed in
    // 64 bits and clamped.
    FText->SetRect(
        ClampedRect(t.X - tw / 2, t.Y - th / 2, int64_t(t.X - tw / 2) + tw, int64_t(t.Y - th / 2) + th));
    // The mark's size is thousandths of the frame: a width of 500 in a 2000-wide frame gives 1000.
    const int32_t sw = MulDiv(int32_t(w), FShadeWidth, 1000), sh = MulDiv(int32_t(h), FShadeHeight, 1000);
    const TPoint s = centre(FShadeHorzPos, FShadeVertPos);
    FShade->SetRect(
        ClampedRect(s.X - sw / 2, s.Y - sh / 2, int64_t(s.X - sw / 2) + sw, int64_t(s.Y - sh / 2) + sh));
}

void TLOMeishiLogo::ReSync() {
    // Resizing and turning the children raises change notices that come back through Notify, which
    // would call ReSync again without this flag.
    if (FSyncing) return;
    FSyncing = true;
    // The guard clears the flag on every exit, including an exception.
    const auto done = qScopeGuard([this] { FSyncing = false; });
    // The text sizes itself alike on a drawing surface and off one, so every output lays it out the same.
    FText->FitFrameToText();
    Layout();
    // Only differing angles are set, so no needless change notices are raised.
    if (FShade->Angle() != Angle()) FShade->SetAngle(Angle());
    if (FText->Angle() != Angle()) FText->SetAngle(Angle());
    Changed();
    Invalidate();
}

void TLOMeishiLogo::Notify(TPersistent* sender, const TGUID& id) {
    // Only change notices from the two current children resync, and none while the ghost mark is
    // set; the base still receives every notice.
    if (id == NID_ObjectChanged && (sender == FText || sender == FShade) && !GhostMark()) ReSync();
    TLORectBase::Notify(sender, id);
}

void TLOMeishiLogo::SetAngle(int degrees) {
    // The rotator and both children are turned directly, without a new layout, since Layout places
    // the children in the unturned frame.
    if (degrees == Angle()) return;
    FRotator.SetAngle(degrees);
    FText->SetAngle(degrees);
    FShade->SetAngle(degrees);
    UpdateControlBounds();
}

void TLOMeishiLogo::SetRect(const TRect& r) {
    TLORectBase::SetRect(r);
    // The centre comes from the new frame before ReSync lays the children out in it.
    FRotator.SetCentre(
        {(FrameRect().Left + FrameRect().Right) / 2, (FrameRect().Top + FrameRect().Bottom) / 2});
    ReSync();
    UpdateControlBounds();
}

void TLOMeishiLogo::SetParent(IDrawSite* site) {
    TLORectBase::SetParent(site);
    ReSync();
}

TRect TLOMeishiLogo::GetBounds() const {
    // Unturned, the bounds are the frame itself; otherwise they are the box around the turned
    // outline.
    if (Angle() == 0) return FrameRect();
    TStroke outline;
    outline.SetRect(FrameRect());
    outline.Transform(FRotator);
    return outline.GetBounds();
}

void TLOMeishiLogo::Resize(int32_t width, int32_t height) {
    // At a non-zero angle the frame comes from ScaledToBounds; unturned, the far corner is
    // computed in 64 bits and clamped.
    SetRect(Angle() != 0 ? ScaledToBounds(width, height)
                         : ClampedRect(Left(), Top(), int64_t(Left()) + width, int64_t(Top()) + height));
}

void TLOMeishiLogo::DrawOutline(TCanvas& canvas) {
    TStroke outline;
    outline.SetRect(FrameRect());
    outline.Transform(FRotator);
    outline.Draw(canvas);
}

void TLOMeishiLogo::Loaded() {
    TLORectBase::Loaded();
    // Children read as components replace the two the constructor made: the last of each kind wins.
    TLOText* text = nullptr;
    TLOAlphaMask* shade = nullptr;
    // Indices 0 and 1 hold the constructor's children, so the search stops above them.
    for (int i = ComponentCount() - 1; i >= 2; --i) {
        if (!text) text = dynamic_cast<TLOText*>(Components(i));
        if (!shade) shade = dynamic_cast<TLOAlphaMask*>(Components(i));
    }
    TLOText* oldText = FText;
    TLOAlphaMask* oldShade = FShade;
    // Subscriptions move to the new pair before the replaced defaults are freed.
    TakeChildren(text ? text : FText, shade ? shade : FShade);
    if (text) FreeComponent(*oldText);
    if (shade) FreeComponent(*oldShade);
    // Anything else read as a child is not part of a logo.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (Components(i) != FText && Components(i) != FShade) FreeComponent(*Components(i));
    // Lays out whichever children survived, read or constructed.
    ReSync();
}

void TLOMeishiLogo::GetChildren(const std::function<void(TComponent*)>& proc) const {
    // Shade first, then text: the same order in which Paint draws them.
    proc(FShade);
    proc(FText);
}

const TColorSpec& TLOMeishiLogo::GetColor() const { return FText->GetColor(); }
void TLOMeishiLogo::SetColor(const TColorSpec& color) { FText->SetColor(color); }
const TPointBasedFont& TLOMeishiLogo::GetFont() const { return FText->GetFont(); }
void TLOMeishiLogo::SetFont(const TPointBasedFont& font) { FText->SetFont(font); }

void TLOMeishiLogo::Paint(TCanvas& canvas, const TRenderContext& context) const {
    // The mark lies below the text.
    if (!FShade->Picture().Empty()) FShade->DrawTo(canvas, context);
    if (FText->Text().Count() > 0) FText->DrawTo(canvas, context);
}

void TLOMeishiLogo::AssignTo(TPersistent* dest) const {
    TLORectBase::AssignTo(dest);
    auto* d = dynamic_cast<TLOMeishiLogo*>(dest);
    if (!d) return;
    d->FText->Assign(FText);
    d->FShade->Assign(FShade);
    // The thousandths are copied directly rather than through SetValue, so only the final ReSync
    // lays out.
    d->FTextHorzPos = FTextHorzPos;
    d->FTextVertPos = FTextVertPos;
    d->FShadeHorzPos = FShadeHorzPos;
    d->FShadeVertPos = FShadeVertPos;
    d->FShadeWidth = FShadeWidth;
    d->FShadeHeight = FShadeHeight;
    // SetAngle returns early on an equal angle, so passing through 0 makes the second call turn
    // the overwritten children whenever the angle is non-zero; ReSync covers the zero case.
    d->SetAngle(0);
    d->SetAngle(Angle());
    d->ReSync();
}

void DrawLogoPicture(const TLOMeishiLogo& logo, int dpi, TPictureEx& picture) {
    const TRect bounds = logo.GetBounds();
    // The bounds count 254 units per inch: 540 units at 300 dpi give 540 * 300 / 254, about 638
    // pixels, and never less than 1.
    const int w = std::max(1, MulDiv(bounds.Width(), dpi, 254)),
              h = std::max(1, MulDiv(bounds.Height(), dpi, 254));
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TPainterCanvas canvas(image);
        TCoordMapping mapping;
        // Maps 254 logical units onto dpi pixels and puts the bounds' top-left at pixel 0, so the
        // logo draws in its own coordinates.
        mapping.Mode = TMapMode::mmAnisotropic;
        mapping.WindowOrg = bounds.TopLeft();
        mapping.WindowExt = {254, 254};
        mapping.ViewportExt = {dpi, dpi};
        canvas.SetMapping(mapping);
        canvas.SetResolution(dpi);
        canvas.SetAntialias(true);
        logo.DrawTo(canvas, TRenderContext::Bitmap({}));
    }
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(TDIB::FromImage(image).To24Bit());
    // The picture takes ownership of the 24-bit bitmap.
    picture.SetGraphic(std::move(bitmap));
}

} // namespace vellum
