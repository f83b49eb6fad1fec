/*
 * Implements a windowless drawing surface that keeps its drawing objects and their handles in one
 * child list, where the last entry is topmost. It maps the card's logical size to device pixels
 * through its scaler and keeps selection and handles in step through object notifications. It
 * paints onto whichever canvas is set and turns mouse and key input into selection changes and
 * ghost drags on the shared ghost list. A host, when set, receives resize, repaint, focus and
 * scroll requests; without one these are dropped. Handles are rebuilt lazily: changes set
 * FHandlesDirty, and RefreshHandles rebuilds them once no mouse capture is active.
 */
#include "editing/DrawSite.h"

#include "core/DrawObject.h"
#include "core/PaintOrder.h"
#include "core/Pivot.h"
#include "editing/GhostList.h"

#include <QScopeGuard>

#include <algorithm>

namespace vellum {

namespace {

// The site whose clear-ghost event the ghost list fires.
TDrawSite* GClearGhostSite = nullptr;

// A handle belongs to its object, or to nobody; the site says when it goes.
void FreeHandle(TPivot& pivot) {
    if (TComponent* owner = pivot.Owner())
        owner->FreeComponent(pivot);
    else
        delete &pivot;
}

} // namespace

// Built once on first call; each entry binds a streamed property name to a getter and setter.
const TClassInfo& TDrawSite::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TDrawSite, TComponent>("TDrawSite", [](auto& b) {
        b.Integer(QStringLiteral("LogWidth"), &TDrawSite::LogWidth, &TDrawSite::SetLogWidth);
        b.Integer(QStringLiteral("LogHeight"), &TDrawSite::LogHeight, &TDrawSite::SetLogHeight);
        b.Owned(QStringLiteral("Scaler"), TPropKind::Object,
                [](const TDrawSite& s) -> TPersistent* { return &s.Scaler(); });
        b.Integer(QStringLiteral("MoveCursor"), &TDrawSite::MoveCursor, &TDrawSite::SetMoveCursor)
            .Default(int64_t(0))
            .Idents(CursorIdents());
        b.Boolean(QStringLiteral("Border"), &TDrawSite::Border, &TDrawSite::SetBorder).Default(true);
        // The getter casts to int32_t, so a system colour with the high bit set reads back
        // negative: clWindow, 0x80000005, streams as -2147483643. The setter converts the stored
        // int64 back to TColor.
        b.Integer(
             QStringLiteral("Color"), [](const TDrawSite& s) { return int32_t(s.Color()); },
             [](TDrawSite& s, const TPropValue& v) { s.SetColor(TColor(std::get<int64_t>(v))); })
            .Default(int64_t(int32_t(clWindow)))
            .Idents(ColorIdents());
        b.Boolean(QStringLiteral("DoubleBuffered"), &TDrawSite::DoubleBuffered, &TDrawSite::SetDoubleBuffered)
            .Default(false);
        b.Boolean(QStringLiteral("Enabled"), &TDrawSite::Enabled, &TDrawSite::SetEnabled).Default(true);
        // Stored only while a menu is set.
        b.Property(QStringLiteral("PopupMenu"), TPropKind::ComponentRef, &TDrawSite::PopupMenu,
                   &TDrawSite::SetPopupMenu)
            .StoredIf([](const TDrawSite& s) { return s.PopupMenu() != nullptr; });
        b.Boolean(QStringLiteral("TabStop"), &TDrawSite::TabStop, &TDrawSite::SetTabStop).Default(false);
    });
    return info;
}

// The listener forwards every notification of an attached object to ObjectNotify; the device DPI
// starts at the screen's.
TDrawSite::TDrawSite(TComponent* owner)
    : TComponent(owner), FBroadcaster(std::make_unique<TBroadcaster>(this)),
      FListener(std::make_unique<TListener>(
          [this](TPersistent* sender, const TGUID& id) { ObjectNotify(sender, id); })),
      FScaler(std::make_unique<TScaler>()), FDeviceDPI(ScreenDPI()) {
    FScaler->SetUnitDPI(UnitDPI);
    // Any change the scaler reports resizes and repaints the site through Rescale.
    FScaler->OnChange = [this](TScaler*) { Rescale(); };
}

