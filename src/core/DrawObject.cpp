/*
 * Forms the base of the drawing objects. It registers their streamed properties and owns the
 * change notifier, the listener and the Appendix lines, and it routes painting. DrawTo draws onto
 * any canvas, clipped to the object's logical bounds. PaintMessage draws into the object's own
 * control through a mapping from logical to device units, and shows a red failure pattern once
 * painting has thrown. Both go through DrawContent, which uses the global blend painter when the
 * object asks for blending and a painter is set. Stacking moves respect LayerGroup, and
 * CloneObject copies an object by creating its exact class and calling Assign.
 */
#include "core/DrawObject.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/StringList.h"
#include "platform/Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>

namespace vellum {

namespace {

// Set once at start-up, before any drawing.
TBlendPainter GBlendPainter = nullptr;
// When this hook is null, paint failures are only shown and not reported.
TPaintFailureReporter GPaintFailureReporter = nullptr;

constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;

// Until the canvas draws text, the caption is rasterised once and placed as
// an image.
void DrawCaption(TCanvas& canvas, TPoint at, const QString& text) {
    // Fonts need a QGuiApplication. Without one, no caption is drawn.
    if (!qGuiApp) return;
    QFont font(QStringLiteral("System"));
    font.setPointSize(12);
    const QFontMetrics metrics(font);
    // The image is at least 1 by 1, so empty text still gives a valid image.
    QImage image(std::max(1, metrics.horizontalAdvance(text)), std::max(1, metrics.height()),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Drawing at the ascent puts the top of the text at the top of the image.
        painter.drawText(0, metrics.ascent(), text);
    }
    canvas.Draw(at.X, at.Y, image);
}

// Bounds of zero width or height (a straight line) still count inside the clip.
bool Overlaps(const TRect& a, const TRect& b) {
    // The comparisons are strict. Bounds {5,0,5,10} against clip {0,0,10,10} overlap because 0 < 5
    // and 5 < 10, while rectangles that only share an edge do not.
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

TRect Inflate(const TRect& r, int32_t d) { return {r.Left - d, r.Top - d, r.Right + d, r.Bottom + d}; }

} // namespace

void SetBlendPainter(TBlendPainter painter) { GBlendPainter = painter; }
TBlendPainter BlendPainter() { return GBlendPainter; }
TPaintFailureReporter PaintFailureReporter() { return GPaintFailureReporter; }
void SetPaintFailureReporter(TPaintFailureReporter reporter) { GPaintFailureReporter = reporter; }

const TClassInfo& TDrawObject::StaticClass() {
    // Movable and Selectable default to true, so only false is written. PopupMenu and Appendix are
    // written only when set, and OnModify is never stored.
    static const TClassInfo info = TClassInfo::Make<TDrawObject, TGraphicControl>("TDrawObject", [](auto& b) {
        b.Boolean(QStringLiteral("Border"), &TDrawObject::Border, &TDrawObject::SetBorder);
        b.Property(QStringLiteral("PopupMenu"), TPropKind::ComponentRef, &TGraphicControl::PopupMenu,
                   &TGraphicControl::SetPopupMenu)
            .StoredIf([](const TDrawObject& o) { return o.PopupMenu() != nullptr; });
        b.Boolean(QStringLiteral("Movable"), &TDrawObject::Movable, &TDrawObject::SetMovable).Default(true);
        b.Boolean(QStringLiteral("Selectable"), &TDrawObject::Selectable, &TDrawObject::SetSelectable)
            .Default(true);
        b.Integer(QStringLiteral("LayerGroup"), &TDrawObject::LayerGroup, &TDrawObject::SetLayerGroup);
        b.Property(QStringLiteral("OnModify"), TPropKind::Event, &TDrawObject::OnModifyName,
                   [](TDrawObject&, const TPropValue&) {})
            .Stored(false);
        b.Owned(QStringLiteral("Appendix"), TPropKind::StringList, &TDrawObject::Appendix)
            .StoredIf([](const TDrawObject& o) { return o.Appendix()->Count() > 0; });
    });
    return info;
}

TDrawObject::TDrawObject(TComponent* owner)
    : TGraphicControl(owner), FChangeNotify(std::make_unique<TChangeNotify>(this, [this] { Modified(); })),
      FListener(
          std::make_unique<TListener>([this](TPersistent* sender, const TGUID& id) { Notify(sender, id); })),
      FAppendix(std::make_unique<TStringList>()) {}

TDrawObject::~TDrawObject() {
    FListener.reset();
    // Announces the destruction to every listener, then lets them go.
    FChangeNotify.reset();
    FAppendix.reset();
}

void TDrawObject::Modified() {
    // Modified marks the parent site as modified and then fires OnModify.
    if (Parent()) Parent()->SetModified(true);
    if (OnModify) OnModify(this);
}

void TDrawObject::SetBorder(bool v) {
    if (v == FBorder) return;
    FBorder = v;
    Invalidate();
}

void TDrawObject::SetSelectable(bool v) {
    if (v == FSelectable) return;
    FSelectable = v;
    // An object that becomes unselectable is also deselected.
    if (!v && FSelected) SetSelected(false);
}

void TDrawObject::SetAppendix(const TStringList* lines) {
    // A null list counts as empty. An unchanged content causes no Modified.
    const QStringList items = lines ? lines->Items() : QStringList();
    if (items == FAppendix->Items()) return;
    FAppendix->SetItems(items);
    Modified();
}

void TDrawObject::Assign(const TPersistent* source) {
    BeginUpdate();
    // TEnd calls EndUpdate even when the base Assign throws, so the update count stays balanced.
    struct TEnd {
        TDrawObject* Object;
        ~TEnd() { Object->EndUpdate(); }
    } end{this};
    TGraphicControl::Assign(source);
}

void TDrawObject::AssignTo(TPersistent* dest) const {
    auto* d = dynamic_cast<TDrawObject*>(dest);
    // For a destination that is not a drawing object, the base class handles the copy. Otherwise
    // Border, Selected and Appendix are copied, and SetSelected still respects the destination's
    // Selectable.
    if (!d) {
        TGraphicControl::AssignTo(dest);
        return;
    }
    d->SetBorder(FBorder);
    d->SetSelected(FSelected);
    d->SetAppendix(FAppendix.get());
}

bool TDrawObject::NeedsBlend() const {
    const IDOBlend* blend = Capability<IDOBlend>();
    // An object needs blending when its ratio is not 100 or its shade is set. One without IDOBlend
    // never blends.
    return blend && (blend->GetBlendRatio() != 100 || blend->GetBlendShade());
}

bool TDrawObject::PaintBlended(TCanvas& canvas, const TRenderContext& context) const {
    // Returning false makes DrawContent fall back to a plain Paint.
    if (!GBlendPainter) return false;
    const IDOBlend* blend = Capability<IDOBlend>();
    const int ratio = blend ? blend->GetBlendRatio() : 100;
    // The area is the bounds cut to the clip grown by 5 on each side.
    const TRect area = IntersectRect(GetBounds(), Inflate(canvas.ClipBox().first, 5));
    return GBlendPainter(*this, canvas, area, ratio, context);
}

void TDrawObject::DrawContent(TCanvas& canvas, const TRenderContext& context) const {
    // Every device blends, printers and PDF through an image with an alpha channel.
    if (NeedsBlend() && PaintBlended(canvas, context)) return;
    Paint(canvas, context);
}

void TDrawObject::DrawMask(TCanvas& mask, const TRenderContext&) const {
    mask.SetBrush({TBrushStyle::bsSolid, clWhite});
    // The mask is first filled white across the whole clip. The brush is then left black for
    // whatever draws next.
    mask.FillRect(mask.ClipBox().first);
    mask.SetBrush({TBrushStyle::bsSolid, clBlack});
}

// Image creation paints directly and never goes through the blend painter.
void TDrawObject::CreateImage(TCanvas& image, const TRenderContext& context) const { Paint(image, context); }

void TDrawObject::Notify(TPersistent*, const TGUID&) {}

void TDrawObject::SetSelected(bool v) {
    // Selecting an unselectable object is ignored, while deselecting always succeeds. The
    // notification is sent even when the state did not change.
    if (v && !FSelectable) return;
    FSelected = v;
    FChangeNotify->Notify(this, NID_SelectionChanged);
}

void TDrawObject::SetMovable(bool v) {
    if (v == FMovable) return;
    FMovable = v;
    FChangeNotify->Notify(this, NID_MovableChanged);
}

void TDrawObject::Changed() { FChangeNotify->Changed(); }

void TDrawObject::DrawTo(TCanvas& canvas, const TRenderContext& context) const {
    const TRect bounds = GetBounds();
    const auto [clip, notEmpty] = canvas.ClipBox();
    // Nothing is drawn when the clip is empty or misses the bounds.
    if (!notEmpty || !Overlaps(bounds, clip)) return;
    const int saved = canvas.SaveDC();
    // The guard restores the device context even if painting throws, so the clip narrowed by
    // IntersectClipRect does not reach later drawing.
    const auto restore = qScopeGuard([&] { canvas.RestoreDC(saved); });
    canvas.IntersectClipRect(bounds);
    DrawContent(canvas, context);
}

void TDrawObject::DrawFailurePattern(TCanvas& canvas) const {
    canvas.SetPen({TPenStyle::psSolid, 1, clRed});
    canvas.SetBrush({TBrushStyle::bsDiagCross, clRed});
    canvas.Rectangle(ClientRect());
    DrawCaption(canvas, {1, 1}, SPaintFailed);
}

void TDrawObject::PaintMessage() {
    TCanvas* canvas = Canvas();
    IDrawSite* site = Parent();
    if (!canvas || !site) return;
    // Opaque controls above this one paint over it anyway.
    const int index = SiteIndex();
    // Siblings above are excluded only when this object was found in the site. Their rectangles
    // are shifted into this control's coordinates.
    for (int i = index + 1; index >= 0 && i < site->ChildCount(); ++i) {
        TGraphicControl* above = site->Child(i);
        if (above && above->Visible() && above->IsOpaque())
            canvas->ExcludeClipRect(OffsetRect(above->BoundsRect(), -Left(), -Top()));
    }
    // FPaintFailed is set before drawing and cleared only after DrawContent returns. A paint that
    // throws therefore leaves it set, and from then on every paint draws the failure pattern
    // instead.
    if (FPaintFailed) {
        DrawFailurePattern(*canvas);
        return;
    }
    try {
        FPaintFailed = true;
        if (FBorder) {
            canvas->SetPen({TPenStyle::psSolid, 1, clBlue});
            canvas->SetBrush({TBrushStyle::bsClear, clWhite});
            // The border is drawn before the mapping is set, so it lies in control pixels.
            canvas->Rectangle(ClientRect());
        }
        struct TRestore {
            TCanvas& Canvas;
            int Saved;
            ~TRestore() { Canvas.RestoreDC(Saved); }
        } restore{*canvas, canvas->SaveDC()};
        const TScaleRatio ratio = site->Ratio();
        TCoordMapping mapping;
        mapping.Mode = TMapMode::mmAnisotropic;
        mapping.WindowExt = {ratio.LogicalExtent(), ratio.LogicalExtent()};
        mapping.ViewportExt = {ratio.DeviceExtent(), ratio.DeviceExtent()};
        // Both axes use the same extents, so the scale is uniform. The negative origin moves
        // document coordinates so that this object's position lands at the control's top-left.
        mapping.ViewportOrg = {-Left(), -Top()};
        canvas->SetMapping(mapping);
        DrawContent(*canvas, site->RenderContext());
        FPaintFailed = false;
    } catch (const std::exception& error) {
        Invalidate();
        if (GPaintFailureReporter) GPaintFailureReporter(*this, &error);
    } catch (...) {
        Invalidate();
        if (GPaintFailureReporter) GPaintFailureReporter(*this, nullptr);
    }
}

void TDrawObject::SetParent(IDrawSite* site) {
    TGraphicControl::SetParent(site);
    // Moving to another site recomputes the control's device bounds for that site.
    UpdateControlBounds();
}

void TDrawObject::UpdateControlBounds() {
    IDrawSite* site = Parent();
    if (!site) return;
    const TRect r = site->LogicalToDevice(GetBounds());
    // One is added because the right and bottom edges belong to the object. A device rectangle
    // from 10 to 20 gives a width of 11.
    SetBounds(r.Left, r.Top, r.Width() + 1, r.Height() + 1);
}

bool TDrawObject::HitTestMessage(TPoint controlPoint) {
    IDrawSite* site = Parent();
    // Without a parent site, a hit test always fails.
    return site && HitTest(site->DeviceToLogical(ToSite(controlPoint)));
}

void TDrawObject::MouseDown(TMouseButton button, TShiftState shift, TPoint controlPoint) {
    if (shift & ssDouble) {
        DblClick();
        return;
    }
    // The site is told -1 as the index and gets the point in site coordinates.
    if (IDrawSite* site = Parent()) site->ObjectMouseDown(button, shift, this, -1, ToSite(controlPoint));
}

void TDrawObject::BringToFront() {
    IDrawSite* site = Parent();
    if (!site) {
        TGraphicControl::BringToFront();
        return;
    }
    // The target is the position just below the first drawing object of a higher layer group, or
    // the last drawing object when none is higher; other controls are skipped. With groups [0,0,1]
    // and this at 0, the loop stops at i=2 and gives 2-1=1, since removing this from below shifts
    // later indices down.
    const int current = SiteIndex();
    int target = -1;
    for (int i = 0; i < site->ChildCount(); ++i) {
        auto* other = dynamic_cast<TDrawObject*>(site->Child(i));
        if (!other) continue;
        if (other->LayerGroup() > FLayerGroup) {
            target = current < i ? i - 1 : i;
            break;
        }
        target = i;
    }
    if (target >= 0 && target != current) {
        site->SetChildIndex(this, target);
        Changed();
    }
}

void TDrawObject::SendToBack() {
    IDrawSite* site = Parent();
    if (!site) {
        TGraphicControl::SendToBack();
        return;
    }
    const int current = SiteIndex();
    // The target is the position just above the topmost drawing object of a lower layer group, or
    // 0 when none is lower. With groups [0,1,1] and this at 2, i=0 matches and 2 < 0 is false, so
    // the target is 1.
    int target = 0;
    for (int i = site->ChildCount() - 1; i >= 0; --i) {
        auto* other = dynamic_cast<TDrawObject*>(site->Child(i));
        if (other && other->LayerGroup() < FLayerGroup) {
            target = current < i ? i : i + 1;
            break;
        }
    }
    // Changed is sent only when the object actually moves.
    if (target != current) {
        site->SetChildIndex(this, target);
        Changed();
    }
}

TDrawObject& CloneInto(const TDrawObject& source, TComponent& owner) {
    // The owner adopts the clone, and the reference stays valid while the owner keeps it.
    return owner.Adopt(CloneObject(source));
}

std::unique_ptr<TDrawObject> CloneObject(const TDrawObject& source) {
    // The copy is a new instance of the source's exact class with no owner. A class that does not
    // produce a drawing object throws EConvertError, and Assign then copies the properties.
    std::unique_ptr<TPersistent> made(source.ClassType().Create(nullptr));
    std::unique_ptr<TDrawObject> object = TakeAs<TDrawObject>(made);
    if (!object)
        throw EConvertError(
            Format(QStringLiteral("%s を %s に代入できません"), source.ClassName(), QStringLiteral("nil")));
    object->Assign(&source);
    return object;
}

} // namespace vellum
