#pragma once
// Geometric helpers shared by the editor, the document and printing.

#include "base/Numerics.h"

#include <optional>

namespace vellum {

class IDrawSite;
class TDOList;
class TDrawObject;
class TOwnedDOList;

// The shift that brings the centre of bounds to at least 1 mm inside area.
TPoint InsideShift(const TRect& bounds, const TRect& area);
// Moves each object whose bounds' centre lies less than 1 mm inside area
// back to 1 mm inside.
void KeepObjectsInside(const TDOList& objects, const TRect& area);
// Maps the objects' bounds from one rectangle onto another.
void ScaleObjects(const TDOList& objects, const TRect& from, const TRect& to);
// Fits a new object into the site's card and centres it on the visible part, or, when the
// user picked a place, fills the dragged area (objects that size themselves keep their size)
// and keeps the object on the card.
void FitObjectToSite(TDrawObject& object, const IDrawSite& site);
// While it lives, objects created on the site go where the user clicked (an
// empty rectangle) or dragged (logical units) rather than in the middle.
class TPlacementScope {
public:
    TPlacementScope(const IDrawSite& site, const TRect& area);
    ~TPlacementScope();
    TPlacementScope(const TPlacementScope&) = delete;
    TPlacementScope& operator=(const TPlacementScope&) = delete;
    // The area picked for the site, if any.
    static std::optional<TRect> AreaFor(const IDrawSite& site);

private:
    const IDrawSite* FSite;
    std::optional<TRect> FOuter;
};
// Puts a new object's top-left corner where the user picked its place, before its dialog
// opens, so the dialog shows where it will land.
void PreplaceObject(TDrawObject& object, const IDrawSite& site);
// A frame of size within area (fitted to it when fill, keeping the aspect when asked), its
// top-left at the area's, moved onto the card where it fits.
TRect PlacedFrame(TPoint size, const TRect& area, TPoint card, bool fill, bool keepAspect);
// Logical size of a picture taken at 180 dpi, at least 3 mm a side.
TPoint DefaultPictureSize(TPoint pixels);
// The pen width a hit test uses: the object's pen plus one device pixel
// (3 logical units off a site).
int32_t HitTestPenWidth(const TDrawObject& object, int32_t penWidth);
// Whether p lies on the segment a-b drawn with a pen of that width.
bool PointOnSegment(TPoint p, TPoint a, TPoint b, int32_t penWidth);
void ReverseList(TDOList& objects);
void ReverseList(TOwnedDOList& objects);

} // namespace vellum
