/*
 * Records a change of stacking order on a draw site as an undoable action. The constructor
 * snapshots the order before the change, so it must run first. Commit, called after the change,
 * snapshots the order and the selection and adds the record to history. Undo and Redo restore one
 * of the two orders and reselect the recorded objects still on the site.
 */
#include "editing/DOLayerAction.h"

#include "core/DrawObject.h"
#include "editing/DOAddDelAction.h"
#include "editing/DrawSite.h"

namespace vellum {

TDOLayerAction::TDOLayerAction(TDrawSite& site) : FSite(&site) {
    SetFlags(afUndo | afRedo);
    FBefore.Assign(OrderSnapshot(site));
}

void TDOLayerAction::Commit(std::unique_ptr<TDOLayerAction> record, TActionList& history) {
    if (!record) return;
    // A record whose site is gone is still added, but without an after order or a selection.
    if (TDrawSite* site = record->FSite.Get()) {
        record->FAfter.Assign(OrderSnapshot(*site));
        TDOList selected;
        site->SelectedObjects(selected);
        record->FSelection.Assign({selected.begin(), selected.end()});
    }
    history.Add(std::move(record));
}

void TDOLayerAction::Restore(const TObjectRefList& order) {
    TDrawSite* site = FSite.Get();
    if (!site) return;
    RestoreOrder(*site, order.Items());
    for (TDrawObject* object : FSelection.Items())
        if (object && object->Parent() == site) object->SetSelected(true);
}

void TDOLayerAction::Redo() { Restore(FAfter); }

void TDOLayerAction::Undo() { Restore(FBefore); }

} // namespace vellum
