/*
 * Hosts a TDrawSite in a QWidget. The view registers itself as the site's IDrawSiteHost, turns Qt
 * mouse, key and focus events into the site's button, shift-state and point values, and answers
 * the site's calls for resizing, invalidation, focus, cursor position, visible area and
 * auto-scrolling. PaintSite draws in three passes on a clipped painter: the site's own paint, then
 * each visible child translated to its bounds, then an unsmoothed overlay of the scaler, the
 * after-paint hook and the drag ghosts. Cursors come from one process-wide table of registered
 * shapes, with Qt's standard shapes as the fallback. FCaptured records a held button between press
 * and release.
 */
#include "ui/editor/DrawSiteView.h"

#include "core/DrawObject.h"
#include "core/GraphicControl.h"
#include "editing/GhostList.h"

#include <QImage>
#include <QKeyEvent>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

namespace vellum {

namespace {

// A function-local static, so the table is built on first use and shared by every view in the
// process.
QMap<TCursor, QCursor>& CustomCursors() {
    static QMap<TCursor, QCursor> cursors;
    return cursors;
}

// Maps the negative identifiers to Qt's standard shapes. Any other value, including a positive one
// that was never registered, gets the arrow.
Qt::CursorShape ShapeFor(TCursor cursor) {
    switch (cursor) {
    case -2:
        return Qt::ArrowCursor;
    case -3:
        return Qt::CrossCursor;
    case -4:
        return Qt::IBeamCursor;
    case -6:
        return Qt::SizeBDiagCursor;
    case -7:
        return Qt::SizeVerCursor;
    case -8:
        return Qt::SizeFDiagCursor;
    case -9:
        return Qt::SizeHorCursor;
    case -10:
        return Qt::UpArrowCursor;
    case -11:
        return Qt::WaitCursor;
    case -12:
        return Qt::DragMoveCursor;
    case -13:
        return Qt::ForbiddenCursor;
    case -14:
        return Qt::SplitHCursor;
    case -15:
        return Qt::SplitVCursor;
    case -16:
        return Qt::DragCopyCursor;
    case -17:
        return Qt::BusyCursor;
    case -18:
        return Qt::ForbiddenCursor;
    case -19:
        return Qt::BusyCursor;
    case -20:
        return Qt::WhatsThisCursor;
    case -21:
        return Qt::PointingHandCursor;
    case -22:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Folds keyboard modifiers and held mouse buttons into one TShiftState bit set. The buttons
// default to none, for key events.
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {}) {
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= ssShift;
    // Window managers often keep Alt+drag for themselves: Meta serves as Alt.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) s |= ssAlt;
    if (modifiers & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

// Any button other than right or middle, including extra buttons, is reported as the left button.
TMouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

// Rounds the floating-point event position to whole widget pixels.
TPoint PointOf(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

// The modifier state after a modifier key went down or up; some platforms
// report the state from before the key.
TShiftState ShiftAfterKey(const QKeyEvent* event, bool pressed) {
    TShiftState s = ShiftOf(event->modifiers());
    TShiftState key = 0;
    if (event->key() == Qt::Key_Shift) key = ssShift;
    if (event->key() == Qt::Key_Alt || event->key() == Qt::Key_Meta) key = ssAlt;
    if (event->key() == Qt::Key_Control) key = ssCtrl;
    // Example: when Shift goes down but the event still lacks ShiftModifier, ssShift is added;
    // when it goes up, the bit is cleared even if the event still reports it. For a key that is
    // not a modifier, key stays 0 and s comes back unchanged.
    return pressed ? s | key : s & ~key;
}

// TRect holds edges while QRect wants an origin and a size, so width and height are taken from the
// TRect.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// Draws through a canvas on the painter for the call, with the site's resolution.
// Cards are smoothed when the site's drawings are; what a drag shows is not.
template <class F>
void WithCanvas(TDrawSite& site, QPainter& painter, TCanvasTarget target, bool smooth, F draw) {
    TPainterCanvas canvas(painter, target);
    canvas.SetResolution(site.DeviceDPI());
    // Antialiasing needs both the caller's smooth flag and the site's own render setting.
    canvas.SetAntialias(smooth && site.RenderContext().Antialias);
    draw(canvas);
}

} // namespace

QCursor CursorFor(TCursor cursor) {
    // Registered cursors are looked up before the built-in mapping, so RegisterCursor can also
    // replace a standard identifier.
    const auto it = CustomCursors().constFind(cursor);
    if (it != CustomCursors().constEnd()) return *it;
    return QCursor(ShapeFor(cursor));
}

// insert replaces any shape already stored under the same identifier.
void RegisterCursor(TCursor cursor, const QCursor& shape) { CustomCursors().insert(cursor, shape); }

void RegisterProgramCursors() {
    // Runs once: after cursor 3 is in the table, later calls return without drawing it again.
    if (CustomCursors().contains(3)) return;
    // A three-quarter circle with an arrow head, black on a white rim.
    QPixmap shape(24, 24);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        // Two passes over the same path: the wide white stroke first, then the narrow black one on
        // top of it, which leaves the white rim showing.
        for (const auto& [colour, width] : {std::pair{Qt::white, 4}, std::pair{Qt::black, 2}}) {
            p.setPen(QPen(colour, width));
            // Qt angles are in sixteenths of a degree. The arc starts at the top (90 degrees) and
            // sweeps 270 degrees counter-clockwise inside the 14-pixel square.
            p.drawArc(QRect(5, 5, 14, 14), 90 * 16, 270 * 16);
            p.drawLine(12, 5, 16, 1);
            p.drawLine(12, 5, 16, 9);
        }
    }
    // The hotspot is at the pixmap centre, the middle of the arc.
    RegisterCursor(3, QCursor(shape, 12, 12));
}

void PaintSite(TDrawSite& site, QPainter& painter, TCanvasTarget target, const QRect& rect) {
    // The save here is matched by the restore at the end, so the caller's clip and painter state
    // come back after all three passes.
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    WithCanvas(site, painter, target, true, [&](TCanvas& canvas) {
        // The site paints through whichever canvas SetPaintCanvas installs. The guard puts the
        // previous canvas back on every exit, including an exception from Paint.
        TCanvas* previous = site.SetPaintCanvas(&canvas);
        // A failed paint leaves the painter as it found it.
        auto restorePainter = qScopeGuard([&painter] { painter.restore(); });
        const auto restoreCanvas = qScopeGuard([&site, previous] { site.SetPaintCanvas(previous); });
        site.Paint();
        // On a normal return the restore at the end of the function does the work, so this guard
        // is dismissed to avoid restoring the same save twice.
        restorePainter.dismiss();
    });
    // Each child paints in its own pixels, clipped to itself: the objects
    // stacked as every output stacks them, then the handles above them.
    const auto paintChild = [&](TGraphicControl* child) {
        const QRect bounds = ToQRect(child->BoundsRect());
        // Hidden children, and children that do not touch the area being repainted, are skipped.
        if (!child->Visible() || !bounds.intersects(rect)) return;
        painter.save();
        // Children paint in their own coordinates, so the painter origin moves to the child's
        // top-left corner and is put back by the restore below.
        painter.translate(bounds.topLeft());
        WithCanvas(site, painter, target, true, [&](TCanvas& canvas) {
            canvas.IntersectClipRect(child->ClientRect());
            child->PaintOn(canvas);
        });
        painter.restore();
    };
    // Draw objects go first, in the order PaintedObjects gives. The second loop then adds only the
    // children that are not TDrawObject, so no child is painted twice.
    for (TDrawObject* object : site.PaintedObjects()) paintChild(object);
    for (int i = 0; i < site.ChildCount(); ++i)
        if (!dynamic_cast<TDrawObject*>(site.Child(i))) paintChild(site.Child(i));
    // smooth is false here, so the overlay pass is never antialiased.
    WithCanvas(site, painter, target, false, [&](TCanvas& canvas) {
        TCanvas* previous = site.SetPaintCanvas(&canvas);
        const auto restore = qScopeGuard([&site, previous] { site.SetPaintCanvas(previous); });
        // The site's scaler is applied to this fresh canvas before PaintAfter runs, so the
        // after-paint hook draws with the site's scaling.
        site.Scaler().Apply(canvas);
        site.PaintAfter();
        // What a drag shows lies above everything, drawn with raster operations.
        if (GhostList().Active() && GhostList().Site() == &site) GhostList().Draw(canvas);
    });
    painter.restore();
}

TDrawSiteView::TDrawSiteView(QWidget* parent) : QWidget(parent), FSite(std::make_unique<TDrawSite>()) {
    // paintEvent fills every pixel of its area, so Qt does not need to clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse moves also arrive with no button held; the hover cursor in mouseMoveEvent depends on
    // this.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // The site calls back through this host pointer. The destructor clears it before FSite is
    // destroyed.
    FSite->SetHost(this);
}

// Clears the host first, so the site cannot call back into a widget that is being destroyed.
TDrawSiteView::~TDrawSiteView() { FSite->SetHost(nullptr); }

// The site decides the widget's size. Inside a scroll area, this size is the scrollable extent.
void TDrawSiteView::SiteResized(int width, int height) { resize(width, height); }

// Only schedules a repaint of the area; SiteUpdate is the synchronous path.
void TDrawSiteView::SiteInvalidate(const TRect& rect) { update(ToQRect(rect)); }

void TDrawSiteView::SiteUpdate() {
    // repaint runs paintEvent at once. A hidden widget is skipped.
    if (isVisible()) repaint();
}

void TDrawSiteView::SiteSetFocus() { setFocus(Qt::MouseFocusReason); }

TPoint TDrawSiteView::SiteCursorPos() const {
    // The global cursor position, mapped into this widget's pixels.
    const QPoint p = mapFromGlobal(QCursor::pos());
    return {p.x(), p.y()};
}

// Intersects the widget with its parent's area mapped into widget coordinates, which gives the
// part not scrolled out of view. TRect takes right and bottom edges, so the width and height are
// added back to the origin.
TRect TDrawSiteView::SiteVisibleRect() const {
    QRect visible = rect();
    if (const QWidget* parent = parentWidget())
        visible &= QRect(mapFrom(parent, QPoint(0, 0)), parent->size());
    return {visible.left(), visible.top(), visible.left() + visible.width(),
            visible.top() + visible.height()};
}

void TDrawSiteView::SiteAutoScroll(TPoint point) {
    QWidget* viewport = parentWidget();
    // Only a view whose parent's parent is a QScrollArea (the view sits in the area's viewport)
    // scrolls; otherwise nothing happens.
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    if (!area) return;
    bool scrolled = false;
    // Works on one axis. offset is the widget's position in the viewport (negative once scrolled),
    // visible is the viewport's extent, extent is the widget's, and at is the pointer coordinate.
    // Example: with y() = -200 and point.Y = 150, the pointer is above the viewport's top edge, so
    // the bar steps back one single step. A pointer past the viewport's end, with content still
    // beyond it, steps forward.
    const auto step = [&](QScrollBar* bar, int offset, int visible, int extent, int at) {
        if (offset < 0 && at < -offset) {
            bar->setValue(bar->value() - bar->singleStep());
        } else if (visible < offset + at && offset + extent > visible) {
            bar->setValue(bar->value() + bar->singleStep());
        } else {
            return;
        }
        scrolled = true;
    };
    step(area->verticalScrollBar(), y(), viewport->height(), height(), point.Y);
    step(area->horizontalScrollBar(), x(), viewport->width(), width(), point.X);
    // The ghosts are painted again with the content that scrolled in.
    if (scrolled) SiteUpdate();
}

void TDrawSiteView::paintEvent(QPaintEvent* event) {
    const QRect area = event->rect();
    QPainter painter(this);
    // With double buffering, the site draws into an offscreen image of only the area being
    // repainted, which is then copied to the widget once.
    if (FSite->DoubleBuffered()) {
        // At the screen's full resolution: a buffer in logical pixels would be scaled up blurred.
        const qreal ratio = devicePixelRatioF();
        // Example: a 100x50 area at ratio 1.5 gives a 150x75 image, which drawImage shows back at
        // 100x50 logical pixels.
        QImage buffer((QSizeF(area.size()) * ratio).toSize(), QImage::Format_RGB32);
        buffer.setDevicePixelRatio(ratio);
        {
            QPainter bufferPainter(&buffer);
            // Shifts the painter so the area's top-left site pixel lands on the image origin.
            bufferPainter.translate(-area.topLeft());
            PaintSite(*FSite, bufferPainter, TCanvasTarget::ctBitmap, area);
        }
        painter.drawImage(area.topLeft(), buffer);
    } else {
        PaintSite(*FSite, painter, TCanvasTarget::ctScreen, area);
    }
}

void TDrawSiteView::mousePressEvent(QMouseEvent* event) {
    // A disabled site takes no mouse input at all.
    if (!FSite->Enabled()) return;
    // Set before MouseDown, so SiteMouseCaptured is already true while the site handles the press.
    FCaptured = true;
    FSite->MouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()),
                     PointOf(event));
}

void TDrawSiteView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!FSite->Enabled()) return;
    FCaptured = true;
    // A double click reaches the site as another press, with ssDouble added to the shift state.
    FSite->MouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()) | ssDouble,
                     PointOf(event));
}

