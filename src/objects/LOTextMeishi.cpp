/*
 * Defines two bound text kinds and their stream layouts. TLOTextMeishiV3 keeps a prefix
 * (AddedText) and a value (BaseText), and it rebuilds its text as their concatenation whenever
 * either one is set. Its profile GUID is streamed as a raw binary property. TLOTextMeishiV2 is
 * read from older streams with its own property list. It becomes a V3 when Upgrade creates one and
 * the V2 is then assigned into it: AssignTo carries the prefix over, and RenumberedFieldNo maps
 * the old group and field to the newer field number.
 */
#include "objects/LOTextMeishi.h"

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "base/StringList.h"

#include <algorithm>
#include <climits>

namespace vellum {

namespace {
constexpr TColor kGreyShadow = 0x808080;
} // namespace

const TClassInfo& TLOTextMeishiV3::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOTextMeishiV3, TLOText>("TLOTextMeishiV3", [](auto& b) {
        b.String(QStringLiteral("AddedText"), &TLOTextMeishiV3::AddedText, &TLOTextMeishiV3::SetAddedText);
        b.String(QStringLiteral("BaseText"), &TLOTextMeishiV3::BaseText, &TLOTextMeishiV3::SetBaseText);
        TDefinedProperty guid;
        guid.Name = QStringLiteral("ProfileGuid");
        // HasData always reports the GUID as present, so every stored V3 writes this property,
        // even one that was never bound.
        guid.HasData = [](const TPersistent&) { return true; };
        guid.ReadBinary = [](TPersistent& o, TStream& s) {
            // Anything but 16 bytes is not a GUID: the object keeps its own.
            if (const std::optional<TGUID> g = TGUID::FromBytes(s.ReadAll()))
                static_cast<TLOTextMeishiV3&>(o).FProfileGuid = *g;
        };
        guid.WriteBinary = [](const TPersistent& o, TStream& s) {
            s.WriteBytes(static_cast<const TLOTextMeishiV3&>(o).FProfileGuid.ToBytes());
        };
        b.Defined(std::move(guid));
    });
    return info;
}

// Each new object starts with its own freshly created GUID; reading a stream or assigning another
// object overwrites it.
TLOTextMeishiV3::TLOTextMeishiV3(TComponent* owner) : TLOText(owner), FProfileGuid(CreateGUID()) {}

void TLOTextMeishiV3::SetBaseText(const QString& text) {
    FBaseText = text;
    ApplyTextRule();
}

void TLOTextMeishiV3::SetAddedText(const QString& text) {
    FAddedText = text;
    ApplyTextRule();
}

// Example: AddedText "A" and BaseText "B" give the single line "AB". When both are empty there is
// no line at all, so the text is emptied rather than left holding an empty string.
void TLOTextMeishiV3::ApplyTextRule() {
    TStringList lines;
    const QString line = FAddedText + FBaseText;
    if (!line.isEmpty()) lines.Add(line);
    SetText(lines);
}

void TLOTextMeishiV3::AssignTo(TPersistent* dest) const {
    TLOText::AssignTo(dest);
    auto* d = dynamic_cast<TLOTextMeishiV3*>(dest);
    // Destinations of any other kind get only what the text base class copied.
    if (!d) return;
    // Straight into the fields: the text was copied whole above.
    d->FBaseText = FBaseText;
    d->FAddedText = FAddedText;
    d->FProfileGuid = FProfileGuid;
}

