/*
 * Enforces the pixel and byte caps on claimed picture sizes, both for this program's decoders and
 * for Qt's image readers.
 */
#include "imaging/PictureLimit.h"

#include "base/Exceptions.h"

#include <QImageReader>

#include <algorithm>

namespace vellum {

QString PictureTooLargeMessage(int64_t width, int64_t height) {
    return QStringLiteral("イメージが大きすぎます (%1 × %2 ピクセル)").arg(width).arg(height);
}

// Example: 10000 × 10000 at 4 bytes is exactly at both caps and passes; one more row fails. A
// bytesPerPixel below 1 counts as 1.
void CheckPictureSize(int64_t width, int64_t height, int bytesPerPixel) {
    if (width <= 0 || height <= 0) throw EInvalidGraphic(QStringLiteral("イメージの大きさが不正です"));
    // Sides up to 2^31 each: the product cannot overflow.
    if (width > INT32_MAX || height > INT32_MAX || width * height > kMaxPicturePixels ||
        width * height * std::max(bytesPerPixel, 1) > kMaxPictureBytes)
        throw EInvalidGraphic(PictureTooLargeMessage(width, height));
}

// The limit is in megabytes: 400,000,000 >> 20 is 381.
void LimitQtImageAllocation() { QImageReader::setAllocationLimit(int(kMaxPictureBytes >> 20)); }

} // namespace vellum
