/*
 * Tests for making thumbnails. FitThumbnail fits a size into a 200-pixel box, and BoxReduce
 * resamples a bitmap to that size. ReductionDenominator picks how coarsely a JPEG is decoded
 * first, and MakeThumbnail combines these into a JPEG thumbnail. CellCacheLimit sizes a cache of
 * cells. Pattern's levels let every expected pixel be recomputed from the source pixels it covers.
 */
#include "imagepacks/Thumbnail.h"

#include "imaging/JPEGCodec.h"
#include "imaging/JPEGImage.h"
#include "imaging/PictureEx.h"
#include "imaging/SafetyBitmap.h"

#include <gtest/gtest.h>

namespace vellum {
namespace {

// Grey level of pixel (x, y) in a test bitmap: distinct per pixel, below 256.
int Level(int x, int y) { return (x * 7 + y * 13) % 256; }

// Multiplying the level by 0x010101 copies it into all three bytes of the 24-bit pixel, so every
// pixel is grey.
TDIB Pattern(int width, int height) {
    TDIB dib(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) dib.SetRawPixel(x, y, uint32_t(Level(x, y)) * 0x010101u);
    return dib;
}

// The longer side becomes 200 and the other keeps the ratio: 1000x800 gives 200x160 and 100x400
// gives 50x200. 3000x1 keeps one row instead of none, and 50x50 is enlarged to 200x200.
TEST(Thumbnail, FitsTheBoxKeepingTheAspect) {
    const struct {
        int W, H, ExpectW, ExpectH;
    } cases[] = {{400, 100, 200, 50},
                 {50, 50, 200, 200},
                 {1000, 800, 200, 160},
                 {100, 400, 50, 200},
                 {3000, 1, 200, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(FitThumbnail(c.W, c.H), QSize(c.ExpectW, c.ExpectH)) << c.W << "x" << c.H;
}

TEST(Thumbnail, ReducingAveragesEachBlockTruncating) {
    const TDIB source = Pattern(400, 100);
    // Halving both sides makes each thumbnail pixel the truncated mean of a 2x2 block: at (0,0)
    // the levels 0, 7, 13 and 20 sum to 40, giving 10.
    const TDIB thumb = BoxReduce(source, FitThumbnail(400, 100));
    ASSERT_EQ(QSize(thumb.Width(), thumb.Height()), QSize(200, 50));
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 200; x += 11) {
            const int sum = Level(2 * x, 2 * y) + Level(2 * x + 1, 2 * y) + Level(2 * x, 2 * y + 1) +
                            Level(2 * x + 1, 2 * y + 1);
            EXPECT_EQ(thumb.RawPixel(x, y), uint32_t(sum / 4) * 0x010101u) << x << "," << y;
        }
}

TEST(Thumbnail, EnlargingRepeatsEachPixel) {
    const TDIB source = Pattern(50, 50);
    // 50 to 200 is a factor of four, so each source pixel fills a 4x4 block.
    const TDIB thumb = BoxReduce(source, FitThumbnail(50, 50));
    ASSERT_EQ(QSize(thumb.Width(), thumb.Height()), QSize(200, 200));
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 200; x += 5)
            EXPECT_EQ(thumb.RawPixel(x, y), source.RawPixel(x / 4, y / 4)) << x << "," << y;
}

// Three columns cannot split evenly into two: column 0 stays alone, and columns 1 and 2 average to
// (100 + 200) / 2 = 150.
TEST(Thumbnail, UnevenSpansTakeAtLeastOneColumn) {
    TDIB row(3, 1, 24);
    row.SetRawPixel(0, 0, 0);
    row.SetRawPixel(1, 0, 100 * 0x010101u);
    row.SetRawPixel(2, 0, 200 * 0x010101u);
    const TDIB reduced = BoxReduce(row, {2, 1});
    EXPECT_EQ(reduced.RawPixel(0, 0), 0u);
    EXPECT_EQ(reduced.RawPixel(1, 0), 150 * 0x010101u);
}

// Dividing 1000x800 by 4 leaves 250x200, still no smaller than 200x160. A 400x320 target allows
// only 2, which leaves 500x400.
TEST(Thumbnail, LargeJPEGDecodesAtTheCoarsestScaleAboveTheTarget) {
    const QByteArray jfif = EncodeJPEG(Pattern(1000, 800), 90);
    TPictureEx picture;
    auto jpeg = std::make_unique<TSafetyJPEGImage>();
    jpeg->SetData(jfif);
    picture.SetGraphic(std::move(jpeg));
    const QSize size = FitThumbnail(picture.Width(), picture.Height());
    EXPECT_EQ(size, QSize(200, 160));
    EXPECT_EQ(ReductionDenominator(picture, size), 4);
    EXPECT_EQ(ReductionDenominator(picture, {400, 320}), 2);

    // The thumbnail is a JPEG of the fitted size.
    TPictureEx thumbnail;
    MakeThumbnail(picture, thumbnail);
    auto* made = dynamic_cast<TSafetyJPEGImage*>(thumbnail.Graphic());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(QSize(made->Width(), made->Height()), QSize(200, 160));
}

// Each count is 10 MiB divided by size x size x 3 bytes, truncated: 10485760 / 7500 = 1398 for 50,
// and 10485760 / 120000 = 87 for 200.
TEST(Thumbnail, CellCacheHoldsTenMebibytesOfCells) {
    const std::pair<int, int> cases[] = {{50, 1398}, {100, 349}, {150, 155}, {200, 87}};
    for (const auto& [size, cells] : cases) EXPECT_EQ(CellCacheLimit(size), cells) << size;
}

} // namespace
} // namespace vellum