TDrawSite::~TDrawSite() {
    // Cleared first, so the steps below send no invalidations or resizes to the host.
    FHost = nullptr;
    // The ghost list's clear callback captures this site, so it is unhooked when this site
    // installed it.
    if (GClearGhostSite == this) {
        GhostList().OnClear = nullptr;
        GClearGhostSite = nullptr;
    }
    if (GhostList().Site() == this) GhostList().Cancel();
    // Once the listener is gone, object notifications no longer reach ObjectNotify during
    // teardown.
    FListener.reset();
    // Owned children are freed after this; they must not call back.
    const std::vector<TChild> children = std::move(FChildren);
    // The list is emptied before the children are detached, so a child calling RemoveChild now
    // finds nothing to remove.
    FChildren.clear();
    for (const TChild& c : children) c.Control->SetParent(nullptr);
    // Also withdraws the free notification registered on the menu.
    SetPopupMenu(nullptr);
}

void TDrawSite::SetLogWidth(int32_t v) {
    // An unchanged value skips Rescale; a new one recomputes the device size from the logical
    // size.
    if (v == FLogWidth) return;
    FLogWidth = v;
    Rescale();
}

void TDrawSite::SetLogHeight(int32_t v) {
    if (v == FLogHeight) return;
    FLogHeight = v;
    Rescale();
}

void TDrawSite::SetScaler(const TScaler* scaler) {
    // Copies the settings into the site's own scaler; a null scaler or the site's own scaler is
    // ignored.
    if (scaler && scaler != FScaler.get()) FScaler->Assign(scaler);
}

void TDrawSite::SetBorder(bool v) {
    if (v == FBorder) return;
    FBorder = v;
    Invalidate();
}

void TDrawSite::SetColor(TColor v) {
    if (v == FColor) return;
    FColor = v;
    Invalidate();
}

void TDrawSite::SetPopupMenu(TComponent* menu) {
    // Registering a free notification lets Notification clear the pointer when the menu is
    // destroyed.
    if (menu == FPopupMenu) return;
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = menu;
    if (menu) menu->FreeNotification(this);
}

void TDrawSite::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FPopupMenu) FPopupMenu = nullptr;
}

void TDrawSite::SetClientSize(int width, int height) {
    // Negative sizes become 0; the host, if any, is told the new size.
    FWidth = std::max(0, width);
    FHeight = std::max(0, height);
    if (FHost) FHost->SiteResized(FWidth, FHeight);
}

void TDrawSite::SetDeviceDPI(int dpi) {
    // Zero or negative values become 1; an unchanged DPI skips Rescale.
    dpi = std::max(1, dpi);
    if (dpi == FDeviceDPI) return;
    FDeviceDPI = dpi;
    Rescale();
}

TRect TDrawSite::LogicalClientRect() const {
    return {0, 0, DeviceToLogical(FWidth), DeviceToLogical(FHeight)};
}

void TDrawSite::Rescale() {
    // The device size follows from the logical card size at the current scale and DPI.
    const TRect size = LogicalToDevice(TRect{0, 0, FLogWidth, FLogHeight});
    SetClientSize(size.Width(), size.Height());
    // Read before HideHandles, which sets FHandlesShown to false.
    const bool shown = FHandlesShown;
    HideHandles();
    // Each object recomputes its control bounds for the new scale. Because HideHandles marked the
    // handles dirty, ShowHandles rebuilds them at their new positions.
    for (const TChild& c : FChildren)
        if (c.Object) c.Object->UpdateControlBounds();
    Invalidate();
    if (shown) ShowHandles();
    // Runs last, so the handler sees the new size.
    if (OnScalerChanged) OnScalerChanged(this);
}

// --- children

int TDrawSite::IndexOfChild(const TGraphicControl* control) const {
    // Linear search; returns -1 when the control is not a child.
    for (size_t i = 0; i < FChildren.size(); ++i)
        if (FChildren[i].Control == control) return int(i);
    return -1;
}

