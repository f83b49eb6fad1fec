#pragma once
// Records of an object added to or deleted from a draw site. A deleted
// object lives on, off the site, in its record until the record goes.

#include "editing/ActionList.h"
#include "editing/ObjectRef.h"

#include <memory>
#include <vector>

namespace vellum {

class TDrawObject;
class TDrawSite;

// The stacking order of the site's objects, topmost first.
std::vector<TDrawObject*> OrderSnapshot(const TDrawSite& site);
// Rebuilds a snapshot's order inside each layer group; entries no longer
// on the site are passed over.
void RestoreOrder(TDrawSite& site, const std::vector<TDrawObject*>& topFirst);
// Takes an object off its site without freeing it; it is announced as changed first.
void DetachFromSite(TDrawObject& object);

class TDOAddDelAction : public TActionBase {
public:
    // The order snapshot is taken now.
    TDOAddDelAction(TDrawObject& object, TDrawSite& site, bool detached);
    // Frees the object when it is off the site because of this record.
    ~TDOAddDelAction() override;

    TDrawObject* Object() const { return FObject.Get(); }
    bool Detached() const { return FDetached; }

protected:
    void Detach();
    void Attach();

private:
    TObjectRef<TDrawObject> FObject;
    TObjectRef<TDrawSite> FSite;
    TObjectRefList FOrder;
    bool FDetached;
    // The object while it is off the site; freed first, while the references listen.
    std::unique_ptr<TDrawObject> FOwned;
};

class TDOAddAction : public TDOAddDelAction {
public:
    TDOAddAction(TDrawObject& object, TDrawSite& site) : TDOAddDelAction(object, site, false) {}
    void Redo() override { Attach(); }
    void Undo() override { Detach(); }
};

class TDODelAction : public TDOAddDelAction {
public:
    TDODelAction(TDrawObject& object, TDrawSite& site) : TDOAddDelAction(object, site, true) {}
    void Redo() override { Detach(); }
    void Undo() override { Attach(); }
};

} // namespace vellum
