#pragma once
// The record of one object's change: copies of its state before and after.

#include "editing/ActionList.h"
#include "editing/ObjectRef.h"

#include <memory>

namespace vellum {

class TDrawObject;

class TDOChangeAction : public TActionBase {
public:
    // Takes the before-copy now; the object's next change marks the record changed.
    explicit TDOChangeAction(TDrawObject& object);
    ~TDOChangeAction() override;

    TDrawObject* Object() const { return FObject.Get(); }
    const TDrawObject* Before() const { return FBefore.get(); }
    const TDrawObject* After() const { return FAfter.get(); }
    bool Changed() const { return FChanged; }
    // Records the step even when no change was announced.
    bool Force() const { return FForce; }
    void SetForce(bool force) { FForce = force; }

    // Keeps the object's present state as the after-copy and adds the record
    // to history, when the object is still on a site and changed (or Force);
    // otherwise the record is freed.
    static void Commit(std::unique_ptr<TDOChangeAction> record, TActionList& history = ActionList());

    void Redo() override;
    void Undo() override;

private:
    void Restore(const TDrawObject* state);

    TObjectRef<TDrawObject> FObject;
    std::unique_ptr<TDrawObject> FBefore;
    std::unique_ptr<TDrawObject> FAfter;
    bool FChanged = false;
    bool FForce = false;
    TListener FChanges;
};

} // namespace vellum
