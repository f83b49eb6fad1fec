/*
 * Runs one event-driven command on a draw site. It collects the target objects, lets OnMakeList
 * adjust them and checks they fit. Then, inside an optional history group, it calls OnExecute and
 * records each object before passing it to OnEachObject.
 */
#include "editing/DSOperation.h"

#include "editing/ActionList.h"
#include "editing/DrawSite.h"

#include <QScopeGuard>

#include <optional>

namespace vellum {

void TDSOperation::Execute(TDrawSite& site) {
    if (!OnExecute && !OnEachObject) return;
    CollectTargets(site, SelectedOnly, TargetClassName, TargetClassOnly, FList);
    if (OnMakeList) OnMakeList(this, FList);
    if (FList.Empty() || (SelectedOnly && !MultiSelect && FList.Count() != 1)) return;
    // From here on, every exit clears the list.
    const auto release = qScopeGuard([this] { FList.Clear(); });
    std::optional<TActionGroupScope> group;
    if (!ActionString.isEmpty()) group.emplace(ActionString);
    if (OnExecute) OnExecute(this);
    // A requested atLayer is recorded as atNone.
    const TDSAUndoType type = ActionType == TDSAUndoType::atLayer ? TDSAUndoType::atNone : ActionType;
    RecordEach(site, FList, FromFront, type, [this](TDrawObject& object) {
        if (OnEachObject) OnEachObject(this, object);
    });
}

} // namespace vellum