void TDrawSite::InsertChild(TGraphicControl& control, TDrawObject* object, TPivot* pivot) {
    // A control already here is left as it is; one on another site is first removed from there.
    if (IndexOfChild(&control) >= 0) return;
    if (IDrawSite* other = control.Parent()) other->RemoveChild(&control);
    // Appended, so the new child starts as the topmost entry.
    FChildren.push_back({&control, object, pivot});
    control.SetParent(this);
    // Only drawing objects are listened to and invalidate the handles; handles and plain controls
    // are not.
    if (object) {
        FListener->Attach(&object->Broadcaster());
        FHandlesDirty = true;
    }
    InvalidateControl(&control);
}

void TDrawSite::PlaceObject(TDrawObject& object) {
    // A new object is inserted; one already here only refreshes its bounds. BringToFront then
    // decides its place in the stack.
    if (IndexOfChild(&object) < 0) {
        InsertChild(object, &object, nullptr);
    } else {
        object.UpdateControlBounds();
    }
    object.BringToFront();
    SetModified(true);
}

void TDrawSite::RemoveObject(TDrawObject& object) {
    const int index = IndexOfChild(&object);
    // An object that is not a child is ignored.
    if (index < 0) return;
    // Its handles go with it.
    for (int i = ChildCount() - 1; i >= 0; --i)
        if (TPivot* pivot = FChildren[size_t(i)].Pivot; pivot && pivot->Object() == &object)
            FreeHandle(*pivot);
    // A selected object leaving changes the selection, so listeners hear of it while it is still
    // attached.
    if (object.Selected()) FBroadcaster->Notify(&object, NID_SelectionChanged);
    FListener->Detach(&object.Broadcaster());
    RemoveChild(&object);
    // Only the parent link is cut; ownership of the object is unchanged.
    object.SetParent(nullptr);
}

void TDrawSite::SetChildIndex(TGraphicControl* child, int index) {
    const int current = IndexOfChild(child);
    if (current < 0) return;
    // Copied out before erasing; the index is then clamped against the shorter list. With 3
    // children, index 5 clamps to 2 (top) and -1 to 0 (bottom).
    const TChild entry = FChildren[size_t(current)];
    FChildren.erase(FChildren.begin() + current);
    index = std::clamp(index, 0, ChildCount());
    FChildren.insert(FChildren.begin() + index, entry);
    InvalidateControl(child);
}

void TDrawSite::RemoveChild(TGraphicControl* child) {
    // May be called from the child's destructor: only its control part is left.
    const int index = IndexOfChild(child);
    if (index < 0) return;
    const TChild entry = FChildren[size_t(index)];
    FChildren.erase(FChildren.begin() + index);
    // Removing a drawing object makes the handles stale.
    if (entry.Object) FHandlesDirty = true;
    // Clears the press state, so the coming mouse-up does not touch the removed child.
    if (FPressed == child) FPressed = nullptr;
    if (entry.Object && FClicked == entry.Object) FClicked = nullptr;
    // Repaints the area the child left.
    if (FHost) FHost->SiteInvalidate(child->BoundsRect());
}

int TDrawSite::ObjectCount() const {
    // Counts only drawing objects, not handles or plain controls.
    return int(std::count_if(FChildren.begin(), FChildren.end(), [](const TChild& c) { return c.Object; }));
}

TDrawObject* TDrawSite::ObjectAt(TPoint logicalPoint) const {
    // Walks from the top down, so the topmost object that hits the logical point wins; handles are
    // not tested.
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it)
        if (it->Object && it->Object->HitTest(logicalPoint)) return it->Object;
    return nullptr;
}

TGraphicControl* TDrawSite::ControlAt(TPoint point) const {
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it) {
        TGraphicControl* c = it->Control;
        // Invisible, disabled and out-of-bounds children are skipped. The rest are tested in their
        // own coordinates: point (50, 40) on a control at Left 30, Top 20 is tested as (20, 20).
        if (!c->Visible() || !c->Enabled() || !PtInRect(c->BoundsRect(), point)) continue;
        if (c->HitTestMessage({point.X - c->Left(), point.Y - c->Top()})) return c;
    }
    return nullptr;
}

