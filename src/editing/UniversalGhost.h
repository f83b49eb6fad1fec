#pragma once
// A ghost that works on a private clone of a real object and writes the
// result back into it when the drag ends, recording the change.

#include "editing/GhostList.h"
#include "editing/ObjectRef.h"

#include <QString>

#include <memory>

namespace vellum {

class TDrawObject;

class TUniversalGhost : public TGhost {
public:
    TUniversalGhost(TDrawObject& object, int handleIndex, const QString& caption);
    ~TUniversalGhost() override;

    TDrawObject* Object() const { return FObject.Get(); }
    TDrawObject& Clone() const { return *FClone; }
    int HandleIndex() const { return FHandleIndex; }
    const QString& Caption() const { return FCaption; }
    TPoint StartPoint() const { return FStart; }

    void Start(TPoint point) override { FStart = point; }
    // The clone's outline.
    void Draw(TCanvas& canvas) override;

protected:
    // The real object takes the clone's state as one change; with a caption
    // the change is recorded under it.
    void FinishCommon();
    // The clone back at the real object's state.
    void ResetClone();

private:
    TObjectRef<TDrawObject> FObject;
    std::unique_ptr<TDrawObject> FClone;
    int FHandleIndex;
    QString FCaption;
    TPoint FStart;
};

} // namespace vellum
