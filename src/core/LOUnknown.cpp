/*
 * Stands in for a stored drawing object whose class this program cannot create: the raw record is
 * kept whole. Only the object's name and integer Left, Top, Width and Height are read from the
 * record, to place an unmovable placeholder frame. StoredRecord gives the record back, splicing in
 * the new name when the object has been renamed. StoredClassName reports the kept class name so
 * the record can be written under it again. On screen the frame and class name are drawn in grey;
 * printing and other targets show nothing.
 */
#include "core/LOUnknown.h"

#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/Stream.h"
#include "core/LORectBase.h"
#include "platform/Canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>

#include <optional>

namespace vellum {

namespace {

constexpr TColor clFrameGrey = 0x808080;
// The caption's height in logical units (2.5 mm) and its distance from the frame.
constexpr int32_t kCaptionHeight = 25;
constexpr int32_t kCaptionMargin = 8;

bool IsIntegerValue(TValueType t) {
    return t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32 ||
           t == TValueType::vaInt64;
}

} // namespace

const TClassInfo& TLOUnknown::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOUnknown, TLabelObject>("TLOUnknown", [](auto&) {});
    return info;
}

TLOUnknown::TLOUnknown(TComponent* owner)
    : TLabelObject(owner), FBounds(Bounds(0, 0, kDefaultSize, kDefaultSize)) {
    // The placeholder cannot be dragged; its geometry comes only from the record.
    SetMovable(false);
}

void TLOUnknown::SetRecord(const QString& className, const QByteArray& record) {
    FStoredClassName = className;
    FRecord = record;
    FStoredName.clear();
    // Reset first, so a record that fails to parse leaves no stale name span for StoredRecord.
    FNameAt = FNameEnd = 0;
    std::optional<int64_t> left, top, width, height;
    // Only what reads cleanly counts: the record is kept whatever it holds.
    try {
        TMemoryStream stream(record);
        TReader reader(stream);
        // An empty record returns before the frame is recomputed, so the earlier bounds stay.
        if (stream.Remaining() < 1) return;
        const uint8_t first = ReadU8(stream);
        // A first byte whose high four bits are all set is a flag byte, and with bit 0x02 an
        // integer follows it and is skipped; any other first byte belongs to the next string and
        // is put back.
        if ((first & 0xF0) != 0xF0)
            stream.Seek(-1, TSeekOrigin::soCurrent);
        else if (first & 0x02)
            reader.ReadInteger();
        // The class name string is skipped; the name's byte span is remembered so StoredRecord can
        // replace it.
        reader.ReadStr();
        const int64_t nameAt = stream.Position();
        FStoredName = reader.ReadStr();
        FNameAt = qsizetype(nameAt);
        FNameEnd = qsizetype(stream.Position());
        while (!reader.EndOfList()) {
            const QString property = reader.ReadStr();
            std::optional<int64_t>* slot = nullptr;
            // Property names match case-insensitively; a repeated one overwrites the earlier
            // value.
            for (auto [name, target] : {std::pair{"Left", &left}, std::pair{"Top", &top},
                                        std::pair{"Width", &width}, std::pair{"Height", &height}})
                if (property.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) slot = target;
            // A value that is not an integer is skipped, leaving that side unset.
            if (slot && IsIntegerValue(reader.NextValue()))
                *slot = reader.ReadInteger();
            else
                reader.SkipValue();
        }
    } catch (const Exception&) {
    }
    // A read error keeps whatever was read before it. Missing or zero width and height fall back
    // to kDefaultSize, positions to 0; e.g. Left 10 with no Width spans 10 to 10 + kDefaultSize.
    const int64_t x = left.value_or(0), y = top.value_or(0);
    const int64_t w = width.value_or(0) != 0 ? *width : kDefaultSize;
    const int64_t h = height.value_or(0) != 0 ? *height : kDefaultSize;
    // Clamped like frame objects, so extreme stored values cannot push the placeholder's
    // arithmetic near the 32-bit limits.
    FBounds = NormalizeRect(TLORectBase::ClampedRect(x, y, x + w, y + h));
    UpdateControlBounds();
}

QByteArray TLOUnknown::StoredRecord() const {
    // Unnamed, unrenamed, or without a name span read from the record, the object gets its record
    // back as stored.
    if (Name().isEmpty() || Name() == FStoredName || FNameEnd <= FNameAt) return FRecord;
    const std::optional<QByteArray> name = cp932::TryEncode(Name());
    // The name is written as one length byte and its CP932 bytes, so a name that does not encode
    // or exceeds 255 bytes keeps the old record.
    if (!name || name->size() > 255) return FRecord;
    // Example: with the old name spanning bytes 5 to 8 (FNameAt 5, FNameEnd 9) and the new name
    // "Ab", the result is bytes 0 to 4, the byte 2, "Ab", then everything from byte 9.
    return FRecord.left(FNameAt) + char(uint8_t(name->size())) + *name + FRecord.mid(FNameEnd);
}

bool TLOUnknown::HitTest(TPoint p) const { return PtInRect(FBounds, p); }

void TLOUnknown::AssignTo(TPersistent* dest) const {
    TLabelObject::AssignTo(dest);
    auto* d = dynamic_cast<TLOUnknown*>(dest);
    if (!d) return;
    d->FStoredClassName = FStoredClassName;
    d->FRecord = FRecord;
    d->FStoredName = FStoredName;
    d->FNameAt = FNameAt;
    d->FNameEnd = FNameEnd;
    // Bounds are copied as they stand rather than read again from the record.
    d->FBounds = FBounds;
    d->UpdateControlBounds();
}

void TLOUnknown::Paint(TCanvas& canvas, const TRenderContext& context) const {
    // The editor's reminder that the card holds more than this version shows.
    if (context.Target != TRenderTarget::rtScreen || context.ForPrint) return;
    canvas.SetPen({TPenStyle::psSolid, 0, clFrameGrey});
    canvas.SetBrush({TBrushStyle::bsClear, clWhite});
    canvas.Rectangle(FBounds);
    // Without a GUI application no font is measured, so only the frame is drawn.
    if (!qGuiApp || FStoredClassName.isEmpty()) return;
    QFont font;
    font.setPixelSize(kCaptionHeight);
    QPainterPath caption;
    // The baseline sits at the margin plus the font's ascent, putting the caption's top edge
    // kCaptionMargin inside the frame.
    caption.addText(FBounds.Left + kCaptionMargin,
                    FBounds.Top + kCaptionMargin + QFontMetricsF(font).ascent(), font, FStoredClassName);
    canvas.FillGlyphs(caption, clFrameGrey);
}

std::unique_ptr<TComponent> MakeUnknownObject(const QString& className, const QByteArray& record) {
    auto object = std::make_unique<TLOUnknown>();
    // The frame and name are read here, before the object is handed on.
    object->SetRecord(className, record);
    return object;
}

QString StoredClassName(const TDrawObject& object) {
    const auto* unknown = dynamic_cast<const TLOUnknown*>(&object);
    // Any other object reports its own class name.
    return unknown ? unknown->StoredClassName() : object.ClassName();
}

} // namespace vellum
