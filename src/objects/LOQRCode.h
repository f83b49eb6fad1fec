#pragma once
// A QR code card object: a symbol of typed text, or of the card's profile as
// a vCard or MeCard, one of its URL fields, or a text with the profile's
// field macros ("$(氏名)"), square in its frame with a quiet zone.

#include "core/Capabilities.h"
#include "core/LORectBase.h"
#include "imaging/ColorSpec.h"
#include "objects/QRSymbol.h"

#include <QStringList>

namespace vellum {

class TProfileInfo2;

enum class TQRSource : int {
    qsText = 0,      // Text as typed
    qsVCard = 1,     // a vCard 3.0 of the profile
    qsMeCard = 2,    // a MeCard of the profile
    qsURLField = 3,  // the profile field URLField
    qsMacroText = 4, // Text with the profile's field macros expanded
};
inline constexpr int kQRSourceCount = 5;

class TLOQRCode : public TLORectBase, public IDOColor {
    VELLUM_CLASS(TLOQRCode)

public:
    // The layout of the stored object this version writes; a later one is read as far as it is understood.
    static constexpr int kCurrentVersion = 1;
    static constexpr int kDefaultURLField = 36; // 会社ホームページ

    explicit TLOQRCode(TComponent* owner = nullptr);
    ~TLOQRCode() override;

    int Version() const { return FVersion; }
    void SetVersion(int v) { FVersion = v; }
    TQRSource Source() const { return FSource; }
    int SourceValue() const { return int(FSource); }
    void SetSource(TQRSource source);
    void SetSourceValue(int v) { SetSource(TQRSource(std::clamp(v, 0, kQRSourceCount - 1))); }
    const QString& Text() const { return FText; }
    void SetText(const QString& text);
    int URLField() const { return FURLField; }
    void SetURLField(int field);
    TQRLevel Level() const { return FLevel; }
    int LevelValue() const { return int(FLevel); }
    void SetLevel(TQRLevel level);
    void SetLevelValue(int v) { SetLevel(TQRLevel(std::clamp(v, 0, 3))); }
    int QuietZone() const { return FQuietZone; }
    void SetQuietZone(int modules);
    const TColorSpec& Color() const { return *FColor; }
    // What the symbol of a bound source held when the profile was last applied; kept in the file so
    // a card drawn without its profile still shows it.
    const QString& ProfileContent() const { return FProfileContent; }
    void SetProfileContent(const QString& content);

    // The bound content for a profile (the typed text for qsText).
    QString ContentFor(const TProfileInfo2& profile) const;
    // Takes the profile's values for a bound source.
    void ApplyProfile(const TProfileInfo2& profile);
    // What the symbol encodes now.
    QString Content() const;
    // The symbol, or none when there is nothing to encode or it is too long for any QR code.
    std::optional<TQRMatrix> Symbol() const;

    // Virtual operations, in the order of the family's base class
    void Resize(int32_t width, int32_t height) override;
    void DrawOutline(TCanvas& canvas) override;

    // IDOColor: the dark modules.
    const TColorSpec& GetColor() const override { return *FColor; }
    void SetColor(const TColorSpec& color) override { FColor->Assign(&color); }

protected:
    void AssignTo(TPersistent* dest) const override;
    void Paint(TCanvas& canvas, const TRenderContext& context) const override;

private:
    void Update();
    void Rebind();

    int FVersion = kCurrentVersion;
    TQRSource FSource = TQRSource::qsText;
    QString FText;
    int FURLField = kDefaultURLField;
    TQRLevel FLevel = TQRLevel::M;
    int FQuietZone = 4;
    std::unique_ptr<TColorSpec> FColor;
    QString FProfileContent;
    // The values of the profile last applied, so a change of source rebinds at once.
    std::unique_ptr<TProfileInfo2> FProfile;
};

// Text with every $(field name) of the profile replaced by the field's value; other text stays.
QString ExpandProfileMacros(const QString& text, const TProfileInfo2& profile);

} // namespace vellum
