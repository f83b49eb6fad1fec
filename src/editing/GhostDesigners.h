#pragma once
// The designers that put selection handles round objects and start their
// ghosts: rectangle-like objects, lines and curves.

#include "core/DODesigner.h"

namespace vellum {

// Objects with IDOPlacement: eight handles on the (turned) frame, the
// corners 2 and 5 turning the object when it can rotate.
class TDORectGhostDesigner : public TDODesigner {
public:
    bool CreateHandles(TDrawObject* object) override;
    // -2 draws a new object, -1 moves, 0..7 resize, 8 rotates.
    bool StartGhost(TDrawObject* object, int handleIndex) override;
};

// Objects with IDOLine: a handle on each end.
class TDOLineGhostDesigner : public TDODesigner {
public:
    bool CreateHandles(TDrawObject* object) override;
    // -2 draws a new line, -1 moves, 0 and 1 drag an end.
    bool StartGhost(TDrawObject* object, int handleIndex) override;
};

// Objects with IDOCurve: handles on both ends and a bulge handle on the middle.
class TDOCurveGhostDesigner : public TDODesigner {
public:
    bool CreateHandles(TDrawObject* object) override;
    // -2 draws a new curve, -1 moves, 10 and 11 drag an end, 12 bends.
    bool StartGhost(TDrawObject* object, int handleIndex) override;
};

// A text that runs straight and can be bent: the eight rectangle handles and
// a bulge handle at its frame's centre, from which the user bends it.
class TDOTextGhostDesigner : public TDORectGhostDesigner {
public:
    bool CreateHandles(TDrawObject* object) override;
    // 12 bends; the rest as for rectangles.
    bool StartGhost(TDrawObject* object, int handleIndex) override;
};

// Registers the ghost designers in the order the object creator expects
// around it; the creator goes between the rectangle and line designers.
void RegisterGhostDesigners(const std::shared_ptr<TDODesigner>& creator);
// The ghost list that records each finished drag as one step, and the
// recorder of objects the factory places at once.
void InstallUndoRecording();

} // namespace vellum
