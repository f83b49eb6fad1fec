/*
 * Moves objects that have enclosing bounds, either relative to each other or to the card and its
 * shape. Both commands first snapshot each object's bounds into TBounded and compute every target
 * from those snapshots. Record then applies the moves, wrapping each object's change in a forced
 * TDOChangeAction inside one history group. FaceEdge finds from the face region's rectangles where
 * the card's edge lies beside an object, and FacingAngle turns a position into a rotation angle.
 */
#include "editing/AlignObjects.h"

#include "core/Capabilities.h"
#include "core/DOList.h"
#include "core/DrawObject.h"
#include "editing/DOChangeAction.h"
#include "paper/Region.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

namespace vellum {

namespace {

// Rect is read once, before anything moves, so every target is computed from the starting layout.
struct TBounded {
    TDrawObject* Object;
    IDOEncloseBounds* Bounds;
    TRect Rect;
};

// Objects without IDOEncloseBounds are left out, and the list order is kept.
std::vector<TBounded> Bounded(const TDOList& objects) {
    std::vector<TBounded> out;
    for (TDrawObject* object : objects)
        if (auto* bounds = object->Capability<IDOEncloseBounds>())
            out.push_back({object, bounds, bounds->GetBounds()});
    return out;
}

// Every change inside one step; each record kept even when nothing moved,
// so the step undoes exactly the objects it named.
void Record(const std::vector<TBounded>& items, TActionList& history,
            const std::function<void(const TBounded&, size_t)>& change) {
    TActionGroupScope group(AlignCaption(), history);
    for (size_t i = 0; i < items.size(); ++i) {
        // The record is made before the change, so its before-copy holds the unmoved state; Commit
        // takes the after-copy.
        auto record = std::make_unique<TDOChangeAction>(*items[i].Object);
        record->SetForce(true);
        change(items[i], i);
        TDOChangeAction::Commit(std::move(record), history);
    }
}

void MoveTo(const TBounded& item, std::optional<int32_t> left, std::optional<int32_t> top) {
    // An empty coordinate leaves that axis alone, and Offset is called only for a non-zero shift.
    const int32_t dx = left ? *left - item.Rect.Left : 0;
    const int32_t dy = top ? *top - item.Rect.Top : 0;
    if (dx || dy) item.Bounds->Offset(dx, dy);
}

// The edge of face nearest the object's side over the rows (or columns) the
// object spans: the largest left end, the smallest right end, and so on.
std::optional<int32_t> FaceEdge(const std::vector<TRect>& rects, const TRect& object, int side) {
    const bool rows = side == 0 || side == 1;
    const int32_t from = rows ? object.Top : object.Left;
    const int32_t to = rows ? object.Bottom : object.Right;
    const bool low = side == 0 || side == 2;
    std::optional<int32_t> edge;
    // For each row v, the loop takes the outermost end among the rects covering v, then keeps the
    // innermost of those ends over all rows. Example for side 0 over rows 0 and 1: row 0 has rects
    // starting at 5 and 20, giving 5; row 1 has one starting at 8; the edge is 8. The result is
    // nullopt when no rect covers any of the rows.
    for (int32_t v = from; v < to; ++v) {
        std::optional<int32_t> end;
        for (const TRect& r : rects) {
            if (rows ? (v < r.Top || v >= r.Bottom) : (v < r.Left || v >= r.Right)) continue;
            const int32_t e = rows ? (low ? r.Left : r.Right) : (low ? r.Top : r.Bottom);
            if (!end || (low ? e < *end : e > *end)) end = e;
        }
        if (end && (!edge || (low ? *end > *edge : *end < *edge))) edge = end;
    }
    return edge;
}

} // namespace

QString AlignCaption() { return QStringLiteral("位置合わせ"); }

bool AlignObjects(const TDOList& objects, int type, TActionList& history) {
    std::vector<TBounded> items = Bounded(objects);
    // An out-of-range type, or fewer than two bounded objects, returns before a group is opened,
    // so history is untouched.
    if (items.size() < 2 || type < 0 || type > 7) return false;
    TRect all = items.front().Rect;
    for (const TBounded& b : items) all = UnionRect(all, b.Rect);
    if (type == 6 || type == 7) {
        const bool horizontal = type == 6;
        // The doubled centre (left plus right) stays an integer. The stable sort keeps list order
        // for equal centres.
        const auto centre2 = [horizontal](const TBounded& b) {
            return horizontal ? int64_t(b.Rect.Left) + b.Rect.Right : int64_t(b.Rect.Top) + b.Rect.Bottom;
        };
        std::stable_sort(items.begin(), items.end(),
                         [&](const TBounded& a, const TBounded& b) { return centre2(a) < centre2(b); });
        const auto extent = [horizontal](const TRect& r) {
            return int64_t(horizontal ? r.Width() : r.Height());
        };
        int64_t sum = 0;
        for (const TBounded& b : items) sum += extent(b.Rect);
        // gap is the free space to share out. It is negative when the objects together are larger
        // than their union, and then they overlap evenly.
        const int64_t gap = extent(all) - sum;
        const int64_t last = int64_t(items.size()) - 1;
        std::vector<int64_t> before(items.size(), 0);
        for (size_t i = 1; i < items.size(); ++i) before[i] = before[i - 1] + extent(items[i - 1].Rect);
        Record(items, history, [&](const TBounded& b, size_t i) {
            // Example: widths 10, 20 and 10 in a union from 0 to 100 give gap 60 and last 2. The
            // starts are 0, 10+30 = 40 and 30+60 = 90, so the last object ends on 100.
            const int32_t start = int32_t((horizontal ? all.Left : all.Top) + before[i] +
                                          MulDiv(int32_t(i), int32_t(gap), int32_t(last)));
            MoveTo(b, horizontal ? std::optional(start) : std::nullopt,
                   horizontal ? std::nullopt : std::optional(start));
        });
        return true;
    }
    Record(items, history, [&](const TBounded& b, size_t) {
        const TRect& r = b.Rect;
        switch (type) {
        case 0:
            MoveTo(b, all.Left, std::nullopt);
            break;
        case 1:
            MoveTo(b, all.Right - r.Width(), std::nullopt);
            break;
        case 2:
            MoveTo(b, std::nullopt, all.Top);
            break;
        case 3:
            MoveTo(b, std::nullopt, all.Bottom - r.Height());
            break;
        case 4:
            // The sum is taken in 64 bits, so two large coordinates cannot overflow before the
            // halving.
            MoveTo(b, int32_t((int64_t(all.Left) + all.Right - r.Width()) / 2), std::nullopt);
            break;
        default:
            MoveTo(b, std::nullopt, int32_t((int64_t(all.Top) + all.Bottom - r.Height()) / 2));
            break;
        }
    });
    return true;
}

int FacingAngle(TPoint centre, TPoint cardCentre, bool across) {
    const double dx = double(centre.X) - cardCentre.X;
    const double dy = double(centre.Y) - cardCentre.Y;
    // Example: centre (50, 0) and card centre (50, 50) give atan2(-50, 0) = -90 degrees; adding 90
    // gives 0 when facing, and across it stays -90.
    const int degrees = int(std::lround(std::atan2(dy, dx) * 180 / std::numbers::pi)) + (across ? 0 : 90);
    // The C++ remainder keeps the sign, so adding 360 turns -90 into 270 and every result falls in
    // 0 to 359.
    return ((degrees % 360) + 360) % 360;
}

bool PlaceObjects(const TDOList& objects, int mode, TPoint cardSize, const TRegion& face,
                  TActionList& history) {
    std::vector<TBounded> items = Bounded(objects);
    // Unlike AlignObjects, one bounded object is enough.
    if (items.empty() || mode < 0 || mode > 7) return false;
    const std::vector<TRect> rects = face.Rects();
    Record(items, history, [&](const TBounded& b, size_t) {
        const TRect& r = b.Rect;
        switch (mode) {
        case 0:
        case 2:
            // mode doubles as the side. Modes 0 and 2 put the object's left or top on the face
            // edge; modes 1 and 3 put its right or bottom there by subtracting its size. Without
            // an edge the object stays put, but its forced record is still made.
            if (const auto edge = FaceEdge(rects, r, mode))
                MoveTo(b, mode == 0 ? std::optional(*edge) : std::nullopt,
                       mode == 2 ? std::optional(*edge) : std::nullopt);
            break;
        case 1:
        case 3:
            if (const auto edge = FaceEdge(rects, r, mode))
                MoveTo(b, mode == 1 ? std::optional(*edge - r.Width()) : std::nullopt,
                       mode == 3 ? std::optional(*edge - r.Height()) : std::nullopt);
            break;
        case 4:
            MoveTo(b, std::nullopt, (cardSize.Y - r.Height()) / 2);
            break;
        case 5:
            MoveTo(b, (cardSize.X - r.Width()) / 2, std::nullopt);
            break;
        default:
            // Objects that cannot rotate keep their angle. The angle runs from the centre of the
            // object's rectangle to the card centre.
            if (auto* rotate = b.Object->Capability<IDORotate>())
                rotate->SetAngle(FacingAngle({int32_t((int64_t(r.Left) + r.Right) / 2),
                                              int32_t((int64_t(r.Top) + r.Bottom) / 2)},
                                             {cardSize.X / 2, cardSize.Y / 2}, mode == 7));
            break;
        }
    });
    return true;
}

} // namespace vellum