void TDrawSite::SelectedObjects(TDOList& list) const {
    // Appends to list without clearing it first.
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it)
        if (it->Object && it->Object->Selected()) list.Add(it->Object);
}

void TDrawSite::AllObjects(TDOList& list) const {
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it)
        if (it->Object) list.Add(it->Object);
}

TDOList TDrawSite::PaintedObjects() const {
    TDOList children;
    // Collected bottom first; PaintOrder decides the final drawing order.
    for (const TChild& c : FChildren)
        if (c.Object) children.Add(c.Object);
    return PaintOrder(children);
}

void TDrawSite::SelectAll(bool select) {
    TDOList objects;
    // Works on a snapshot, so changes to the child list while selecting do not disturb the loop.
    AllObjects(objects);
    for (TDrawObject* object : objects) object->SetSelected(select);
}

void GiveObjectsToSite(TDrawSite& site, TOwnedDOList& list) {
    // TakeAll empties the list up front. Adopt makes the site the owner and returns the object,
    // which PlaceObject then puts on top.
    for (std::unique_ptr<TDrawObject>& object : list.TakeAll()) {
        // Names only have to be unique among one owner's components; a
        // damaged card may repeat one, which must not stop the drawing.
        if (site.FindComponent(object->Name())) object->SetName(QString());
        site.PlaceObject(site.Adopt(std::move(object)));
    }
}

// --- notifications and state

void TDrawSite::ObjectNotify(TPersistent* sender, const TGUID& id) {
    // Selection and movability changes only mark the handles stale; they are rebuilt on the next
    // RefreshHandles.
    if (id == NID_SelectionChanged || id == NID_MovableChanged) {
        FHandlesDirty = true;
    } else if (id == NID_ObjectDestroyed) {
        // Still a whole drawing object while its notifier announces the end.
        if (auto* object = dynamic_cast<TDrawObject*>(sender)) {
            FHandlesDirty = true;
            if (FClicked == object) FClicked = nullptr;
            if (object->Selected()) FBroadcaster->Notify(object, NID_SelectionChanged);
        }
    }
    // Every notification is passed on to the site's own listeners, after the site's own handling.
    FBroadcaster->Notify(sender, id);
}

void TDrawSite::SetModified(bool modified) {
    // OnModifyChanged fires only when the flag actually changes.
    if (modified == FModified) return;
    FModified = modified;
    if (OnModifyChanged) OnModifyChanged(this);
}

void TDrawSite::SetHost(IDrawSiteHost* host) {
    // A new host is told the current size at once; null detaches the site from any window.
    FHost = host;
    if (FHost) FHost->SiteResized(FWidth, FHeight);
}

void TDrawSite::Invalidate() {
    if (FHost) FHost->SiteInvalidate(ClientRect());
}

// Ghosts can lie anywhere on the site, so the whole client area is repainted.
void TDrawSite::InvalidateGhosts() { Invalidate(); }

void TDrawSite::InvalidateControl(TGraphicControl* control) {
    if (FHost && control) FHost->SiteInvalidate(control->BoundsRect());
}

void TDrawSite::Refresh() {
    // Marks everything invalid, then has the host paint it immediately.
    Invalidate();
    if (FHost) FHost->SiteUpdate();
}

// Without a host, the whole site counts as visible.
TRect TDrawSite::VisibleRect() const { return FHost ? FHost->SiteVisibleRect() : ClientRect(); }

// --- handles

void TDrawSite::PlaceHandle(TPivot& pivot, TPoint logicalPoint) {
    // Centred on the device point, then kept inside the site. A 7-pixel handle at (200, 1) on a
    // 200x100 site gets x = clamp(197, 0, 193) = 193 and y = clamp(-2, 0, 93) = 0. On a site
    // smaller than the handle, the position is left unclamped.
    const TPoint p = LogicalToDevice(logicalPoint);
    const int32_t s = pivot.Size();
    // A handle on the card's edge stays whole on the site, a few pixels inward, where it
    // can be seen and taken.
    const auto inside = [s](int32_t at, int32_t extent) {
        return extent >= s ? std::clamp(at, 0, extent - s) : at;
    };
    pivot.SetBounds(inside(p.X - s / 2, FWidth), inside(p.Y - s / 2, FHeight), s, s);
    // A new handle joins with no drawing object; an existing one moves to the top.
    if (IndexOfChild(&pivot) < 0) {
        InsertChild(pivot, nullptr, &pivot);
    } else {
        SetChildIndex(&pivot, ChildCount() - 1);
    }
}

