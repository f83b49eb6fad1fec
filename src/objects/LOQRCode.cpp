/*
 * Implements the QR code object: its stored properties, its setters, content binding and painting.
 * The source, text and URL-field setters call Rebind. Once a profile has been applied and the
 * source is not plain text, Rebind recomputes ProfileContent from the stored copy of that profile.
 * Content then picks Text or ProfileContent, Symbol encodes it at the chosen level, and Paint
 * draws it into the frame rectangle. Setters return early on an unchanged value, so repeated
 * assignments do not notify.
 */
#include "objects/LOQRCode.h"

#include "core/RenderContext.h"
#include "platform/Canvas.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"
#include "profile/VCard.h"

#include <algorithm>

namespace vellum {

const TClassInfo& TLOQRCode::StaticClass() {
    // Source and Level are stored as integers and read back through setters that clamp them, so a
    // stored value out of range becomes the nearest valid one.
    static const TClassInfo info = TClassInfo::Make<TLOQRCode, TLORectBase>("TLOQRCode", [](auto& b) {
        b.Integer(QStringLiteral("Version"), &TLOQRCode::Version, &TLOQRCode::SetVersion).Stored(true);
        b.Integer(QStringLiteral("Source"), &TLOQRCode::SourceValue, &TLOQRCode::SetSourceValue).Stored(true);
        b.String(QStringLiteral("Text"), &TLOQRCode::Text, &TLOQRCode::SetText);
        b.Integer(QStringLiteral("URLField"), &TLOQRCode::URLField, &TLOQRCode::SetURLField)
            .Default(int64_t(kDefaultURLField));
        b.Integer(QStringLiteral("Level"), &TLOQRCode::LevelValue, &TLOQRCode::SetLevelValue)
            .Default(int64_t(TQRLevel::M));
        b.Integer(QStringLiteral("QuietZone"), &TLOQRCode::QuietZone, &TLOQRCode::SetQuietZone)
            .Default(int64_t(4));
        b.Owned(QStringLiteral("Color"), TPropKind::Object, [](const TLOQRCode& o) { return &o.Color(); });
        b.String(QStringLiteral("ProfileContent"), &TLOQRCode::ProfileContent, &TLOQRCode::SetProfileContent);
    });
    return info;
}

TLOQRCode::TLOQRCode(TComponent* owner) : TLORectBase(owner), FColor(std::make_unique<TColorSpec>()) {
    // The change handler is attached after the initial colour, so setting that colour does not
    // call Update.
    FColor->SetColor(clBlack);
    FColor->OnChange = [this] { Update(); };
    SetRect({0, 0, 200, 200});
}

// The handler captures this, so it is cleared before FColor is destroyed with the object.
TLOQRCode::~TLOQRCode() { FColor->OnChange = nullptr; }

void TLOQRCode::Update() {
    Changed();
    Invalidate();
}

void TLOQRCode::SetSource(TQRSource source) {
    if (source == FSource) return;
    FSource = source;
    Rebind();
    Update();
}

void TLOQRCode::SetText(const QString& text) {
    if (text == FText) return;
    FText = text;
    Rebind();
    Update();
}

void TLOQRCode::SetURLField(int field) {
    // Bounded to 1..kProfileFieldCount-1 before the comparison, so field 0 is never bound; a value
    // equal to the current field after clamping changes nothing.
    field = std::clamp(field, 1, kProfileFieldCount - 1);
    if (field == FURLField) return;
    FURLField = field;
    Rebind();
    Update();
}

void TLOQRCode::SetLevel(TQRLevel level) {
    if (level == FLevel) return;
    FLevel = level;
    Update();
}

void TLOQRCode::SetQuietZone(int modules) {
    // Bounded to 0..40 modules before the comparison.
    modules = std::clamp(modules, 0, 40);
    if (modules == FQuietZone) return;
    FQuietZone = modules;
    Update();
}

void TLOQRCode::SetProfileContent(const QString& content) {
    if (content == FProfileContent) return;
    FProfileContent = content;
    // Only redraws; unlike the other setters, this one does not call Changed.
    Invalidate();
}

QString ExpandProfileMacros(const QString& text, const TProfileInfo2& profile) {
    const QStringList& names = ProfileFieldNames();
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        // Only "$(" starts a macro; a lone $ is copied as it stands.
        if (text[i] == u'$' && i + 1 < text.size() && text[i + 1] == u'(') {
            const qsizetype close = text.indexOf(u')', i + 2);
            // With no closing parenthesis, the $ is copied and scanning resumes at the next
            // character.
            if (close > 0) {
                const int field = int(names.indexOf(text.mid(i + 2, close - i - 2)));
                // Index 0 and unknown names (-1) are not expanded and stay in the text. For
                // example, if names[5] is N, then "a$(N)b" becomes "a", then field 5's value, then
                // "b".
                if (field > 0) {
                    out += profile.GetValue(field);
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

QString TLOQRCode::ContentFor(const TProfileInfo2& profile) const {
    switch (FSource) {
    case TQRSource::qsText:
        return FText;
    case TQRSource::qsVCard:
        // The vCard comes back as UTF-8 bytes and is decoded into a string.
        return QString::fromUtf8(ProfileToVCard(profile, {TVCardVersion::v30, false, false}));
    case TQRSource::qsMeCard:
        return ProfileToMeCard(profile);
    case TQRSource::qsURLField:
        // Surrounding whitespace is trimmed off the field's value before it is encoded.
        return profile.GetValue(FURLField).trimmed();
    case TQRSource::qsMacroText:
        return ExpandProfileMacros(FText, profile);
    }
    // Reached only for a source value outside the enumerators.
    return FText;
}

void TLOQRCode::Rebind() {
    // Without an applied profile, the stored ProfileContent is left as it is; qsText never touches
    // it.
    if (FProfile && FSource != TQRSource::qsText) SetProfileContent(ContentFor(*FProfile));
}

void TLOQRCode::ApplyProfile(const TProfileInfo2& profile) {
    // The profile's content is copied into an owned object, so later source changes can rebind
    // from it.
    if (!FProfile) FProfile = std::make_unique<TProfileInfo2>();
    FProfile->CopyContent(profile);
    Rebind();
}

QString TLOQRCode::Content() const { return FSource == TQRSource::qsText ? FText : FProfileContent; }

// Content is encoded as UTF-8 at the current level.
std::optional<TQRMatrix> TLOQRCode::Symbol() const { return EncodeQR(Content().toUtf8(), FLevel); }

void TLOQRCode::Resize(int32_t width, int32_t height) {
    // Keeps the top-left corner; the sums are done in 64 bits before ClampedRect bounds them.
    SetRect(ClampedRect(Left(), Top(), int64_t(Left()) + width, int64_t(Top()) + height));
}

void TLOQRCode::DrawOutline(TCanvas& canvas) { canvas.Rectangle(FrameRect()); }

void TLOQRCode::Paint(TCanvas& canvas, const TRenderContext& context) const {
    const std::optional<TQRMatrix> symbol = Symbol();
    if (!symbol) {
        // Nothing to encode, or too much: a crossed frame on screen, nothing in output.
        if (!context.ShowsHints()) return;
        const TRect& r = FrameRect();
        TPen pen;
        pen.Color = 0x808080;
        pen.Width = 0;
        canvas.SetPen(pen);
        canvas.SetBrush({TBrushStyle::bsClear, clWhite});
        canvas.Rectangle(r);
        // The diagonals end at Right-1 and Bottom-1, the last units inside the frame.
        canvas.Polyline({{r.Left, r.Top}, {r.Right - 1, r.Bottom - 1}});
        canvas.Polyline({{r.Right - 1, r.Top}, {r.Left, r.Bottom - 1}});
        return;
    }
    // The quiet zone is given in modules, the dark colour as RGB, and printer output is flagged.
    DrawQR(canvas, *symbol, FrameRect(),
           {FQuietZone, ColorToRGB(FColor->Color()), context.Target == TRenderTarget::rtPrinter});
}

void TLOQRCode::AssignTo(TPersistent* dest) const {
    TLORectBase::AssignTo(dest);
    auto* d = dynamic_cast<TLOQRCode*>(dest);
    if (!d) return;
    // Version is copied directly. The rest go through setters, so the destination's change
    // handling and rebinding run.
    d->FVersion = FVersion;
    d->SetSource(FSource);
    d->SetText(FText);
    d->SetURLField(FURLField);
    d->SetLevel(FLevel);
    d->SetQuietZone(FQuietZone);
    d->SetColor(*FColor);
    // ProfileContent is copied first; ApplyProfile then rebinds from the copied profile when the
    // source is bound.
    d->SetProfileContent(FProfileContent);
    if (FProfile) d->ApplyProfile(*FProfile);
}

} // namespace vellum
