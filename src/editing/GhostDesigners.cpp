/*
 * Supplies the designers that place selection handles on label objects and start the ghost for a
 * pressed handle, plus start-up hooks that register them and install undo recording. Each
 * CreateHandles checks for a TLabelObject, the capability its shape needs and a parent site, and
 * places nothing when one is missing. Each StartGhost maps a handle index to a ghost class and
 * adds it to the global ghost list. Straight curves count as texts: the curve designer refuses
 * them and the text designer takes only them, adding a bend handle to the eight rectangle handles.
 */
#include "editing/GhostDesigners.h"

#include "core/CurveUtil.h"
#include "core/DrawObject.h"
#include "core/LOCreator.h"
#include "core/LabelObject.h"
#include "editing/ActionGhostList.h"
#include "editing/CurveGhost.h"
#include "editing/DOAddDelAction.h"
#include "editing/DrawSite.h"
#include "editing/LineGhost.h"
#include "editing/MoveGhost.h"
#include "editing/RectGhost.h"
#include "editing/RotateGhost.h"
#include "editing/RotatePivot.h"
#include "editing/Snap.h"

namespace vellum {

namespace {

// Resize cursors by handle position.
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
// Pixels between a straight text's top edge and its bend handle.
constexpr int32_t kBulgeStalkPixels = 16;
// Indexed by handle number; handle i and handle 7 - i share a cursor.
constexpr TCursor RectCursors[8] = {crSizeNWSE, crSizeWE,   crSizeNESW, crSizeNS,
                                    crSizeNS,   crSizeNESW, crSizeWE,   crSizeNWSE};

// Always true, so a StartGhost can return the result of adding its ghost directly.
template <class G, class... A>
bool Add(A&&... args) {
    GhostList().Add(std::make_unique<G>(std::forward<A>(args)...));
    return true;
}

// A curve whose start, middle and end point lie on one line: a straight text.
bool RunsStraight(const TDrawObject& object) {
    const auto* curve = object.Capability<IDOCurve>();
    if (!curve || !object.Capability<IDOPlacement>()) return false;
    // Straight when the bulge computed from the three points is zero; an object without a
    // placement never counts as straight.
    return BulgeFromPoints(curve->GetStartPoint(), curve->GetMiddlePoint(), curve->GetEndPoint()) == 0;
}

} // namespace

bool TDORectGhostDesigner::CreateHandles(TDrawObject* object) {
    auto* label = dynamic_cast<TLabelObject*>(object);
    const auto* place = object ? object->Capability<IDOPlacement>() : nullptr;
    IDrawSite* site = object ? object->Parent() : nullptr;
    if (!label || !place || !site) return false;
    const TRect frame = Bounds(place->GetLeft(), place->GetTop(), place->GetWidth(), place->GetHeight());
    const auto* rotate = object->Capability<IDORotate>();
    // Objects that cannot rotate use angle 0, which leaves the handles on the plain frame.
    const int angle = rotate ? rotate->GetAngle() : 0;
    for (int i = 0; i < 8; ++i) {
        // When the object can rotate, handles 2 and 5 become rotation pivots instead of resize
        // pivots.
        TPivot* pivot = rotate && (i == 2 || i == 5) ? static_cast<TPivot*>(new TRotatePivot(*label))
                                                     : new TLabelPivot(*label, RectCursors[i], i);
        // Each handle point is turned about the frame's centre, so the handles follow a rotated
        // object.
        site->PlaceHandle(*pivot, TurnPoint(HandlePoint(frame, i), RectCenter(frame), angle));
    }
    return true;
}

bool TDORectGhostDesigner::StartGhost(TDrawObject* object, int handleIndex) {
    if (!object || !object->Capability<IDOPlacement>()) return false;
    if (handleIndex == -2) return Add<TRectCreateGhost>(*object);
    if (handleIndex == -1) return Add<TMoveGhost>(*object);
    if (handleIndex >= 0 && handleIndex <= 7) return Add<TRectGhost>(*object, handleIndex);
    // The rotation index is accepted only from objects that can rotate.
    if (handleIndex == TRotatePivot::HandleIndex && object->Capability<IDORotate>())
        return Add<TRotateGhost>(*object);
    return false;
}

bool TDOLineGhostDesigner::CreateHandles(TDrawObject* object) {
    auto* label = dynamic_cast<TLabelObject*>(object);
    const auto* line = object ? object->Capability<IDOLine>() : nullptr;
    IDrawSite* site = object ? object->Parent() : nullptr;
    if (!label || !line || !site) return false;
    site->PlaceHandle(*new TLabelPivot(*label, crSizeWE, 0), line->GetStartPoint());
    site->PlaceHandle(*new TLabelPivot(*label, crSizeWE, 1), line->GetEndPoint());
    return true;
}

bool TDOLineGhostDesigner::StartGhost(TDrawObject* object, int handleIndex) {
    if (!object || !object->Capability<IDOLine>()) return false;
    if (handleIndex == -2) return Add<TLineCreateGhost>(*object);
    if (handleIndex == -1) return Add<TMoveGhost>(*object);
    if (handleIndex == 0 || handleIndex == 1) return Add<TLineGhost>(*object, handleIndex);
    return false;
}

bool TDOCurveGhostDesigner::CreateHandles(TDrawObject* object) {
    auto* label = dynamic_cast<TLabelObject*>(object);
    const auto* curve = object ? object->Capability<IDOCurve>() : nullptr;
    IDrawSite* site = object ? object->Parent() : nullptr;
    // Straight curves are left to the text designer.
    if (!label || !curve || !site || RunsStraight(*object)) return false;
    site->PlaceHandle(*new TLabelPivot(*label, crSizeWE, TCurveGhost::StartHandle), curve->GetStartPoint());
    site->PlaceHandle(*new TLabelPivot(*label, crSizeWE, TCurveGhost::EndHandle), curve->GetEndPoint());
    site->PlaceHandle(*new TBulgePivot(*label), curve->GetMiddlePoint());
    return true;
}

bool TDOCurveGhostDesigner::StartGhost(TDrawObject* object, int handleIndex) {
    if (!object || !object->Capability<IDOCurve>()) return false;
    if (handleIndex == -2) return Add<TCurveCreateGhost>(*object);
    if (handleIndex == -1) return Add<TMoveGhost>(*object);
    // The range covers both end handles and the bulge handle.
    if (handleIndex >= TCurveGhost::StartHandle && handleIndex <= TCurveGhost::BulgeHandle)
        return Add<TCurveGhost>(*object, handleIndex);
    return false;
}

bool TDOTextGhostDesigner::CreateHandles(TDrawObject* object) {
    if (!object || !RunsStraight(*object) || !TDORectGhostDesigner::CreateHandles(object)) return false;
    auto* label = dynamic_cast<TLabelObject*>(object);
    const auto* place = object->Capability<IDOPlacement>();
    const TRect frame = Bounds(place->GetLeft(), place->GetTop(), place->GetWidth(), place->GetHeight());
    // On a stalk above the top edge (below it when the top is at the card's edge): a press on
    // the text itself must move it, never bend it.
    IDrawSite* site = object->Parent();
    // A fixed pixel count turned into logical units, so the stalk keeps its on-screen length at
    // any zoom.
    const int32_t stalk = site->DeviceToLogical(kBulgeStalkPixels);
    // With a stalk of 40 units, a top at 100 puts the handle at 60, while a top at 20 puts it 40
    // below the bottom edge.
    const bool above = frame.Top - stalk >= 0;
    const TPoint at{(frame.Left + frame.Right) / 2, above ? frame.Top - stalk : frame.Bottom + stalk};
    const auto* rotate = object->Capability<IDORotate>();
    // Turned by the same angle as the rectangle handles, so it stays over the rotated text.
    site->PlaceHandle(*new TBulgePivot(*label),
                      TurnPoint(at, RectCenter(frame), rotate ? rotate->GetAngle() : 0));
    return true;
}

bool TDOTextGhostDesigner::StartGhost(TDrawObject* object, int handleIndex) {
    // Curved texts are refused here so the curve designer's handles apply to them.
    if (!object || !RunsStraight(*object)) return false;
    // The bulge index goes to a curve ghost; every other index follows the rectangle rules.
    if (handleIndex == TCurveGhost::BulgeHandle) return Add<TCurveGhost>(*object, handleIndex);
    return TDORectGhostDesigner::StartGhost(object, handleIndex);
}

void RegisterGhostDesigners(const std::shared_ptr<TDODesigner>& creator) {
    // A null creator is skipped; the four designers of this file are always registered.
    DODesigners().Register(std::make_shared<TDORectGhostDesigner>());
    if (creator) DODesigners().Register(creator);
    DODesigners().Register(std::make_shared<TDOLineGhostDesigner>());
    DODesigners().Register(std::make_shared<TDOCurveGhostDesigner>());
    DODesigners().Register(std::make_shared<TDOTextGhostDesigner>());
}

void InstallUndoRecording() {
    // Replaces the global ghost list with one that records finished drags, before the recorder is
    // installed.
    SetGhostList(std::make_unique<TActionGhostList>());
    // Objects the creator places at once get an add record captioned with the given title; an
    // object whose parent is not a TDrawSite goes unrecorded.
    TLOCreator::SetAddedObjectRecorder([](TDrawObject& object, const QString& title) {
        auto* site = dynamic_cast<TDrawSite*>(object.Parent());
        if (!site) return;
        auto record = std::make_unique<TDOAddAction>(object, *site);
        record->SetCaption(title);
        ActionList().Add(std::move(record));
    });
}

} // namespace vellum