const TClassInfo& TLOTextMeishiV2::StaticClass() {
    // Its own stream layout, on the frame's properties.
    static const TClassInfo info =
        TClassInfo::Make<TLOTextMeishiV2, TLORectBase>("TLOTextMeishiV2", [](auto& b) {
            using T = TLOTextMeishiV2;
            b.Owned(QStringLiteral("Text"), TPropKind::StringList, [](const T& t) { return &t.Text(); });
            b.Owned(QStringLiteral("Font"), TPropKind::Object, [](const T& t) { return &t.Font(); });
            // Align is set on the text engine directly, not through a setter of this class.
            b.Integer(QStringLiteral("Align"), &T::Align, [](T& t, const TPropValue& v) {
                 t.Engine().SetAlign(int32_t(std::get<int64_t>(v)));
             }).Default(int64_t(0));
            b.Boolean(QStringLiteral("Vertical"), &T::Vertical, [](T& t, const TPropValue& v) {
                 t.SetVertical(std::get<bool>(v));
             }).Default(false);
            b.Integer(QStringLiteral("CharSpacing"), &T::CharSpacing, &T::SetCharSpacing).Default(int64_t(0));
            b.Integer(QStringLiteral("LineSpacing"), &T::LineSpacing, &T::SetLineSpacing).Default(int64_t(0));
            b.Integer(QStringLiteral("Angle"), &T::Angle, [](T& t, const TPropValue& v) {
                 t.SetAngle(int(std::get<int64_t>(v)));
             }).Stored(true);
            b.Owned(QStringLiteral("CoonsDistortion"), TPropKind::Object,
                    [](const T& t) { return &t.CoonsDistortion(); });
            b.Integer(QStringLiteral("DistortionRatio"), &T::DistortionRatio, &T::SetDistortionRatio)
                .Stored(true);
            b.Owned(QStringLiteral("TextColor"), TPropKind::Object,
                    [](const T& t) { return &t.TextColor(); });
            b.Boolean(QStringLiteral("Outline"), &T::Outline, &T::SetOutline).Stored(true);
            b.Owned(QStringLiteral("OutlineColor"), TPropKind::Object,
                    [](const T& t) { return &t.OutlineColor(); });
            b.Integer(QStringLiteral("OutLineWidth"), &T::OutLineWidth, &T::SetOutLineWidth).Stored(true);
            b.Integer(QStringLiteral("Shadow"), &T::Shadow, &T::SetShadow).Stored(true);
            b.Owned(QStringLiteral("ShadowColor"), TPropKind::Object,
                    [](const T& t) { return &t.ShadowColor(); });
            b.Boolean(QStringLiteral("AutoSize"), &T::AutoSize, [](T& t, const TPropValue& v) {
                 t.SetAutoSize(std::get<bool>(v));
             }).Stored(true);
            b.Integer(QStringLiteral("Bulge"), &T::Bulge, &T::SetBulge).Stored(true);
            b.Integer(QStringLiteral("FieldNo"), &T::FieldNo, &T::SetFieldNo).Stored(true);
            // The stream's FieldType holds the old group number, kept in FOldFieldType apart from
            // the newer field type.
            b.Integer(QStringLiteral("FieldType"), &T::OldFieldType, &T::SetOldFieldType).Stored(true);
            b.String(QStringLiteral("AddedText"), &T::AddedText, &T::SetAddedText);
            b.Boolean(QStringLiteral("HanToZen"), &T::HanToZen, &T::SetHanToZen).Default(false);
            b.Boolean(QStringLiteral("NumToKnj"), &T::NumToKnj, &T::SetNumToKnj).Default(false);
            b.Boolean(QStringLiteral("MinusExc"), &T::MinusExc, &T::SetMinusExc).Default(false);
        });
    return info;
}

// New objects start with a grey shadow colour.
TLOTextMeishiV2::TLOTextMeishiV2(TComponent* owner) : TLOText(owner) {
    TColorSpec grey;
    grey.SetColor(kGreyShadow);
    SetShadowColor(grey);
}

void TLOTextMeishiV2::Loaded() {
    // The older kind has no version and none of the newer text's load-time conversions.
    TLORectBase::Loaded();
}

// The new object has its own defaults, a fresh GUID among them. The conversion happens only when
// this object is then assigned into it.
std::unique_ptr<TLabelObject> TLOTextMeishiV2::Upgrade() const { return std::make_unique<TLOTextMeishiV3>(); }

void TLOTextMeishiV2::AssignTo(TPersistent* dest) const {
    TLOText::AssignTo(dest);
    // Copying between two older texts keeps the group and the prefix as they are.
    if (auto* d = dynamic_cast<TLOTextMeishiV2*>(dest)) {
        d->FOldFieldType = FOldFieldType;
        d->FAddedText = FAddedText;
        return;
    }
    auto* d = dynamic_cast<TLOTextMeishiV3*>(dest);
    if (!d) return;
    const TStringList& lines = Text();
    // Example: prefix "A" with the one line "B" gives AddedText "A", BaseText "B" and the line
    // "AB". With no line it gives just "A", or no line at all when the prefix is empty too.
    if (lines.Count() < 2) {
        // One line behind the prefix: it becomes the value.
        d->FAddedText = FAddedText;
        d->FBaseText = lines.Count() ? lines.Strings(0) : QString();
        d->ApplyTextRule();
    } else {
        // Several lines were typed text: they stay, the prefix goes.
        d->FAddedText.clear();
        d->FBaseText.clear();
    }
    // The destination keeps its own GUID; only the field number is renumbered, and the field type
    // becomes a product field.
    d->SetFieldNo(RenumberedFieldNo(FOldFieldType, FieldNo()));
    d->SetFieldType(TFieldType::ftProduct);
}

int32_t RenumberedFieldNo(int32_t group, int32_t fieldNo) {
    // Zero, the plain text's field number, and negative numbers come back unchanged.
    if (fieldNo <= 0) return fieldNo;
    // The older layout's group sizes: its name group had three fields.
    constexpr int32_t sizes[] = {3, 9, 9, 14, 14};
    // Groups below 1 count as 1 and groups above 6 count as 6. The loop adds the sizes of every
    // group before g, so group 6 adds all five. Example: group 2, field 4 gives 4 + 3 = 7, which
    // is returned as 9.
    const int32_t g = std::clamp(group, 1, 6);
    int64_t a = fieldNo;
    for (int k = 0; k < g - 1; ++k) a += sizes[k];
    // The first field of the first group maps to 2, and every other sum is moved up by 2, so 3 is
    // never produced. The 64-bit sum is capped at INT32_MAX instead of wrapping.
    if (a == 1) return 2;
    return int32_t(std::min<int64_t>(a + 2, INT32_MAX));
}

} // namespace vellum
