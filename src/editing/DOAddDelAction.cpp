/*
 * Moves an object between its draw site and a record. Detach takes it off the site and into
 * FOwned. Attach gives it back and restores the stacking order snapshot taken when the record was
 * made. TDOAddAction and TDODelAction only choose which of the two undoes and which redoes.
 */
#include "editing/DOAddDelAction.h"

#include "core/DrawObject.h"
#include "editing/DrawSite.h"

#include <algorithm>

namespace vellum {

std::vector<TDrawObject*> OrderSnapshot(const TDrawSite& site) {
    TDOList objects;
    site.AllObjects(objects);
    return {objects.begin(), objects.end()};
}

void RestoreOrder(TDrawSite& site, const std::vector<TDrawObject*>& topFirst) {
    // Each object in turn goes to the back, so the last one ends bottommost and the first one
    // topmost.
    for (TDrawObject* object : topFirst)
        if (object && object->Parent() == &site) object->SendToBack();
}

void DetachFromSite(TDrawObject& object) {
    object.Changed();
    if (auto* site = dynamic_cast<TDrawSite*>(object.Parent())) site->RemoveObject(object);
}

TDOAddDelAction::TDOAddDelAction(TDrawObject& object, TDrawSite& site, bool detached)
    : FObject(&object), FSite(&site), FDetached(detached) {
    SetFlags(afUndo | afRedo);
    FOrder.Assign(OrderSnapshot(site));
}

TDOAddDelAction::~TDOAddDelAction() {
    TDrawObject* object = FObject.Get();
    // Still on a site: the deletion never took place.
    if (!FDetached || !object || FOwned || object->Parent()) return;
    if (TComponent* owner = object->Owner())
        owner->FreeComponent(*object);
    else
        delete object;
}

void TDOAddDelAction::Detach() {
    TDrawObject* object = FObject.Get();
    if (!object || FDetached) return;
    DetachFromSite(*object);
    // With an owner, the record takes the object through Disown; otherwise the record owns it
    // outright.
    if (TComponent* owner = object->Owner())
        FOwned = owner->Disown(*object);
    else
        FOwned.reset(object);
    FDetached = true;
}

void TDOAddDelAction::Attach() {
    TDrawObject* object = FObject.Get();
    TDrawSite* site = FSite.Get();
    if (!object || !site || !FDetached) return;
    // An object still owned elsewhere is only placed back; otherwise ownership passes to the site.
    if (FOwned || !object->Owner()) {
        std::unique_ptr<TDrawObject> owned =
            FOwned ? std::move(FOwned) : std::unique_ptr<TDrawObject>(object);
        // Another object may have taken its name meanwhile.
        if (site->FindComponent(owned->Name())) owned->SetName(QString());
        site->Adopt(std::move(owned));
    }
    site->PlaceObject(*object);
    object->SetSelected(true);
    FDetached = false;
    RestoreOrder(*site, FOrder.Items());
}

} // namespace vellum
