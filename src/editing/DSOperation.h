#pragma once
// A command for forms without a menu item: the same collect, record and
// apply cycle as the draw-site commands, driven by events.

#include "base/Component.h"
#include "core/DOList.h"
#include "editing/DrawSiteAction.h"

#include <functional>

namespace vellum {

class TDSOperation : public TComponent {
public:
    explicit TDSOperation(TComponent* owner = nullptr) : TComponent(owner) {}

    bool MultiSelect = true;
    bool SelectedOnly = true;
    bool FromFront = false;
    QString TargetClassName;
    bool TargetClassOnly = false;
    // atLayer is not offered here.
    TDSAUndoType ActionType = TDSAUndoType::atNone;
    QString ActionString;

    std::function<void(TDSOperation*)> OnExecute;
    std::function<void(TDSOperation*, TDOList&)> OnMakeList;
    std::function<void(TDSOperation*, TDrawObject&)> OnEachObject;

    // Nothing without OnExecute or OnEachObject, or when the target objects
    // do not fit; else OnExecute once, then each object recorded and handed
    // to OnEachObject, all in one history group for ActionString.
    void Execute(TDrawSite& site);
    const TDOList& List() const { return FList; }

private:
    TDOList FList;
};

} // namespace vellum
