/*
 * Tracks an ordered list of drawing objects by their broadcasters. Assign detaches the one
 * listener from everything and attaches it to each non-null object. A destruction notice nulls
 * each matching entry and keeps the list's positions.
 */
#include "editing/ObjectRef.h"

#include "core/DrawObject.h"

namespace vellum {

void TObjectRefList::Assign(const std::vector<TDrawObject*>& objects) {
    FListener.DetachAll();
    FItems = objects;
    for (TDrawObject* object : FItems)
        if (object) FListener.Attach(&object->Broadcaster());
}

void TObjectRefList::Forget(TPersistent* sender, const TGUID& id) {
    if (id != NID_ObjectDestroyed) return;
    for (TDrawObject*& object : FItems)
        if (object && static_cast<TPersistent*>(object) == sender) object = nullptr;
}

} // namespace vellum
