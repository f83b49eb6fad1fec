/*
 * Builds the render contexts for screens, images and printing, and sets a canvas's scale. Screen
 * and image contexts are antialiased. Print contexts are not, and they mark ForPrint.
 */
#include "core/RenderContext.h"

#include "platform/Canvas.h"
#include "platform/CoordMap.h"

#include <algorithm>

namespace vellum {

int32_t TRenderContext::MinimumPenWidth(int32_t width) const {
    // Ratio.ToLogical(2) is two device pixels in logical units.
    return Exact() ? width : std::max(Ratio.ToLogical(2), width);
}

TRenderContext TRenderContext::Screen(const TScaleRatio& ratio) {
    TRenderContext context;
    context.Target = TRenderTarget::rtScreen;
    context.Ratio = ratio;
    context.Antialias = true;
    return context;
}

TRenderContext TRenderContext::Bitmap(const TScaleRatio& ratio) {
    TRenderContext context;
    context.Target = TRenderTarget::rtBitmap;
    context.Ratio = ratio;
    context.Antialias = true;
    return context;
}

TRenderContext TRenderContext::Print(TRenderTarget target, const TScaleRatio& ratio) {
    TRenderContext context;
    context.Target = target;
    context.ForPrint = true;
    context.Ratio = ratio;
    return context;
}

void ApplyScaleRatio(TCanvas& canvas, const TScaleRatio& ratio) {
    const TCoordMapping old = canvas.Mapping();
    const TPoint shift = WindowOrgToDevice(old);
    TCoordMapping mapping;
    mapping.Mode = TMapMode::mmAnisotropic;
    mapping.WindowExt = {ratio.LogicalExtent(), ratio.LogicalExtent()};
    mapping.ViewportExt = {ratio.DeviceExtent(), ratio.DeviceExtent()};
    // The old window origin, in device pixels, is folded into the viewport origin, so an offset
    // set earlier is kept.
    mapping.ViewportOrg = {old.ViewportOrg.X - shift.X, old.ViewportOrg.Y - shift.Y};
    canvas.SetMapping(mapping);
}

} // namespace vellum
