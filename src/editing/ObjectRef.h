#pragma once
// References that records keep to objects and sites they do not own: each
// clears itself when its target announces its destruction.

#include "base/Broadcaster.h"

#include <vector>

namespace vellum {

class TDrawObject;

// T has Broadcaster() announcing its own destruction with itself as sender.
template <class T>
class TObjectRef {
public:
    TObjectRef() = default;
    explicit TObjectRef(T* target) { Reset(target); }
    TObjectRef(const TObjectRef&) = delete;
    TObjectRef& operator=(const TObjectRef&) = delete;

    void Reset(T* target) {
        FListener.DetachAll();
        FTarget = target;
        if (target) FListener.Attach(&target->Broadcaster());
    }
    T* Get() const { return FTarget; }
    T* operator->() const { return FTarget; }
    explicit operator bool() const { return FTarget != nullptr; }

private:
    T* FTarget = nullptr;
    TListener FListener{[this](TPersistent* sender, const TGUID& id) {
        if (id == NID_ObjectDestroyed && FTarget && sender == static_cast<TPersistent*>(FTarget))
            FTarget = nullptr;
    }};
};

// An ordered list of drawing objects whose entries become null as their
// objects are freed.
class TObjectRefList {
public:
    TObjectRefList() = default;
    TObjectRefList(const TObjectRefList&) = delete;
    TObjectRefList& operator=(const TObjectRefList&) = delete;

    void Assign(const std::vector<TDrawObject*>& objects);
    const std::vector<TDrawObject*>& Items() const { return FItems; }

private:
    std::vector<TDrawObject*> FItems;
    TListener FListener{[this](TPersistent* sender, const TGUID& id) { Forget(sender, id); }};
    void Forget(TPersistent* sender, const TGUID& id);
};

} // namespace vellum
