/*
 * Places, scales and fits drawing objects on a card, all through their IDOEncloseBounds or
 * IDOPlacement capabilities; null entries and objects lacking the capability are skipped. When
 * creating an object, PreplaceObject and FitObjectToSite read the area a TPlacementScope has
 * recorded for the site. That area sits in one thread-local slot, so a scope must enclose the
 * creation on the same thread. Without a scope, FitObjectToSite shrinks the object to the card and
 * centres it on the visible part. The rest are small measures shared by hit tests and lists.
 */
#include "core/ObjectHelpers.h"

#include "core/DOList.h"
#include "core/DrawObject.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vellum {

// Margin is in logical units. For example, with area Left 0 and Right 500, a centre at 4 shifts by
// 0 - 4 + 10 = 6 and a centre at 495 by 500 - 495 - 10 = -5. In an area narrower than 20 the
// low-side rule wins.
TPoint InsideShift(const TRect& bounds, const TRect& area) {
    constexpr int32_t Margin = 10;
    auto shift = [](int32_t c, int32_t low, int32_t high) {
        if (c < low + Margin) return low - c + Margin;
        if (c > high - Margin) return high - c - Margin;
        return 0;
    };
    const TPoint c = RectCenter(bounds);
    return {shift(c.X, area.Left, area.Right), shift(c.Y, area.Top, area.Bottom)};
}

void KeepObjectsInside(const TDOList& objects, const TRect& area) {
    for (TDrawObject* object : objects) {
        auto* e = object ? object->Capability<IDOEncloseBounds>() : nullptr;
        if (!e) continue;
        const TPoint d = InsideShift(e->GetBounds(), area);
        // Objects already far enough inside are not offset at all.
        if (d.X != 0 || d.Y != 0) e->Offset(d.X, d.Y);
    }
}

void ScaleObjects(const TDOList& objects, const TRect& from, const TRect& to) {
    if (from == to) return;
    // An axis of no extent (a group of one vertical line) has nothing to
    // scale; MulDiv's -1 for a zero divisor would shift it by a unit.
    auto scale = [](int32_t offset, int32_t toSize, int32_t fromSize) {
        return fromSize == 0 ? 0 : MulDiv(offset, toSize, fromSize);
    };
    // Coordinates are scaled relative to from's corner, and the result is moved to to's corner
    // afterwards. For example, with from {0,0,100,100} and to {0,0,200,50}, bounds {10,10,20,20}
    // map to {20,5,40,10}.
    auto map = [&](TPoint p) {
        return TPoint{from.Left + scale(p.X - from.Left, to.Width(), from.Width()),
                      from.Top + scale(p.Y - from.Top, to.Height(), from.Height())};
    };
    for (TDrawObject* object : objects) {
        auto* e = object ? object->Capability<IDOEncloseBounds>() : nullptr;
        if (!e) continue;
        const TRect b = e->GetBounds();
        const TPoint topLeft = map(b.TopLeft());
        const TPoint bottomRight = map(b.BottomRight());
        const TRect mapped = OffsetRect({topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y},
                                        to.Left - from.Left, to.Top - from.Top);
        // The offset is applied before the size, and both come from the same mapped rectangle.
        e->Offset(mapped.Left - b.Left, mapped.Top - b.Top);
        e->SetSize(mapped.Width(), mapped.Height());
    }
}

TRect PlacedFrame(TPoint size, const TRect& area, TPoint card, bool fill, bool keepAspect) {
    int32_t w = size.X, h = size.Y;
    if (fill && area.Width() > 0 && area.Height() > 0) {
        // With size 200x100 in a 300x300 area, fw = 200*300/100 = 600 does not fit. The else
        // branch then gives h = 100*300/200 = 150 and w = 300.
        if (keepAspect && w > 0 && h > 0) {
            const int32_t fw = MulDiv(w, area.Height(), h);
            if (fw <= area.Width()) {
                w = fw;
                h = area.Height();
            } else {
                h = MulDiv(h, area.Width(), w);
                w = area.Width();
            }
        } else {
            w = area.Width();
            h = area.Height();
        }
    }
    // A frame that fits is clamped so that it lies wholly on the card. A frame larger than the
    // card starts at 0 on that axis.
    const auto onCard = [](int32_t at, int32_t extent, int32_t cardExtent) {
        return extent <= cardExtent ? std::clamp(at, 0, cardExtent - extent) : 0;
    };
    return Bounds(onCard(area.Left, w, card.X), onCard(area.Top, h, card.Y), w, h);
}

namespace {

// One place at a time per site, only on the thread that edits it.
struct TPlacement {
    const IDrawSite* Site = nullptr;
    TRect Area;
};
// There is one slot per thread. A scope for another site replaces it, and only an outer scope on
// the same site is restored when the inner one ends.
thread_local std::optional<TPlacement> CurrentPlacement;

} // namespace

TPlacementScope::TPlacementScope(const IDrawSite& site, const TRect& area) : FSite(&site) {
    if (CurrentPlacement && CurrentPlacement->Site == &site) FOuter = CurrentPlacement->Area;
    CurrentPlacement = TPlacement{&site, area};
}