void TDrawSiteView::mouseMoveEvent(QMouseEvent* event) {
    if (!FSite->Enabled()) return;
    const TPoint p = PointOf(event);
    FSite->MouseMove(ShiftOf(event->modifiers(), event->buttons()), p);
    // While a button is held, the cursor set at the press stays, even over other parts of the
    // site.
    if (!FCaptured) setCursor(CursorFor(FSite->CursorAt(p)));
}

void TDrawSiteView::mouseReleaseEvent(QMouseEvent* event) {
    // Capture ends only when every button is up. The check comes before the Enabled test, so a
    // site disabled during a drag still releases the capture.
    if (event->buttons() == Qt::NoButton) FCaptured = false;
    if (!FSite->Enabled()) return;
    FSite->MouseUp(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()), PointOf(event));
}

void TDrawSiteView::keyPressEvent(QKeyEvent* event) {
    // The event is passed on afterwards, so parents and shortcuts still see the key.
    FSite->KeyChanged(ShiftAfterKey(event, true));
    QWidget::keyPressEvent(event);
}

void TDrawSiteView::keyReleaseEvent(QKeyEvent* event) {
    FSite->KeyChanged(ShiftAfterKey(event, false));
    QWidget::keyReleaseEvent(event);
}

void TDrawSiteView::focusOutEvent(QFocusEvent* event) {
    FCaptured = false;
    // Losing focus ends the capture and cancels any drag or mode the site is in.
    FSite->CancelMode();
    QWidget::focusOutEvent(event);
}

} // namespace vellum
