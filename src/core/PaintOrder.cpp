#include "core/PaintOrder.h"

#include "core/DOList.h"
#include "core/DrawObject.h"

#include <algorithm>

namespace vellum {

TDOList PaintOrder(const TDOList& backToFront) {
    std::vector<TDrawObject*> order;
    order.reserve(size_t(backToFront.Count()));
    for (TDrawObject* object : backToFront)
        if (object && object->Visible()) order.push_back(object);
    // Stable: within a layer group the list's own order holds.
    std::stable_sort(order.begin(), order.end(), [](const TDrawObject* a, const TDrawObject* b) {
        return a->LayerGroup() < b->LayerGroup();
    });
    return TDOList(std::move(order));
}

} // namespace vellum