void TDrawSite::ShowHandles() {
    // Rebuilds only if the handles are marked dirty.
    FHandlesShown = true;
    RefreshHandles();
}

void TDrawSite::HideHandles() {
    for (const TChild& c : FChildren)
        if (c.Pivot) c.Pivot->SetVisible(false);
    FHandlesShown = false;
    // Marked dirty, so the next RefreshHandles rebuilds them.
    FHandlesDirty = true;
}

void TDrawSite::RemoveHandles() {
    for (int i = ChildCount() - 1; i >= 0; --i)
        if (i < ChildCount() && FChildren[size_t(i)].Pivot) FreeHandle(*FChildren[size_t(i)].Pivot);
}

void TDrawSite::RefreshHandles() {
    // Skipped during mouse capture, leaving the handles dirty; MouseUp and CancelMode call this
    // again when the press ends.
    if (!FHandlesDirty || (FHost && FHost->SiteMouseCaptured())) return;
    RemoveHandles();
    TDOList selected;
    SelectedObjects(selected);
    // Each selected object creates its own handles.
    for (TDrawObject* object : selected) object->CreateHandles();
    // Several objects are moved together, never resized.
    if (selected.Count() > 1)
        for (const TChild& c : FChildren)
            if (c.Pivot) c.Pivot->SetCursor(crDefault);
    // Clears the dirty flag only after every selected object has rebuilt its handles.
    FHandlesShown = true;
    FHandlesDirty = false;
}

// --- drawing

TCanvas* TDrawSite::SetPaintCanvas(TCanvas* canvas) {
    TCanvas* previous = FCanvas;
    FCanvas = canvas;
    return previous;
}

TColor TDrawSite::EffectiveColor() const {
    // System colours stand for the window background.
    return (FColor & 0x80000000u) && FColor != clNone ? clWhite : FColor;
}

void TDrawSite::Paint() {
    if (!FCanvas) return;
    if (FColor != clNone) {
        FCanvas->SetBrush({TBrushStyle::bsSolid, EffectiveColor()});
        FCanvas->FillRect(ClientRect());
    }
    if (OnPaint) {
        // OnPaint draws in the scaler's mapping. The device context is restored afterwards, even
        // if the handler throws.
        const int saved = FCanvas->SaveDC();
        const auto restore = qScopeGuard([&] { FCanvas->RestoreDC(saved); });
        FScaler->Apply(*FCanvas);
        OnPaint(this);
    }
}

void TDrawSite::PaintAfter() {
    if (!FCanvas) return;
    // OnPaintAfter runs in whatever mapping is current; the border below is drawn in device
    // pixels.
    if (OnPaintAfter) OnPaintAfter(this);
    if (!FBorder) return;
    const int saved = FCanvas->SaveDC();
    const auto restore = qScopeGuard([&] { FCanvas->RestoreDC(saved); });
    // Device pixels round the card at the scale being drawn, from where the
    // card's origin lies on the device.
    const TPoint origin = FCanvas->LPtoDP(TPoint{0, 0});
    const TRect card =
        TScaleRatio{FCanvas->DpiY(), FPaintScale ? FPaintScale : Scale(), UnitsPerInch()}.ToDevice(
            TRect{0, 0, FLogWidth, FLogHeight});
    FCanvas->SetMapMode(TMapMode::mmText);
    FCanvas->SetWindowOrg({0, 0});
    FCanvas->SetViewportOrg({0, 0});
    FCanvas->SetPen({TPenStyle::psSolid, 1, clBlack});
    FCanvas->SetBrush({TBrushStyle::bsClear, clWhite});
    FCanvas->Rectangle(OffsetRect(card, origin.X, origin.Y));
}