TPlacementScope::~TPlacementScope() {
    if (FOuter)
        CurrentPlacement = TPlacement{FSite, *FOuter};
    else
        CurrentPlacement.reset();
}

std::optional<TRect> TPlacementScope::AreaFor(const IDrawSite& site) {
    if (CurrentPlacement && CurrentPlacement->Site == &site) return CurrentPlacement->Area;
    return std::nullopt;
}

void PreplaceObject(TDrawObject& object, const IDrawSite& site) {
    const std::optional<TRect> area = TPlacementScope::AreaFor(site);
    auto* p = object.Capability<IDOPlacement>();
    // Only the corner is set. The size is left for FitObjectToSite after the dialog.
    if (!area || !p) return;
    p->SetLeft(area->Left);
    p->SetTop(area->Top);
}

void FitObjectToSite(TDrawObject& object, const IDrawSite& site) {
    auto* p = object.Capability<IDOPlacement>();
    if (!p) return;
    const TPoint card = site.LogicalSize();
    if (const std::optional<TRect> area = TPlacementScope::AreaFor(site)) {
        // The dialog may have moved it: its corner is where the user wants it now.
        const auto* autoSize = object.Capability<IDOAutoSize>();
        // Every object fills the dragged area unless it reports auto-size.
        const bool fill = !(autoSize && autoSize->GetAutoSize());
        const TRect at = Bounds(p->GetLeft(), p->GetTop(), area->Width(), area->Height());
        TPoint size{p->GetWidth(), p->GetHeight()};
        // An empty area (a click) or an auto-sizing object keeps its own size, shrunk into the
        // card, and is fitted to the card's aspect only when larger than the card. When fill is
        // set and the area is not empty, the second PlacedFrame call replaces that size with the
        // area's anyway.
        if (!fill || at.Width() <= 0 || at.Height() <= 0) {
            // No larger than the card.
            const TRect inside = PlacedFrame(size, {0, 0, card.X, card.Y}, card,
                                             size.X > card.X || size.Y > card.Y, p->KeepsAspect());
            size = {inside.Width(), inside.Height()};
        }
        const TRect r = PlacedFrame(size, at, card, fill, p->KeepsAspect());
        // Width and height are set only when they differ from the current values.
        if (r.Width() != p->GetWidth()) p->SetWidth(r.Width());
        if (r.Height() != p->GetHeight()) p->SetHeight(r.Height());
        p->SetLeft(r.Left);
        p->SetTop(r.Top);
        return;
    }
    const int32_t w = p->GetWidth();
    const int32_t h = p->GetHeight();
    // For example, 400x200 on a 300x300 card gives nw = 400*300/200 = 600, which is too wide. That
    // leads to nh = 200*300/400 = 150 and nw = 300.
    if (p->KeepsAspect() && (w > card.X || h > card.Y) && w > 0 && h > 0) {
        int32_t nw = MulDiv(w, card.Y, h);
        int32_t nh = card.Y;
        if (nw > card.X) {
            nh = MulDiv(h, card.X, w);
            nw = card.X;
        }
        p->SetWidth(nw);
        p->SetHeight(nh);
    } else {
        if (w > card.X) p->SetWidth(card.X);
        if (h > card.Y) p->SetHeight(card.Y);
    }
    // The visible rectangle is in device pixels, so it is converted before its centre is taken.
    const TPoint centre = RectCenter(site.DeviceToLogical(site.VisibleRect()));
    p->SetLeft(centre.X - p->GetWidth() / 2);
    p->SetTop(centre.Y - p->GetHeight() / 2);
}

TPoint DefaultPictureSize(TPoint pixels) {
    constexpr int32_t Minimum = 30;
    // 254 tenths of a millimetre per inch: 180 pixels become 254 units, and anything below 30 is
    // raised to 30.
    return {std::max(MulDiv(pixels.X, 254, 180), Minimum), std::max(MulDiv(pixels.Y, 254, 180), Minimum)};
}

int32_t HitTestPenWidth(const TDrawObject& object, int32_t penWidth) {
    const IDrawSite* site = object.Parent();
    return penWidth + (site ? site->DeviceToLogical(1) : 3);
}

bool PointOnSegment(TPoint p, TPoint a, TPoint b, int32_t penWidth) {
    const double vx = double(b.X) - a.X, vy = double(b.Y) - a.Y;
    const double wx = double(p.X) - a.X, wy = double(p.Y) - a.Y;
    const double length2 = vx * vx + vy * vy;
    // t is the projection of p onto a-b clamped to the segment, so the distance is measured to the
    // nearest point on it. A zero-length segment measures to a. For example, with a (0,0), b
    // (10,0), p (5,2) and pen 4, the squared distance is 4 against half² = 4, a hit.
    const double t = length2 > 0 ? std::clamp((wx * vx + wy * vy) / length2, 0.0, 1.0) : 0.0;
    const double dx = wx - t * vx, dy = wy - t * vy;
    // A pen of 0 or 1 still counts as half a unit wide.
    const double half = std::max(penWidth, 1) / 2.0;
    return dx * dx + dy * dy <= half * half;
}

void ReverseList(TDOList& objects) { std::reverse(objects.Raw().begin(), objects.Raw().end()); }

void ReverseList(TOwnedDOList& objects) { objects.Reverse(); }

} // namespace vellum
