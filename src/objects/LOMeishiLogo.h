#pragma once
// A logo: a mark (an alpha mask) and a text in one card object, each placed
// and the mark sized in thousandths of the logo's frame from its centre.
// The two are owned components of the logo, streamed as its children, not
// members of the card's list.

#include "core/Capabilities.h"
#include "core/LORectBase.h"
#include "core/Transformer.h"

namespace vellum {

class TLOAlphaMask;
class TLOText;
class TPictureEx;

class TLOMeishiLogo : public TLORectBase, public IDOColor, public IDOFont, public IDOBlend, public IDORotate {
    VELLUM_CLASS(TLOMeishiLogo)

public:
    explicit TLOMeishiLogo(TComponent* owner = nullptr);
    ~TLOMeishiLogo() override;

    TLOText& Text() const { return *FText; }
    TLOAlphaMask& Shade() const { return *FShade; }
    // Assign into the owned children.
    void SetText(const TLOText& text);
    void SetShade(const TLOAlphaMask& shade);
    int Angle() const { return FRotator.Angle(); }

    int32_t TextHorzPos() const { return FTextHorzPos; }
    void SetTextHorzPos(int32_t v) { SetValue(FTextHorzPos, v); }
    int32_t TextVertPos() const { return FTextVertPos; }
    void SetTextVertPos(int32_t v) { SetValue(FTextVertPos, v); }
    int32_t ShadeHorzPos() const { return FShadeHorzPos; }
    void SetShadeHorzPos(int32_t v) { SetValue(FShadeHorzPos, v); }
    int32_t ShadeVertPos() const { return FShadeVertPos; }
    void SetShadeVertPos(int32_t v) { SetValue(FShadeVertPos, v); }
    int32_t ShadeWidth() const { return FShadeWidth; }
    void SetShadeWidth(int32_t v) { SetValue(FShadeWidth, v); }
    int32_t ShadeHeight() const { return FShadeHeight; }
    void SetShadeHeight(int32_t v) { SetValue(FShadeHeight, v); }

    // Places the text and sizes and places the mark in the frame.
    void Layout();

    // Virtual operations, in the order of the family's base class
    TRect GetBounds() const override;
    void Resize(int32_t width, int32_t height) override;
    void DrawOutline(TCanvas& canvas) override;
    bool KeepsAspect() const override { return true; }
    void SetRect(const TRect& r) override;
    void SetParent(IDrawSite* site) override;
    void Notify(TPersistent* sender, const TGUID& id) override;
    void Loaded() override;
    void GetChildren(const std::function<void(TComponent*)>& proc) const override;

    // IDOColor: the text's colour
    const TColorSpec& GetColor() const override;
    void SetColor(const TColorSpec& color) override;
    // IDOFont: the text's font
    const TPointBasedFont& GetFont() const override;
    void SetFont(const TPointBasedFont& font) override;
    // IDOBlend
    void SetBlendShade(bool value) override { TLabelObject::SetBlendShade(value); }
    bool GetBlendShade() const override { return BlendShade(); }
    void SetBlendRatio(int percent) override { TLabelObject::SetBlendRatio(percent); }
    int GetBlendRatio() const override { return BlendRatio(); }
    // IDORotate
    int GetAngle() const override { return Angle(); }
    void SetAngle(int degrees) override;

protected:
    void AssignTo(TPersistent* dest) const override;
    void Paint(TCanvas& canvas, const TRenderContext& context) const override;

private:
    void SetValue(int32_t& field, int32_t v);
    // After a child or a value changed: the text's size, the layout, the children's angle.
    void ReSync();
    void TakeChildren(TLOText* text, TLOAlphaMask* shade);

    TLOText* FText = nullptr;
    TLOAlphaMask* FShade = nullptr;
    TRotator FRotator;
    int32_t FTextHorzPos = 0;
    int32_t FTextVertPos = 0;
    int32_t FShadeHorzPos = 0;
    int32_t FShadeVertPos = 0;
    int32_t FShadeWidth = 0;
    int32_t FShadeHeight = 0;
    bool FSyncing = false;
};

// The logo drawn on white into a 24-bit bitmap of its size at dpi pixels per inch.
void DrawLogoPicture(const TLOMeishiLogo& logo, int dpi, TPictureEx& picture);

} // namespace vellum
