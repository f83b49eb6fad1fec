/*
 * Lets a drag work on a copy of a drawing object while the real object stays untouched until the
 * end. The constructor clones the object and Draw paints the clone's outline. A subclass can
 * restore the clone with ResetClone, then commit it with FinishCommon, which copies the clone's
 * state onto the real object and records the change when a caption is given.
 */
#include "editing/UniversalGhost.h"

#include "core/DrawObject.h"
#include "editing/DOChangeAction.h"

#include <QScopeGuard>

namespace vellum {

TUniversalGhost::TUniversalGhost(TDrawObject& object, int handleIndex, const QString& caption)
    : FObject(&object), FClone(CloneObject(object)), FHandleIndex(handleIndex), FCaption(caption) {}

TUniversalGhost::~TUniversalGhost() = default;

void TUniversalGhost::Draw(TCanvas& canvas) {
    if (auto* draw = FClone->Capability<IDODraw>()) draw->DrawOutline(canvas);
}

void TUniversalGhost::ResetClone() {
    // Does nothing once the referenced object has gone.
    if (TDrawObject* object = FObject.Get()) FClone->Assign(object);
}

void TUniversalGhost::FinishCommon() {
    TDrawObject* object = FObject.Get();
    if (!object) return;
    std::unique_ptr<TDOChangeAction> record;
    // Without a caption the change is applied but not recorded. The record is made before Assign
    // so it is built from the object's prior state.
    if (!FCaption.isEmpty()) {
        record = std::make_unique<TDOChangeAction>(*object);
        record->SetCaption(FCaption);
    }
    {
        object->SetGhostMark(true);
        // The scope guard clears the mark even when Assign throws.
        const auto unmark = qScopeGuard([object] { object->SetGhostMark(false); });
        object->Assign(FClone.get());
    }
    if (record) TDOChangeAction::Commit(std::move(record));
}

} // namespace vellum