void TDrawSite::DrawToProgress(int childIndex) {
    if (OnDrawToProgress) OnDrawToProgress(this, childIndex);
}

TRenderContext TDrawSite::RenderContext() const {
    TRenderContext context = FRenderContext;
    context.Target = TRenderTarget::rtScreen;
    context.Ratio = Ratio();
    return context;
}

void TDrawSite::DrawObject(const TDrawObject& object, const TRenderContext& context) {
    if (FCanvas) object.DrawTo(*FCanvas, context);
}

void TDrawSite::DrawTo(TCanvas& canvas, TPoint origin, int scale) {
    // Saves the device context, canvas, paint scale and copy flag. The guard restores them in
    // reverse order on every exit.
    const int saved = canvas.SaveDC();
    TCanvas* previous = SetPaintCanvas(&canvas);
    const int previousScale = FPaintScale;
    FPaintScale = scale;
    FPaintingCopy = true;
    const auto restore = qScopeGuard([&] {
        FPaintingCopy = false;
        FPaintScale = previousScale;
        SetPaintCanvas(previous);
        canvas.RestoreDC(saved);
    });
    // The site's own scaler stays as it is: a drawing at another zoom must
    // not resize what the screen shows.
    TScaler scaler;
    scaler.Assign(FScaler.get());
    scaler.SetScale(scale);
    const TCoordMapping m = canvas.Mapping();
    // Shifts the window origin by origin converted to window units. With origin.X = 100, window
    // extent 1 and viewport extent 2, the window origin moves back by 50.
    canvas.SetWindowOrg({m.WindowOrg.X - MulDiv(origin.X, m.WindowExt.X, m.ViewportExt.X),
                         m.WindowOrg.Y - MulDiv(origin.Y, m.WindowExt.Y, m.ViewportExt.Y)});
    scaler.Apply(canvas);
    TRenderContext context = FRenderContext;
    context.Target = canvas.IsPrinter() ? TRenderTarget::rtPrinter : TRenderTarget::rtBitmap;
    // The objects get the ratio of the temporary scaler at the canvas's resolution, not the
    // screen's.
    context.Ratio = scaler.Ratio(canvas.DpiY());
    if (OnPaint) OnPaint(this);
    for (const TDrawObject* object : PaintedObjects()) DrawObject(*object, context);
    // Progress is reported once per child index, handles included, after all objects are drawn.
    for (int i = 0; i < ChildCount(); ++i) DrawToProgress(i);
    // Draws the border at the zoom set above, while FPaintScale is still in force.
    PaintAfter();
}

int TDrawSite::FitScale(TCanvas& canvas, const TRect& rect, bool fitHeight, bool fitBoth) const {
    // The card's device size at 100 % on this canvas; sx and sy are the zooms that fill the width
    // and the height.
    const TRect size =
        TScaleRatio{canvas.DpiY(), 100, UnitsPerInch()}.ToDevice(TRect{0, 0, FLogWidth, FLogHeight});
    // A card without extent on an axis keeps that axis at 100 %.
    const int sx = size.Width() > 0 ? MulDiv(100, rect.Width(), size.Width()) : 100;
    const int sy = size.Height() > 0 ? MulDiv(100, rect.Height(), size.Height()) : 100;
    // For an 800x600 card and a 400x450 rect, sx = 50 and sy = 75. fitBoth with fitHeight gives
    // 50, fitHeight alone gives 75 and neither gives 100. fitBoth without fitHeight always fits
    // the width.
    if (fitBoth) return fitHeight && sy < sx ? sy : sx;
    return fitHeight ? sy : 100;
}

// --- input

void TDrawSite::MouseDown(TMouseButton button, TShiftState shift, TPoint point) {
    // Resets the state of the previous press.
    FPressStartedGhosts = false;
    FGhostMovedInPress = false;
    FDeselectOnClick = false;
    FClicked = nullptr;
    FPressed = ControlAt(point);
    if (FPressed) {
        // The topmost control under the point gets the press in its own coordinates; otherwise the
        // surface handles it.
        FPressed->MouseDown(button, shift, {point.X - FPressed->Left(), point.Y - FPressed->Top()});
    } else {
        SurfaceMouseDown(button, shift, point, nullptr);
    }
}

