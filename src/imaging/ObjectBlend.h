#pragma once
// The drawing objects' blend path: the object's coverage mask and image are
// drawn into bitmaps of the area and blended into a raster target with the
// object's blend ratio; other targets take them as one picture with an
// alpha channel.

#include "platform/Canvas.h"

namespace vellum {

// Makes the drawing objects blend through this library (idempotent).
void InstallObjectBlendPainter();

// Where pictures made for a canvas lie: device pixels of a raster target,
// fewer on printers and PDF (device coordinates times Num / Den).
struct TPictureMapping {
    // The canvas's mapping onto the picture's pixels.
    TCoordMapping Mapping;
    int Num = 1, Den = 1;
    TRect Scaled(const TRect& device) const;
    // The mapping with the scaled device rectangle's corner at (0, 0).
    TCoordMapping At(const TRect& scaledDevice) const;
};
TPictureMapping PictureMappingFor(const TCanvas& canvas);

} // namespace vellum
