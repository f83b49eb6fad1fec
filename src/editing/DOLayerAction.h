#pragma once
// The record of a change of stacking order on a draw site.

#include "editing/ActionList.h"
#include "editing/ObjectRef.h"

#include <memory>

namespace vellum {

class TDrawSite;

class TDOLayerAction : public TActionBase {
public:
    // Takes the order before now.
    explicit TDOLayerAction(TDrawSite& site);

    // Takes the order and the selection after and adds the record to history.
    static void Commit(std::unique_ptr<TDOLayerAction> record, TActionList& history = ActionList());

    void Redo() override;
    void Undo() override;

private:
    void Restore(const TObjectRefList& order);

    TObjectRef<TDrawSite> FSite;
    TObjectRefList FBefore;
    TObjectRefList FAfter;
    TObjectRefList FSelection;
};

} // namespace vellum
