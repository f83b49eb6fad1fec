/*
 * Keeps before and after copies of one object. The constructor copies both and listens for the
 * object's change notice. Commit overwrites the after-copy and hands the record to history, and
 * Undo or Redo assign one of the copies back.
 */
#include "editing/DOChangeAction.h"

#include "core/DrawObject.h"

namespace vellum {

TDOChangeAction::TDOChangeAction(TDrawObject& object)
    : FObject(&object), FBefore(CloneObject(object)), FAfter(CloneObject(object)),
      FChanges([this](TPersistent* sender, const TGUID& id) {
          // Only change notices sent by this object count.
          if (id == NID_ObjectChanged && sender == static_cast<TPersistent*>(FObject.Get())) FChanged = true;
      }) {
    SetFlags(afUndo | afRedo);
    FChanges.Attach(&object.Broadcaster());
}

TDOChangeAction::~TDOChangeAction() = default;

void TDOChangeAction::Commit(std::unique_ptr<TDOChangeAction> record, TActionList& history) {
    if (!record) return;
    TDrawObject* object = record->Object();
    if (!object || !object->Parent() || !(record->FForce || record->FChanged)) return;
    // Listening stops here, so later changes cannot mark a committed record.
    record->FChanges.DetachAll();
    record->FAfter->Assign(object);
    history.Add(std::move(record));
}

void TDOChangeAction::Restore(const TDrawObject* state) {
    TDrawObject* object = FObject.Get();
    if (!object || !state) return;
    object->Assign(state);
    object->SetSelected(true);
}

void TDOChangeAction::Redo() { Restore(FAfter.get()); }

void TDOChangeAction::Undo() { Restore(FBefore.get()); }

} // namespace vellum
