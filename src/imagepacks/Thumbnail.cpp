/*
 * Sizes and makes thumbnails. FitThumbnail and FitInto work out target sizes that keep the aspect
 * ratio. BoxReduce averages blocks of source pixels into a 24-bit bitmap. ReducePicture picks a
 * path by graphic type: a JPEG is decoded at a smaller scale and then box-filtered, a bitmap is
 * box-filtered directly, and other graphics draw themselves. The JPEG functions encode the result
 * at the thumbnail quality.
 */
#include "imagepacks/Thumbnail.h"

#include "base/Numerics.h"
#include "imaging/JPEGCodec.h"
#include "imaging/JPEGImage.h"
#include "imaging/PictureEx.h"
#include "imaging/SafetyBitmap.h"
#include "platform/PainterCanvas.h"

#include <algorithm>
#include <vector>

namespace vellum {

QSize FitThumbnail(int width, int height, int box) {
    if (width <= 0 || height <= 0) return {1, 1};
    // First fits the height to the box. For 400x300 in 200, the width comes out near 267, too
    // wide, so the width becomes 200 and the height 300*200/400 = 150.
    int w = MulDiv(width, box, height);
    int h = box;
    if (w > box) {
        w = box;
        h = MulDiv(height, box, width);
    }
    return {std::max(w, 1), std::max(h, 1)};
}

QSize FitInto(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {1, 1};
    // Whichever side limits first.
    if (int64_t(width) * boxHeight >= int64_t(height) * boxWidth)
        return {boxWidth, std::max(1, MulDiv(height, boxWidth, width))};
    return {std::max(1, MulDiv(width, boxHeight, height)), boxHeight};
}

TDIB BoxReduce(const TDIB& source, QSize size) {
    const int w2 = std::max(size.width(), 1);
    const int h2 = std::max(size.height(), 1);
    TDIB result(w2, h2, 24);
    if (source.Empty()) return result;
    const TDIB src = source.To24Bit();
    const int w = src.Width();
    const int h = src.Height();
    // Column spans once, rows as they come.
    std::vector<int> x0(static_cast<size_t>(w2)), x1(static_cast<size_t>(w2));
    // Each output column covers source columns x0 up to x1, at least one wide. Reducing 5 to 2
    // gives 0..2 and 2..5; enlarging 2 to 5 maps three output columns to column 0 and two to
    // column 1.
    for (int c = 0; c < w2; ++c) {
        x0[size_t(c)] = int(int64_t(c) * w / w2);
        x1[size_t(c)] = std::max(x0[size_t(c)] + 1, int(int64_t(c + 1) * w / w2));
    }
    // Three 64-bit channel sums per output column, reset for each output row.
    std::vector<uint64_t> sums(size_t(w2) * 3);
    for (int r = 0; r < h2; ++r) {
        const int y0 = int(int64_t(r) * h / h2);
        const int y1 = std::max(y0 + 1, int(int64_t(r + 1) * h / h2));
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* line = src.ScanLine(y);
            for (int c = 0; c < w2; ++c) {
                uint64_t* sum = &sums[size_t(c) * 3];
                for (int x = x0[size_t(c)]; x < x1[size_t(c)]; ++x) {
                    sum[0] += line[x * 3];
                    sum[1] += line[x * 3 + 1];
                    sum[2] += line[x * 3 + 2];
                }
            }
        }
        uint8_t* out = result.ScanLine(r);
        for (int c = 0; c < w2; ++c) {
            const uint64_t count = uint64_t(y1 - y0) * uint64_t(x1[size_t(c)] - x0[size_t(c)]);
            // Integer division truncates the average of the covered block.
            for (int k = 0; k < 3; ++k) out[c * 3 + k] = uint8_t(sums[size_t(c) * 3 + size_t(k)] / count);
        }
    }
    return result;
}

int ReductionDenominator(const TPictureEx& picture, QSize size) {
    const auto* jpeg = dynamic_cast<const TSafetyJPEGImage*>(picture.Graphic());
    if (!jpeg || jpeg->Empty()) return 1;
    return int(TSafetyJPEGImage::ScaleForLimit(jpeg->OriginalWidth(), jpeg->OriginalHeight(),
                                               std::max(size.width(), size.height())));
}

TDIB ReducePicture(const TPictureEx& picture, QSize size) {
    const int w2 = std::max(size.width(), 1);
    const int h2 = std::max(size.height(), 1);
    TGraphic* graphic = picture.Graphic();
    if (!graphic || graphic->Empty()) {
        TDIB white(w2, h2, 24);
        white.PaintableView().fill(Qt::white);
        return white;
    }
    if (auto* jpeg = dynamic_cast<TSafetyJPEGImage*>(graphic)) {
        // Decoded on a copy: the caller's picture keeps its scale.
        TDIB decoded = DecodeJPEG(jpeg->Data(), ReductionDenominator(picture, {w2, h2}));
        return BoxReduce(decoded, {w2, h2});
    }
    if (auto* bitmap = dynamic_cast<TSafetyBitmap*>(graphic)) return BoxReduce(bitmap->DIB(), {w2, h2});
    // Vector and other graphics draw themselves at the size.
    QImage image(w2, h2, QImage::Format_RGB888);
    image.fill(Qt::white);
    {
        TPainterCanvas canvas(image);
        graphic->Draw(canvas, TRect{0, 0, w2, h2});
    }
    return TDIB::FromImage(image).To24Bit();
}

QByteArray MakeThumbnailJPEG(const TPictureEx& picture) {
    const QSize size = FitThumbnail(picture.Width(), picture.Height());
    return EncodeJPEG(ReducePicture(picture, size), kThumbnailQuality);
}

void MakeThumbnail(const TPictureEx& picture, TPictureEx& thumbnail) {
    auto jpeg = std::make_unique<TSafetyJPEGImage>();
    jpeg->SetData(MakeThumbnailJPEG(picture));
    thumbnail.SetGraphic(std::move(jpeg));
}

} // namespace vellum
