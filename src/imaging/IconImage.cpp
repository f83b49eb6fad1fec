/*
 * Decodes Windows icon files into a 32-bit DIB and wraps the result in TIcon, a graphic that keeps
 * the file's bytes to write them back. DecodeIcon checks the directory itself, lets Qt's icon
 * reader decode each image, keeps the largest, and then ApplyMask turns a bitmap entry's AND mask
 * into alpha. TIcon decodes first and only then replaces its bytes and bitmap, so a failed load
 * leaves the previous icon in place.
 */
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

// The AND mask of a bitmap entry (1 = transparent) as the image's alpha,
// where the image has no alpha of its own. The entry's sizes are checked
// against the file; a mask that does not fit is left alone.
void ApplyMask(QImage& image, const QByteArray& file, int entry) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.constData());
    // Directory entries are 16 bytes after the 6-byte header, with the entry's byte count at +8
    // and its data offset at +12; DecodeIcon has already checked that the whole directory lies
    // inside the file.
    const int64_t dir = 6 + 16 * int64_t(entry);
    const int64_t length = qFromLittleEndian<uint32_t>(bytes + dir + 8);
    const int64_t offset = qFromLittleEndian<uint32_t>(bytes + dir + 12);
    if (offset < 0 || offset + 40 > file.size() || length > file.size() - offset) return;
    const uint8_t* bmp = bytes + offset;
    if (qFromLittleEndian<uint32_t>(bmp) != 40) return; // a PNG entry carries its own alpha
    // The stored height covers the colour rows and the mask rows together, hence the halving.
    const int64_t w = qFromLittleEndian<int32_t>(bmp + 4), h = qFromLittleEndian<int32_t>(bmp + 8) / 2;
    const int bits = qFromLittleEndian<uint16_t>(bmp + 14);
    if (w != image.width() || h != image.height() || bits <= 0 || bits > 32) return;
    // Any pixel that is not fully opaque means the image already has alpha, which the mask must
    // not overwrite.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255) return;
    int64_t colors = qFromLittleEndian<uint32_t>(bmp + 32);
    if (colors == 0 && bits <= 8) colors = int64_t(1) << bits;
    // Rows are padded to 4 bytes: 32x32 at 4 bits with 16 colours gives colorRow 16, maskRow 4 and
    // maskAt 40 + 64 + 512 = 616.
    const int64_t colorRow = ((w * bits + 31) / 32) * 4, maskRow = ((w + 31) / 32) * 4;
    const int64_t maskAt = 40 + colors * 4 + colorRow * h;
    if (colors > 256 || maskAt + maskRow * h > length) return;
    const uint8_t* mask = bmp + maskAt;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = mask + maskRow * (h - 1 - y); // bottom-up
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            if (row[x / 8] & (0x80 >> (x % 8))) line[x] = 0;
    }
}

} // namespace

TDIB DecodeIcon(const QByteArray& data) {
    // The directory: reserved 0, type 1 (icon), a count of 16-byte entries that must fit.
    if (data.size() < 6) Fail();
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    const uint16_t count = qFromLittleEndian<uint16_t>(bytes + 4);
    if (qFromLittleEndian<uint16_t>(bytes) != 0 || qFromLittleEndian<uint16_t>(bytes + 2) != 1 ||
        count == 0 || count > kMaxIconImages || data.size() < 6 + 16 * int64_t(count))
        Fail();
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // Qt's limit is in megabytes, so no single decode allocates more than 16 MB.
    reader.setAllocationLimit(16);
    QImage best;
    int bestIndex = -1;
    for (int i = 0; i < std::min(reader.imageCount(), kMaxIconImages); ++i) {
        if (!reader.jumpToImage(i)) break;
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > kLargestSide || size.height() > kLargestSide)) continue;
        QImage image = reader.read();
        if (image.isNull() || image.width() > kLargestSide || image.height() > kLargestSide) continue;
        // A larger area wins, and at equal size a greater depth wins, so 48x48 at 8 bits beats
        // 32x32 at 32 bits.
        if (best.isNull() ||
            int64_t(image.width()) * image.height() > int64_t(best.width()) * best.height() ||
            (image.size() == best.size() && image.depth() > best.depth())) {
            best = image;
            bestIndex = i;
        }
    }
    if (best.isNull()) Fail();
    // The reader's image count can exceed the checked directory count; only entries inside that
    // directory reach ApplyMask.
    if (bestIndex < count) ApplyMask(best, data, bestIndex);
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
    // Decoding first means a throw leaves FData and FBitmap as they were.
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
