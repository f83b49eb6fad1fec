/*
 * Guards an object being drawn by a creation drag: Begin stores the site and deselects everything,
 * Complete shows, selects and records the object as added, and the destructor resets the cursor
 * and frees any object never completed.
 */
#include "editing/GhostCreation.h"

#include "core/DrawObject.h"
#include "editing/DOAddDelAction.h"
#include "editing/DrawSite.h"

namespace vellum {

TGhostCreation::~TGhostCreation() {
    if (FSite) FSite->SetCursor(crDefault);
    TDrawObject* object = FObject.Get();
    if (FCreated || !object) return;
    // Detached from its site before it is freed, through its owner when it has one.
    if (auto* site = dynamic_cast<TDrawSite*>(object->Parent())) site->RemoveObject(*object);
    if (TComponent* owner = object->Owner())
        owner->FreeComponent(*object);
    else
        delete object;
}

void TGhostCreation::Begin(TDrawSite* site) {
    FSite = site;
    if (site) site->SelectAll(false);
}

void TGhostCreation::Complete(TDrawSite* site) {
    TDrawObject* object = FObject.Get();
    if (!object) return;
    FCreated = true;
    object->SetVisible(true);
    object->SetSelected(true);
    if (auto* on = dynamic_cast<TDrawSite*>(object->Parent())) site = on;
    if (!site) return;
    auto record = std::make_unique<TDOAddAction>(*object, *site);
    record->SetCaption(QStringLiteral("追加"));
    ActionList().Add(std::move(record));
}

} // namespace vellum