void TDrawSite::ObjectMouseDown(TMouseButton button, TShiftState shift, TDrawObject* object, int handleIndex,
                                TPoint sitePoint) {
    if (!object) return;
    // Shift on a selected object marks it to be deselected on release unless it is dragged. An
    // unselected object replaces the selection, or joins it when Shift is held.
    if (object->Selected()) {
        if (shift & ssShift) FDeselectOnClick = true;
    } else {
        if (!(shift & ssShift)) SelectAll(false);
        object->SetSelected(true);
    }
    if (button == TMouseButton::mbLeft) {
        FClicked = object;
        // Ghosts start only when no drag is running and none is pending. The handle index applies
        // to a single selection only; with several objects, -1 means move only.
        if (!GhostList().Active() && GhostList().Count() == 0) {
            TDOList selected;
            SelectedObjects(selected);
            const int index = selected.Count() < 2 ? handleIndex : -1;
            for (TDrawObject* o : selected)
                if (o->Movable()) o->StartGhost(index);
        }
    }
    SurfaceMouseDown(button, shift, sitePoint, object);
}

void TDrawSite::SurfaceMouseDown(TMouseButton button, TShiftState shift, TPoint point, TDrawObject* pressed) {
    if (FHost) FHost->SiteSetFocus();
    if (OnMouseDown) OnMouseDown(this, button, shift, point);
    // Any button but the left gives focus and fires OnMouseDown, then returns. It clears the
    // selection only when no object was pressed.
    if (button != TMouseButton::mbLeft) {
        // A press on an object keeps it selected for its context menu.
        if (!pressed) SelectAll(false);
        return;
    }
    // A drag already running ignores further presses.
    if (GhostList().Active()) return;
    const TPoint logical = DeviceToLogical(point);
    // A press on a handle may lie outside its object's own hit area.
    TDrawObject* o = pressed ? pressed : ObjectAt(logical);
    // A ghost already waiting (a new object to draw) takes the press alone.
    if ((!o || !o->Selectable()) && GhostList().Count() == 0) {
        if (!(shift & ssShift)) SelectAll(false);
        GhostList().Add(std::make_unique<TSelectGhost>());
    }
    // With any ghost present the drag begins; otherwise only the handles of the new selection are
    // refreshed.
    if (GhostList().Count() > 0) {
        BeginGhosts(logical, shift);
    } else {
        RefreshHandles();
    }
}

void TDrawSite::BeginGhosts(TPoint logicalPoint, TShiftState shift) {
    // The handles are hidden and painted away before the ghosts start drawing.
    HideHandles();
    if (FHost) FHost->SiteUpdate();
    // Records which site owns the clear callback, so the destructor can unhook it.
    GClearGhostSite = this;
    GhostList().OnClear = [this] {
        if (OnClearGhost) OnClearGhost(this);
    };
    FPressStartedGhosts = true;
    // The logical client rect is passed as the drag's bounds.
    GhostList().Start(*this, LogicalClientRect(), logicalPoint, shift);
}

bool TDrawSite::GhostDragging() const { return GhostList().Active(); }

void TDrawSite::ClearGhosts() { GhostList().Clear(); }

void TDrawSite::ClearGhost(TDrawObject*) {
    if (OnClearGhost) OnClearGhost(this);
}

void TDrawSite::MouseMove(TShiftState shift, TPoint point) {
    // During a press or a drag, every move goes to the surface, so the drag follows the pointer
    // over other children.
    if (FPressed || GhostList().Active()) {
        SurfaceMouseMove(shift, point);
        return;
    }
    if (TGraphicControl* c = ControlAt(point)) {
        // Otherwise an object under the pointer gets the move in its own coordinates. Handles,
        // plain controls and empty areas go to the surface.
        if (auto* object = dynamic_cast<TDrawObject*>(c)) {
            object->MouseMove(shift, {point.X - c->Left(), point.Y - c->Top()});
            return;
        }
    }
    SurfaceMouseMove(shift, point);
}

