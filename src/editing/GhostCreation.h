#pragma once
// What the ghosts that draw a new object share: the object waits hidden on
// its site and is freed unless the drag completes it.

#include "editing/ObjectRef.h"

namespace vellum {

class TDrawObject;
class TDrawSite;

class TGhostCreation {
public:
    explicit TGhostCreation(TDrawObject& object) : FObject(&object) {}
    // Frees an object that was never completed.
    ~TGhostCreation();
    TGhostCreation(const TGhostCreation&) = delete;
    TGhostCreation& operator=(const TGhostCreation&) = delete;

    bool Created() const { return FCreated; }
    // The drag begins: nothing else stays selected.
    void Begin(TDrawSite* site);
    // Shown, selected and recorded as added ("追加").
    void Complete(TDrawSite* site);

private:
    TObjectRef<TDrawObject> FObject;
    TDrawSite* FSite = nullptr;
    bool FCreated = false;
};

} // namespace vellum
