#pragma once
// The one check every picture decoder makes before it allocates: the size a
// file claims against what any real picture needs. Decoders call it with the
// claimed size as soon as their header is read.

#include <QString>

#include <cstdint>

namespace vellum {

// 100 megapixels: a 600 dpi scan of an A3 sheet stays below, a bomb does not.
inline constexpr int64_t kMaxPicturePixels = 100'000'000;
// Bytes of decoded pixels, whatever their depth.
inline constexpr int64_t kMaxPictureBytes = 4 * kMaxPicturePixels;

// "イメージが大きすぎます (W × H ピクセル)"
QString PictureTooLargeMessage(int64_t width, int64_t height);

// Raises EInvalidGraphic with the message above when width x height pixels
// of bytesPerPixel bytes exceed the caps, or a side is not positive.
void CheckPictureSize(int64_t width, int64_t height, int bytesPerPixel = 4);

// The same cap for readers through Qt: set once before the first QImageReader.
void LimitQtImageAllocation();

} // namespace vellum
