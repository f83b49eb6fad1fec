#pragma once
// Pictures from image files for the image objects: the registered kinds by
// extension, any other format Qt reads as a bitmap, and large pictures
// reduced to the image size limit as they are loaded.

#include "imaging/PictureEx.h"

#include <QString>

namespace vellum {

// The process-wide image size limit in pixels; no reduction in practice
// until start-up sets it.
inline constexpr int kNoImageLimit = 2147483647;
int ImageLimitSize();
// Values below 1 mean no limit.
void SetImageLimitSize(int pixels);

// "イメージの読み込みに失敗しました"
QString ImageLoadFailedMessage();

// Loads the file into picture, sets its ImageID to the file name and
// reduces it to fit inside a square of the limit (a JPEG decoded at the
// coarsest scale that stays above the target). Raises EInvalidGraphic with
// the message above, the file and the reason; picture is then unchanged.
void LoadImageFile(TPictureEx& picture, const QString& fileName, int limit = ImageLimitSize());

// Reduces the picture in place when a side exceeds limit.
void ReducePictureToLimit(TPictureEx& picture, int limit);

} // namespace vellum
