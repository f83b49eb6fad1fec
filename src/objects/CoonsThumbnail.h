#pragma once
// A small picture of a distortion pattern: the shape filled, a grid warped
// by it and its outline, fitted into the picture.

#include <QImage>

namespace vellum {

class TCoonsDistortion;

QImage DrawCoonsThumbnail(const TCoonsDistortion& pattern, int width, int height);

} // namespace vellum
