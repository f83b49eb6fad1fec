#pragma once
// The free text of a card: lines in a font laid out by the text engine in
// the frame, turned about the frame's centre, filled with a plain colour,
// gradient or picture, optionally outlined, shadowed and warped by a
// distortion pattern. The base of every text kind a card holds.

#include "core/Capabilities.h"
#include "core/CurveUtil.h"
#include "core/LORectBase.h"
#include "core/Transformer.h"
#include "imaging/ColorSpec.h"
#include "objects/CoonsDistortion.h"
#include "objects/SimpleText.h"
#include "objects/Stroke.h"

#include <memory>
#include <vector>

namespace vellum {

class TStringList;

// The record a bound field belongs to.
enum class TFieldType { ftProduct, ftCreatorJapanese, ftCreatorEnglish };

// Shadow offsets of the presets, in percent of the line height.
inline constexpr int kShadowPresetCount = 9;
TPoint ShadowPreset(int index);
// The first preset with these offsets; kShadowPresetCount when none.
int ShadowPresetIndex(int32_t offsetX, int32_t offsetY);

class TLOText : public TLORectBase,
                public IDOFeedAngle,
                public IDOBlend,
                public IDOColor,
                public IDOCurve,
                public IDOStraightSnap,
                public IDOAlign,
                public IDOFont,
                public IDOVertical,
                public IDOAutoSize,
                public IDORotate {
    VELLUM_CLASS(TLOText)

public:
    explicit TLOText(TComponent* owner = nullptr);
    ~TLOText() override;

    // The Version read from a stream; 0 when it had none.
    int32_t StoredVersion() const { return FStoredVersion; }
    TSimpleText& Engine() const { return *FText; }

    TStringList& Text() const { return FText->Text(); }
    void SetText(const TStringList& text) { FText->SetText(text); }
    TPointBasedFont& Font() const { return FText->Font(); }
    void SetFont(const TFont& font) { FText->SetFont(font); }
    int32_t Align() const { return FText->Align(); }
    bool Vertical() const { return FText->Vertical(); }
    int32_t CharSpacing() const { return FText->CharSpacing(); }
    void SetCharSpacing(int32_t spacing) { FText->SetCharSpacing(spacing); }
    int32_t LineSpacing() const { return FText->LineSpacing(); }
    void SetLineSpacing(int32_t spacing) { FText->SetLineSpacing(spacing); }
    int Angle() const { return FRotator.Angle(); }
    int32_t Bulge() const { return FText->Bulge(); }
    void SetBulge(int32_t bulge);
    bool HanToZen() const { return FText->HanToZen(); }
    void SetHanToZen(bool v) { FText->SetHanToZen(v); }
    bool NumToKnj() const { return FText->NumToKnj(); }
    void SetNumToKnj(bool v) { FText->SetNumToKnj(v); }
    bool MinusExc() const { return FText->MinusExc(); }
    void SetMinusExc(bool v) { FText->SetMinusExc(v); }
    int32_t FeedAngle() const { return FText->FeedAngle(); }

    const TCoonsDistortion& CoonsDistortion() const { return *FDistortion; }
    void SetCoonsDistortion(const TCoonsDistortion& distortion);
    int32_t DistortionRatio() const { return FDistortionRatio; }
    void SetDistortionRatio(int32_t ratio);
    const TColorSpec& TextColor() const { return *FTextColor; }
    void SetTextColor(const TColorSpec& c) { FTextColor->Assign(&c); }
    bool Outline() const { return FOutline; }
    void SetOutline(bool v);
    const TColorSpec& OutlineColor() const { return *FOutlineColor; }
    void SetOutlineColor(const TColorSpec& c) { FOutlineColor->Assign(&c); }
    int32_t OutLineWidth() const { return FOutLineWidth; }
    void SetOutLineWidth(int32_t width);
    // The preset the offsets match, kShadowPresetCount when none.
    int Shadow() const { return ShadowPresetIndex(FShadowOffsetX, FShadowOffsetY); }
    // A preset index sets both offsets; other values leave them.
    void SetShadow(int index);
    int32_t ShadowOffsetX() const { return FShadowOffsetX; }
    void SetShadowOffsetX(int32_t v);
    int32_t ShadowOffsetY() const { return FShadowOffsetY; }
    void SetShadowOffsetY(int32_t v);
    const TColorSpec& ShadowColor() const { return *FShadowColor; }
    void SetShadowColor(const TColorSpec& c) { FShadowColor->Assign(&c); }
    bool AutoSize() const { return FAutoSize; }
    int32_t FieldNo() const { return FFieldNo; }
    void SetFieldNo(int32_t v) { FFieldNo = v; }
    TFieldType FieldType() const { return FFieldType; }
    void SetFieldType(TFieldType v) { FFieldType = v; }
    // Old files' diagonal alignment: 1 and 4 slant by 45 degrees, 2 and 3 by -45.
    void SetDiagonalAlign(int32_t value);

    // Bulge 0 and a distortion pattern that is not the identity.
    bool IsDistorted() const;
    // The shadow's offset in card units, whatever the angle.
    TPoint ShadowOffset() const;
    // The frame inflated by the outline band, united with the shadow, turned.
    void EnclosingArea(TStroke& area) const;
    // The glyph outlines as filled: distorted and turned when a pattern applies.
    void FinalOutline(TStroke& outline) const;
    // With AutoSize, the frame fitted to the text now, on a drawing surface or off one (the
    // text of a logo never lies on one itself).
    void FitFrameToText() { AutoSizeFrame(true); }
    // IDOStraightSnap: set by the curve ghost while the bend handle snaps to straight.
    void SetStraightSnap(bool v) override { FStraightSnap = v; }

    // Virtual operations, in the order of the family's base class
    void SetParent(IDrawSite* site) override;
    bool NeedsBlend() const override { return BlendRatio() != 100; }
    void DrawMask(TCanvas& mask, const TRenderContext& context) const override;
    bool HitTest(TPoint p) const override;
    TRect GetBounds() const override;
    void Resize(int32_t width, int32_t height) override;
    void DrawOutline(TCanvas& canvas) override;
    void SetRect(const TRect& r) override;
    void Loaded() override;
    bool RefusesCapability(const TGUID& iid) const override;

    // IDOFeedAngle
    int GetFeedAngle() const override { return FeedAngle(); }
    void SetFeedAngle(int degrees) override { FText->SetFeedAngle(degrees); }
    // IDOBlend
    void SetBlendShade(bool value) override { TLabelObject::SetBlendShade(value); }
    bool GetBlendShade() const override { return BlendShade(); }
    void SetBlendRatio(int percent) override { TLabelObject::SetBlendRatio(percent); }
    int GetBlendRatio() const override { return BlendRatio(); }
    // IDOColor
    const TColorSpec& GetColor() const override { return *FTextColor; }
    void SetColor(const TColorSpec& color) override { SetTextColor(color); }
    // IDOCurve: the baseline is the chord of the arc.
    TPoint GetStartPoint() const override;
    void SetStartPoint(TPoint p) override;
    TPoint GetEndPoint() const override;
    void SetEndPoint(TPoint p) override;
    void BeginBending() override;
    void EndBending() override;
    TPoint GetMiddlePoint() const override;
    void SetThroughPoint(TPoint p) override;
    // IDOAlign
    int GetAlign() const override { return Align(); }
    void SetAlign(int value) override { FText->SetAlign(value); }
    // IDOFont
    const TPointBasedFont& GetFont() const override { return Font(); }
    void SetFont(const TPointBasedFont& font) override { SetFont(static_cast<const TFont&>(font)); }
    // IDOVertical
    bool GetVertical() const override { return Vertical(); }
    // Turns the frame by 90 degrees about its centre first, unless assigning or reading.
    void SetVertical(bool vertical) override;
    // IDOAutoSize
    bool GetAutoSize() const override { return FAutoSize; }
    void SetAutoSize(bool value) override { FAutoSize = value; }
    // IDORotate
    int GetAngle() const override { return Angle(); }
    void SetAngle(int degrees) override;

protected:
    void AssignTo(TPersistent* dest) const override;
    void Paint(TCanvas& canvas, const TRenderContext& context) const override;
    // Runs the text change handler: a new layout, auto-size, repaint.
    void TextChanged();
    bool Assigning() const { return FAssigning; }
    // Copies the text's state after the frame; classes reading older kinds
    // adjust what they copy.
    void CopyTextState(TLOText& target) const;

private:
    // An empty text printed or previewed for print: its placeholder is not drawn.
    bool ShowsNothing(const TRenderContext& context) const;
    void AutoSizeFrame(bool offSurface = false);
    void Repaint();
    // The baseline's ends at the frame, turned.
    void BaselineEnds(TPoint& start, TPoint& end) const;
    // A bent text's band: the arc through its middle and its width; false when straight.
    bool BandArc(TArc& middle, int32_t& band) const;
    // The band's middle arc as drawn, in increasing-angle order.
    std::vector<TPoint> BandPolyline(int32_t& band) const;
    // Narrows the clip to the band, widened by extra.
    void SelectBandAsClip(TCanvas& canvas, int32_t extra) const;
    // Fill (and outline) of the glyphs, clipped to the object.
    void PaintBody(TCanvas& canvas, const TStroke& finalOutline, const TColorSpec& fill,
                   const TColorSpec* outline) const;
    void DrawSilhouette(TCanvas& mask, const TStroke& finalOutline) const;
    // The outline of the text as laid out in the frame (turned, not distorted).
    void LayoutOutline(TStroke& outline) const;

    int32_t FStoredVersion = 0;
    std::unique_ptr<TSimpleText> FText;
    std::unique_ptr<TColorSpec> FTextColor;
    std::unique_ptr<TColorSpec> FOutlineColor;
    bool FOutline = false;
    int32_t FOutLineWidth = 0;
    int32_t FShadowOffsetX = 0;
    int32_t FShadowOffsetY = 0;
    std::unique_ptr<TColorSpec> FShadowColor;
    bool FAutoSize = false;
    int32_t FFieldNo = 0;
    TFieldType FFieldType = TFieldType::ftProduct;
    // Bend state.
    TPoint FStartPoint;
    TPoint FEndPoint;
    bool FBending = false;
    TPoint FBendStart;
    TPoint FBendMiddle;
    TRotator FRotator;
    int32_t FDistortionRatio = 100;
    std::unique_ptr<TCoonsDistortion> FDistortion;
    bool FAssigning = false;
    bool FStraightSnap = false;
};

} // namespace vellum
