/*
 * Implements the marker for one card position: selecting it by click, painting its outline, trim
 * line, hatch and number, and placing it in its frame rectangle. MakeFaceMarkers builds one marker
 * per face of a paper and hands it to the site. A click toggles the selection, or with Exclusive
 * selects this marker and clears every other face marker on the same site. OnSelect then fires
 * once, only if the click changed this marker's state. Painting depends on Editable: editable
 * markers fill solid, others are hatched and get a thick border when selected.
 */
#include "objects/LOFace.h"

#include "base/Format.h"
#include "base/Numerics.h"
#include "core/DrawSiteInterface.h"
#include "paper/PaperInfo.h"

#include <QFont>
#include <QPainterPath>

#include <algorithm>

namespace vellum {

namespace {

// Blue as 0x00BBGGRR.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kHatchGrey = 0xC0C0C0;

} // namespace

const TClassInfo& TLOFace::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOFace, TLORectBase>("TLOFace", [](auto&) {});
    return info;
}

TLOFace::TLOFace(TComponent* owner) : TLORectBase(owner), FFace(std::make_unique<TFaceInfo>()) {}

TLOFace::~TLOFace() = default;

void TLOFace::SetFaceSelected(bool v) {
    if (v == FFaceSelected) return;
    FFaceSelected = v;
    Invalidate();
}

void TLOFace::SetFace(const TFaceInfo& face) {
    *FFace = face;
    Invalidate();
}

void TLOFace::SetShowNumber(bool v) {
    FShowNumber = v;
    Invalidate();
}

void TLOFace::SetHatch(int v) {
    FHatch = v;
    Invalidate();
}

// Only TLOFace children are counted, so other objects on the site do not shift the numbering. For
// children [picture, face A, text, face B], B gets 1.
int TLOFace::MarkerIndex() const {
    IDrawSite* site = Parent();
    if (!site) return -1;
    int index = 0;
    for (int i = 0; i < site->ChildCount(); ++i) {
        const auto* other = dynamic_cast<const TLOFace*>(site->Child(i));
        if (!other) continue;
        if (other == this) return index;
        ++index;
    }
    return -1;
}

// The shape's value indexes the comma-separated display names; a value outside that list gives an
// empty kind.
QString TLOFace::Label() const {
    const QStringList kinds = ShapeDisplayNames().split(u',');
    const int shape = int(FFace->Shape);
    return Format(QStringLiteral("%d [%s]"), MarkerIndex(),
                  shape >= 0 && shape < kinds.size() ? kinds[shape] : QString());
}

// Tests against the face's own region rather than the frame rectangle.
bool TLOFace::HitTest(TPoint p) const { return FFace->Region(nullptr, true).Contains(p); }

void TLOFace::CreateHandles() {
    // A non-editable marker gets no handles.
    if (FEditable) TLORectBase::CreateHandles();
}

void TLOFace::Resize(int32_t width, int32_t height) {
    // The sums are taken in 64 bits so a large width or height cannot overflow before clamping.
    SetRect(ClampedRect(Left(), Top(), int64_t(Left()) + width, int64_t(Top()) + height));
}

void TLOFace::SetRect(const TRect& r) {
    // A non-editable marker on a site ignores the new rectangle, and its face is left as it was.
    if (!FEditable && Parent()) return;
    TLORectBase::SetRect(r);
    FFace->SetFromOuterRect(FrameRect());
}

void TLOFace::DrawOutline(TCanvas& canvas) { FFace->DrawShape(canvas, false, false); }

void TLOFace::MouseDown(TMouseButton button, TShiftState shift, TPoint controlPoint) {
    const bool was = FFaceSelected;
    // A double-click is excluded so it does not toggle the selection a second time.
    if (button == TMouseButton::mbLeft && !(shift & ssDouble)) {
        SetFaceSelected(FExclusive ? true : !FFaceSelected);
        if (FFaceSelected && FExclusive)
            if (IDrawSite* site = Parent())
                for (int i = 0; i < site->ChildCount(); ++i)
                    if (auto* other = dynamic_cast<TLOFace*>(site->Child(i)); other && other != this)
                        other->SetFaceSelected(false);
    }
    TLORectBase::MouseDown(button, shift, controlPoint);
    // `was` is taken before any change, so OnSelect fires once, after the siblings are already
    // cleared.
    if (FFaceSelected != was && OnSelect) OnSelect(this);
}

void TLOFace::Paint(TCanvas& canvas, const TRenderContext&) const {
    TPen pen{TPenStyle::psSolid, 0, clBlack};
    if (FEditable) {
        canvas.SetBrush({TBrushStyle::bsSolid, FFaceSelected ? FSelectionColor : clWhite});
    } else {
        static constexpr TBrushStyle kHatches[] = {TBrushStyle::bsClear, TBrushStyle::bsDiagCross,
                                                   TBrushStyle::bsCross};
        // A hatch value outside 0..2 paints with a clear brush.
        canvas.SetBrush({FHatch >= 0 && FHatch < 3 ? kHatches[FHatch] : TBrushStyle::bsClear, kHatchGrey});
        if (FFaceSelected) {
            // Four device pixels wide whatever the zoom.
            const int32_t width = std::max(1, 4 * canvas.DPtoLP(TRect{0, 0, 1000, 0}).Width() / 1000);
            pen = {TPenStyle::psInsideFrame, width, kBlue};
        }
    }
    canvas.SetPen(pen);
    FFace->DrawShape(canvas, false, false);
    if (FFace->Margin != 0) {
        canvas.SetPen({TPenStyle::psDot, 0, clBlack});
        canvas.SetBrush({TBrushStyle::bsClear, clWhite});
        FFace->DrawCutLine(canvas, false);
    }
    if (!FShowNumber) return;
    // With no parent the scale is taken as 100; a parent scale below 1 counts as 1.
    const int scale = Parent() ? std::max(1, Parent()->Scale()) : 100;
    // 1200 / scale points, in logical units of 0.1 mm.
    const int height = std::max(1, MulDiv(1200, 254, scale * 72));
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(height);
    QPainterPath path;
    const TRect outer = NormalizeRect(FFace->OuterRect());
    // The baseline sits one text height below the top, so the label lies inside the top-left
    // corner.
    path.addText(outer.Left, outer.Top + height, font, Label());
    canvas.FillGlyphs(path, kBlue);
}

void MakeFaceMarkers(IDrawSite& site, const TPaperInfo& paper, const TClassInfo& markerClass, bool exclusive,
                     bool editable) {
    for (int i = 0; i < paper.FaceCount(); ++i) {
        std::unique_ptr<TPersistent> made(markerClass.Create(nullptr));
        // A class that is not a TLOFace stops the loop; markers already added stay on the site.
        std::unique_ptr<TLOFace> marker = TakeAs<TLOFace>(made);
        if (!marker) return;
        TFaceInfo info;
        paper.GetFaceInfo(i, info);
        marker->SetExclusive(exclusive);
        // SetRect ignores a non-editable marker that has a parent, so the marker is made editable
        // for the placement and then given the requested value.
        marker->SetEditable(true);
        marker->SetFace(info);
        marker->SetRect(paper.FacePlacedRect(i));
        marker->SetEditable(editable);
        // Adopt hands ownership to the site's object owner; AddObject then places the adopted
        // object on the site.
        TDrawObject& placed = site.ObjectOwner().Adopt(std::move(marker));
        site.AddObject(placed);
    }
}

} // namespace vellum
