#include "imaging/IconImage.h"

#include "base/Exceptions.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace vellum {

namespace {

constexpr int kMaxIconImages = 256;
// Icon images are at most 256 pixels a side; PNG images inside may claim more.
constexpr int kLargestSide = 1024;

[[noreturn]] void Fail() { throw EInvalidGraphic(QStringLiteral("アイコンが不正です")); }

} // namespace

TDIB DecodeIcon(const QByteArray& data) {
    // The directory: reserved 0, type 1 (icon), a count of 16-byte entries that must fit.
    if (data.size() < 6) Fail();
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    const uint16_t count = qFromLittleEndian<uint16_t>(bytes + 4);
    if (qFromLittleEndian<uint16_t>(bytes) != 0 || qFromLittleEndian<uint16_t>(bytes + 2) != 1 || count == 0 ||
        count > kMaxIconImages || data.size() < 6 + 16 * int64_t(count))
        Fail();
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    reader.setAllocationLimit(16);
    QImage best;
    for (int i = 0; i < std::min(reader.imageCount(), kMaxIconImages); ++i) {
        if (!reader.jumpToImage(i)) break;
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > kLargestSide || size.height() > kLargestSide)) continue;
        QImage image = reader.read();
        if (image.isNull() || image.width() > kLargestSide || image.height() > kLargestSide) continue;
        if (best.isNull() || int64_t(image.width()) * image.height() > int64_t(best.width()) * best.height() ||
            (image.size() == best.size() && image.depth() > best.depth()))
            best = image;
    }
    if (best.isNull()) Fail();
    TDIB dib = TDIB::FromImage(best.convertToFormat(QImage::Format_ARGB32));
    return dib;
}

std::unique_ptr<TGraphic> TIcon::Clone() const {
    auto copy = std::make_unique<TIcon>();
    copy->FData = FData;
    copy->FBitmap = FBitmap;
    return copy;
}

void TIcon::Draw(TCanvas& canvas, const TRect& dest) const {
    if (!FBitmap.Empty()) FBitmap.Draw(canvas, dest);
}

void TIcon::LoadFromStream(TStream& stream) {
    QByteArray data = stream.ReadAll();
    TDIB bitmap = DecodeIcon(data);
    FData = std::move(data);
    FBitmap = std::move(bitmap);
    Changed();
}

void TIcon::SaveToStream(TStream& stream) const { stream.WriteBytes(FData); }

bool TIcon::Assign(const TGraphic& source) {
    const auto* other = dynamic_cast<const TIcon*>(&source);
    if (!other) return false;
    FData = other->FData;
    FBitmap = other->FBitmap;
    Changed();
    return true;
}

} // namespace vellum