void TDrawSite::ObjectMouseMove(TShiftState shift, TPoint sitePoint) { SurfaceMouseMove(shift, sitePoint); }

void TDrawSite::SurfaceMouseMove(TShiftState shift, TPoint point) {
    if (OnMouseMove) OnMouseMove(this, shift, point);
    // OnMouseMove always fires, but only this site's own drag is moved, after autoscrolling.
    if (!GhostList().Active() || GhostList().Site() != this) return;
    if (FHost) FHost->SiteAutoScroll(point);
    GhostList().Move(shift, DeviceToLogical(point));
}

void TDrawSite::MouseUp(TMouseButton button, TShiftState shift, TPoint point) {
    TGraphicControl* pressed = FPressed;
    // Every exit resets the press state and rebuilds the handles the drag left dirty.
    const auto end = qScopeGuard([this] {
        FPressed = nullptr;
        FClicked = nullptr;
        FDeselectOnClick = false;
        RefreshHandles();
    });
    if (button == TMouseButton::mbLeft && GhostList().Active() && GhostList().Site() == this) {
        // The drag is finished at the release point, and whether it moved is remembered before
        // Finish.
        GhostList().Move(shift, DeviceToLogical(point));
        FGhostMovedInPress = GhostList().Moved();
        GhostList().Finish();
    }
    if (OnMouseUp) OnMouseUp(this, button, shift, point);
    if (button != TMouseButton::mbLeft) return;
    // A click is a release over what was pressed (a control freed meanwhile counts as hit).
    const bool inside = FPressed ? PtInRect(pressed->BoundsRect(), point) : PtInRect(ClientRect(), point);
    if (!inside) return;
    // An object click first applies any pending Shift deselection, skipped when the press dragged,
    // then fires the object's OnClick. OnClick of the site fires only when no control was pressed.
    if (FClicked) {
        TDrawObject* object = FClicked;
        if (!FGhostMovedInPress && FDeselectOnClick) object->SetSelected(false);
        if (object->OnClick) object->OnClick(object);
    } else if (!pressed && OnClick) {
        OnClick(this);
    }
}

void TDrawSite::KeyChanged(TShiftState shift) {
    if (!GhostList().Active() || GhostList().Site() != this || !FHost) return;
    // Replays the drag at the current cursor, so a modifier change takes effect without moving the
    // mouse.
    GhostList().Move(shift, DeviceToLogical(FHost->SiteCursorPos()));
}

void TDrawSite::CancelMode() {
    // Only this site's drag is cancelled; the press state is reset as on release.
    if (GhostList().Active() && GhostList().Site() == this) GhostList().Cancel();
    FPressed = nullptr;
    FClicked = nullptr;
    FDeselectOnClick = false;
    RefreshHandles();
}

TCursor TDrawSite::CursorAt(TPoint point) const {
    TGraphicControl* c = ControlAt(point);
    if (!c) return FCursor;
    // Handles report EffectiveCursor; other children report their own cursor.
    if (auto* pivot = dynamic_cast<TPivot*>(c)) return pivot->EffectiveCursor();
    return c->Cursor();
}

// --- streaming

void TDrawSite::GetChildren(const std::function<void(TComponent*)>& proc) const {
    // Only objects this site owns are streamed; handles and borrowed objects are left out.
    for (const TChild& c : FChildren)
        if (c.Object && c.Object->Owner() == this) proc(c.Object);
}

void TDrawSite::ChildRead(TComponent* child) {
    // Each streamed drawing object is placed as it is read.
    if (auto* object = dynamic_cast<TDrawObject*>(child)) PlaceObject(*object);
}

void TDrawSite::Loaded() {
    TComponent::Loaded();
    // A stored logical size sets the device size. Without one, the logical size is derived from
    // the current device size.
    if (FLogWidth || FLogHeight) {
        Rescale();
    } else {
        FLogWidth = DeviceToLogical(FWidth);
        FLogHeight = DeviceToLogical(FHeight);
    }
    // Loading leaves the site unmodified.
    SetModified(false);
}

} // namespace vellum
