/*
 * Keeps an undecodable picture's bytes in FData and derives a display size from them. MeasureData
 * reads the size from a metafile or icon header when the class name and header checks match, and
 * otherwise falls back to kNominalSize; it runs from the constructor and after ReadData. Draw
 * paints a grey box with both diagonals unless the data is damaged or empty, and Raster renders
 * that box into a 24-bit bitmap. ReadData, Assign and Clone keep the bytes as they are, so writing
 * them back yields what was read.
 */
#include "imaging/UndecodedGraphic.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "platform/PainterCanvas.h"

#include <QtEndian>

#include <algorithm>

namespace vellum {

namespace {

constexpr int kScreenDpi = 96;
constexpr int kLargestSide = 2048;
constexpr TColor clPlaceholderFill = 0xE8E8E8;
constexpr TColor clPlaceholderLine = 0x909090;

const QString kMetafile = QStringLiteral("TMetafile");
const QString kIcon = QStringLiteral("TIcon");

// Little-endian reads at a byte offset; callers check FData's size first.
uint32_t U32At(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<uint32_t>(data.constData() + at);
}
int32_t I32At(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<int32_t>(data.constData() + at);
}
int16_t I16At(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<int16_t>(data.constData() + at);
}
uint16_t U16At(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<uint16_t>(data.constData() + at);
}

// Sides outside 1..2048 count as unknown, which also rejects negative extents from reversed
// corners.
bool Plausible(int64_t side) { return side >= 1 && side <= kLargestSide; }

} // namespace

TUndecodedGraphic::TUndecodedGraphic(QString className, QByteArray data, bool damaged)
    : FClassName(std::move(className)), FData(std::move(data)), FDamaged(damaged) {
    MeasureData();
}

// The constructor remeasures the copy; the reason is copied separately because the constructor
// does not take it.
std::unique_ptr<TGraphic> TUndecodedGraphic::Clone() const {
    auto copy = std::make_unique<TUndecodedGraphic>(FClassName, FData, FDamaged);
    copy->FReason = FReason;
    return copy;
}

// Metafile offsets are shifted by four for the data's own leading count, and both checked words
// must match before the frame is trusted.
void TUndecodedGraphic::MeasureData() {
    int64_t w = 0, h = 0;
    if (FClassName == kMetafile && FData.size() >= 4 + 44 && U32At(FData, 4) == 1 &&
        U32At(FData, 4 + 40) == 0x464D4520) {
        // An enhanced metafile: its frame in 0.01 mm.
        w = (int64_t(I32At(FData, 4 + 32)) - I32At(FData, 4 + 24)) * kScreenDpi / 2540;
        h = (int64_t(I32At(FData, 4 + 36)) - I32At(FData, 4 + 28)) * kScreenDpi / 2540;
    } else if (FClassName == kMetafile && FData.size() >= 4 + 16 && U32At(FData, 4) == 0x9AC6CDD7 &&
               U16At(FData, 4 + 14) != 0) {
        // A placeable metafile: its box in units of 1/inch.
        const int inch = U16At(FData, 4 + 14);
        // Example: a box 1440 wide at 1440 units per inch gives 96 pixels; a zero unit count is
        // excluded above, which keeps the division defined.
        w = (int64_t(I16At(FData, 4 + 10)) - I16At(FData, 4 + 6)) * kScreenDpi / inch;
        h = (int64_t(I16At(FData, 4 + 12)) - I16At(FData, 4 + 8)) * kScreenDpi / inch;
    } else if (FClassName == kIcon && FData.size() >= 6 + 16 && U16At(FData, 0) == 0 && U16At(FData, 4) > 0) {
        // The first image of the icon; 0 stands for 256.
        w = uint8_t(FData[6]) == 0 ? 256 : uint8_t(FData[6]);
        h = uint8_t(FData[7]) == 0 ? 256 : uint8_t(FData[7]);
    }
    // If either side is implausible both fall back to kNominalSize, so a half-known size is never
    // used.
    const bool known = Plausible(w) && Plausible(h);
    FWidth = known ? int(w) : kNominalSize;
    FHeight = known ? int(h) : kNominalSize;
}

void TUndecodedGraphic::Draw(TCanvas& canvas, const TRect& dest) const {
    if (FDamaged || Empty() || dest.IsEmpty()) return;
    // Pen and brush are saved and restored so the caller's canvas state survives; the diagonals
    // end one pixel inside Right and Bottom.
    const TPen pen = canvas.Pen();
    const TBrush brush = canvas.Brush();
    canvas.SetPen({TPenStyle::psSolid, 0, clPlaceholderLine});
    canvas.SetBrush({TBrushStyle::bsSolid, clPlaceholderFill});
    canvas.Rectangle(dest);
    canvas.MoveTo(dest.Left, dest.Top);
    canvas.LineTo(dest.Right - 1, dest.Bottom - 1);
    canvas.MoveTo(dest.Right - 1, dest.Top);
    canvas.LineTo(dest.Left, dest.Bottom - 1);
    canvas.SetPen(pen);
    canvas.SetBrush(brush);
}

void TUndecodedGraphic::LoadFromStream(TStream&) {
    throw EInvalidGraphicOperation(
        Format(QStringLiteral("画像の形式 %s にはまだ対応していません"), FClassName));
}

void TUndecodedGraphic::SaveToStream(TStream&) const {
    throw EInvalidGraphicOperation(
        Format(QStringLiteral("画像の形式 %s にはまだ対応していません"), FClassName));
}

void TUndecodedGraphic::ReadData(TStream& stream) {
    int64_t length = stream.Remaining();
    if (FClassName == kMetafile) {
        // The count includes its own four bytes; four or fewer is an empty metafile.
        if (length < 4) throw EInvalidGraphic(InvalidBitmapMessage());
        // The count is peeked and the position restored so it stays part of FData. Example: a
        // count of 100 with 200 bytes left reads 100 bytes, the count included; a count below 4
        // reads 4.
        const int64_t at = stream.Position();
        const int64_t counted = ReadI32(stream);
        stream.SetPosition(at);
        if (counted > length) throw EInvalidGraphic(InvalidBitmapMessage());
        length = std::max<int64_t>(counted, 4);
    }
    FData = stream.ReadBytes(length);
    FDamaged = false;
    MeasureData();
    Changed();
}

void TUndecodedGraphic::WriteData(TStream& stream) const { stream.WriteBytes(FData); }

// False for another class or kind name, which makes TPictureEx clone the source instead; the
// cached size is copied rather than remeasured.
bool TUndecodedGraphic::Assign(const TGraphic& source) {
    const auto* other = dynamic_cast<const TUndecodedGraphic*>(&source);
    if (!other || other->FClassName != FClassName) return false;
    FData = other->FData;
    FDamaged = other->FDamaged;
    FReason = other->FReason;
    FWidth = other->FWidth;
    FHeight = other->FHeight;
    Changed();
    return true;
}

// Damaged or empty data yields an empty bitmap.
TDIB TUndecodedGraphic::Raster() const {
    if (FDamaged || Empty()) return {};
    TDIB dib(FWidth, FHeight, 24);
    QImage view = dib.PaintableView();
    TPainterCanvas canvas(view);
    Draw(canvas, {0, 0, FWidth, FHeight});
    return dib;
}

} // namespace vellum
