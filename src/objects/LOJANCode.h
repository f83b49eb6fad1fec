#pragma once
// A JAN bar code card object: the symbol laid across its frame, the digits
// under the bars in the object's font and colour, at any angle about the
// frame's centre.

#include "core/Capabilities.h"
#include "core/LORectBase.h"
#include "core/Transformer.h"
#include "imaging/ColorSpec.h"
#include "objects/Stroke.h"
#include "platform/Font.h"

namespace vellum {

class TLOJANCode : public TLORectBase, public IDOColor, public IDOFont, public IDORotate {
    VELLUM_CLASS(TLOJANCode)

public:
    explicit TLOJANCode(TComponent* owner = nullptr);
    ~TLOJANCode() override;

    int Angle() const { return FRotator.Angle(); }
    const QString& JANCode() const { return FJANCode; }
    void SetJANCode(const QString& code);
    const TPointBasedFont& Font() const { return *FFont; }
    bool ShowNumber() const { return FShowNumber; }
    void SetShowNumber(bool v);
    bool ShowFrame() const { return FShowFrame; }
    void SetShowFrame(bool v);
    const TColorSpec& Color() const { return *FColor; }

    // Virtual operations, in the order of the family's base class
    void Resize(int32_t width, int32_t height) override;
    void DrawOutline(TCanvas& canvas) override;
    void SetRect(const TRect& r) override;
    bool HitTest(TPoint p) const override;
    TRect GetBounds() const override;
    void SetAngle(int degrees) override;

    // IDOColor: the colour of the digits; the bars stay black.
    const TColorSpec& GetColor() const override { return *FColor; }
    void SetColor(const TColorSpec& color) override { FColor->Assign(&color); }
    // IDOFont
    const TPointBasedFont& GetFont() const override { return *FFont; }
    void SetFont(const TPointBasedFont& font) override { FFont->Assign(&font); }
    // IDORotate
    int GetAngle() const override { return Angle(); }

protected:
    void AssignTo(TPersistent* dest) const override;
    void Paint(TCanvas& canvas, const TRenderContext& context) const override;

private:
    // The frame's outline turned by the angle.
    void TurnedFrame(TStroke& frame) const;
    void ColorChanged();
    void FontChanged();

    TRotator FRotator;
    QString FJANCode;
    std::unique_ptr<TPointBasedFont> FFont;
    bool FShowNumber = true;
    bool FShowFrame = false;
    std::unique_ptr<TColorSpec> FColor;
};

} // namespace vellum
