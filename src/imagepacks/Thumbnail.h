#pragma once
// Thumbnails of pictures: the 200 x 200 box a gallery entry is made to fit,
// the box filter that reduces (or enlarges) a bitmap into it, and the JPEG
// bytes the thumbnail caches keep.

#include "imaging/DIB.h"

#include <QByteArray>
#include <QSize>

namespace vellum {

class TPictureEx;

inline constexpr int kThumbnailBox = 200;
inline constexpr int kThumbnailQuality = 90;

// The size of a w x h picture fitted into box x box keeping its aspect;
// small pictures are enlarged. At least 1 x 1.
QSize FitThumbnail(int width, int height, int box = kThumbnailBox);
// The size of a w x h picture fitted into boxWidth x boxHeight (a gallery cell).
QSize FitInto(int width, int height, int boxWidth, int boxHeight);

// Box filter into a 24-bit bitmap of the given size: each destination pixel
// is the truncated average of the source pixels it covers (at least one row
// and one column), so enlarging repeats rows and columns.
TDIB BoxReduce(const TDIB& source, QSize size);

// The picture reduced into a new 24-bit bitmap of the given size on white.
// A JPEG is decoded at the coarsest scale that still exceeds the target;
// other graphics that are not bitmaps are stretched into it.
TDIB ReducePicture(const TPictureEx& picture, QSize size);

// The scale a picture's JPEG is decoded at for a reduction to that size
// (1, 2, 4 or 8); 1 for any other graphic.
int ReductionDenominator(const TPictureEx& picture, QSize size);

// The thumbnail of a picture: fitted into 200 x 200, reduced, as JPEG at
// quality 90.
QByteArray MakeThumbnailJPEG(const TPictureEx& picture);
// The same as a picture holding the JPEG.
void MakeThumbnail(const TPictureEx& picture, TPictureEx& thumbnail);

// How many finished s x s cells a gallery keeps: those of 24 bits that fit
// in 10 MiB.
inline int CellCacheLimit(int size) { return size > 0 ? 0xA00000 / (size * size * 3) : 1; }

} // namespace vellum
