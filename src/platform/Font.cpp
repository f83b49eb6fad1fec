/*
 * TFont keeps a font's persistent properties (charset, colour, name, pitch, size in points and
 * style) and registers them for streaming through StaticClass. Each setter stores a value only
 * when it differs and then calls Changed, which runs OnChange, so listeners see one notification
 * per real change. Height is derived from Size at FPixelsPerInch, and TPointBasedFont reverses
 * which of the two is stored. RequestAt turns the properties into the TFontRequest that the font
 * engine takes.
 */
#include "platform/Font.h"

#include "base/IdentTables.h"
#include "base/Numerics.h"

namespace vellum {

const TClassInfo& TFont::StaticClass() {
    // Style is registered as a set of four flags that travel as one integer; its getter and setter
    // convert between TFontStyles and int64_t.
    static const TClassInfo info = TClassInfo::Make<TFont, TPersistent>("TFont", [](auto& b) {
        b.Integer(QStringLiteral("Charset"), &TFont::Charset, &TFont::SetCharset)
            .Default(int64_t(kDefaultCharset))
            .Idents(CharsetIdents());
        b.Integer(QStringLiteral("Color"), &TFont::Color, &TFont::SetColor)
            .Default(int64_t(clWindowText))
            .Idents(ColorIdents());
        b.Integer(QStringLiteral("Height"), &TFont::Height, &TFont::SetHeight);
        b.String(QStringLiteral("Name"), &TFont::Name, &TFont::SetName);
        b.Enumeration(QStringLiteral("Pitch"),
                      {QStringLiteral("fpDefault"), QStringLiteral("fpVariable"), QStringLiteral("fpFixed")},
                      &TFont::Pitch, &TFont::SetPitch)
            .Default(int64_t(0));
        // TFont persists its size through Height, so Size is marked not stored here.
        b.Integer(QStringLiteral("Size"), &TFont::Size, &TFont::SetSize).Stored(false);
        b.SetOf(
             QStringLiteral("Style"),
             {QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline"),
              QStringLiteral("fsStrikeOut")},
             [](const TFont& f) { return int64_t(f.Style()); },
             [](TFont& f, const TPropValue& v) { f.SetStyle(TFontStyles(std::get<int64_t>(v))); })
            .Default(int64_t(0));
    });
    return info;
}

const TClassInfo& TPointBasedFont::StaticClass() {
    // The point-based variant re-registers both properties with the storage reversed, so Size is
    // written and Height is not.
    static const TClassInfo info = TClassInfo::Make<TPointBasedFont, TFont>("TPointBasedFont", [](auto& b) {
        b.Integer(QStringLiteral("Height"), &TFont::Height, &TFont::SetHeight).Stored(false);
        b.Integer(QStringLiteral("Size"), &TFont::Size, &TFont::SetSize).Stored(true);
    });
    return info;
}

TFont::TFont() : FName(QStringLiteral("ＭＳ Ｐゴシック")) {}

void TFont::Changed() {
    if (OnChange) OnChange();
}

void TFont::SetCharset(int charset) {
    if (FCharset == charset) return;
    FCharset = charset;
    Changed();
}

void TFont::SetColor(int32_t color) {
    if (FColor == color) return;
    FColor = color;
    Changed();
}

// The result is negative by convention: Size 9 at 96 dpi gives MulDiv(9, 96, 72) = 12, so Height
// is -12.
int32_t TFont::Height() const { return -PixelSizeAt(FPixelsPerInch); }

void TFont::SetHeight(int32_t height) {
    // A positive height is a cell height in the other convention; both keep the magnitude.
    SetSize(MulDiv(std::abs(height), 72, FPixelsPerInch));
}

void TFont::SetName(const QString& name) {
    if (FName == name) return;
    FName = name;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
    if (FPitch == pitch) return;
    FPitch = pitch;
    Changed();
}

void TFont::SetSize(int32_t size) {
    // Sizes beyond a poster's letters are refused by clamping, so no layout overflows.
    size = std::clamp<int32_t>(size, -4000, 4000);
    if (FSize == size) return;
    FSize = size;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    // Bits outside the four known styles are dropped, so they are never stored and never count as
    // a change.
    style &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
    if (FStyle == style) return;
    FStyle = style;
    Changed();
}

// The absolute value keeps the pixel size positive even when FSize is negative.
int32_t TFont::PixelSizeAt(int dpi) const { return std::abs(MulDiv(FSize, dpi, 72)); }

TFontRequest TFont::RequestAt(int dpi) const {
    return TFontRequest{FName, PixelSizeAt(dpi), (FStyle & fsBold) != 0, (FStyle & fsItalic) != 0};
}

// All six fields are copied directly rather than through the setters, so Changed fires at most
// once for the whole assignment. Sources that are not a TFont go to the base class.
void TFont::Assign(const TPersistent* source) {
    if (const auto* font = dynamic_cast<const TFont*>(source)) {
        const bool differs = FCharset != font->FCharset || FColor != font->FColor || FName != font->FName ||
                             FPitch != font->FPitch || FSize != font->FSize || FStyle != font->FStyle;
        FCharset = font->FCharset;
        FColor = font->FColor;
        FName = font->FName;
        FPitch = font->FPitch;
        FSize = font->FSize;
        FStyle = font->FStyle;
        if (differs) Changed();
        return;
    }
    TPersistent::Assign(source);
}

} // namespace vellum
