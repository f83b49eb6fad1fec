/*
 * Implements the card's text object, which keeps its layout in an owned TSimpleText engine and
 * holds three colour specs for text, outline and shadow, a Coons distortion pattern and a rotator
 * kept at the frame centre. Changes from the engine and the colour specs are routed through
 * TextChanged, Repaint and Changed, so the frame is refitted and the object redrawn. Paint and
 * DrawMask build the final glyph outline at most once per call, then draw a shadow pass under a
 * shifted canvas origin and then the body. Bending runs as BeginBending, then handle moves, then
 * EndBending, which turns the bent baseline back into a frame and an angle. Loaded converts values
 * read from older files after streaming.
 */
#include "objects/LOText.h"

#include "base/ReadingState.h"
#include "base/StringList.h"
#include "core/CurveUtil.h"
#include "core/DrawSiteInterface.h"
#include "core/ObjectHelpers.h"
#include "platform/Canvas.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellum {

namespace {

// Nine offsets: none, then the eight compass directions from top-left to bottom-right, in percent
// of the line height; with a 200-unit line, preset 8 {7,7} becomes a (14,14) shadow.
constexpr TPoint kShadowPresets[kShadowPresetCount] = {{0, 0}, {-7, -7}, {0, -7}, {7, -7}, {-7, 0},
                                                       {7, 0}, {-7, 7},  {0, 7},  {7, 7}};

// Below this size a distorted text is laid out larger, so the warped outline keeps its detail.
constexpr int32_t kDistortionLayoutPoints = 72;

// Grows every side by d; a negative d shrinks the rectangle, as Loaded uses it.
TRect Inflated(const TRect& r, int32_t d) { return {r.Left - d, r.Top - d, r.Right + d, r.Bottom + d}; }

// A geometric pen with round caps and joins keeps a stroked band the same width around glyph
// corners; callers pass twice the outline width, so half of the stroke lies outside the glyph
// edge.
TPen SolidPen(TColor color, int32_t width) {
    TPen pen;
    pen.Color = color;
    pen.Width = width;
    pen.Geometric = true;
    pen.EndCap = TPenEndCap::pecRound;
    pen.Join = TPenJoin::pjRound;
    return pen;
}

// Replaces the stroke with the rectangle's corners and turns them, so a turned rectangle stays a
// polygon that can be drawn or selected as a path.
void TurnedRect(TStroke& s, const TRect& r, const TRotator& rotator) {
    s.SetRect(r);
    s.Transform(rotator);
}

// A point turned by whole degrees about centre, with the text's rounding.
TPoint Turned(TPoint p, int angle, TPoint centre) {
    TRotator r(angle, centre);
    r.TransformPoint(p);
    return p;
}

// The text's lines were written with the shapes moved by this offset.
class TOriginShift {
public:
    // Saves the canvas state and moves the window origin back by the offset, so everything drawn
    // while the object lives appears moved by +offset; the destructor restores the saved state,
    // and copying is deleted so that restore runs exactly once.
    TOriginShift(TCanvas& canvas, TPoint offset) : FCanvas(canvas), FSaved(canvas.SaveDC()) {
        TCoordMapping m = canvas.Mapping();
        m.WindowOrg.X -= offset.X;
        m.WindowOrg.Y -= offset.Y;
        canvas.SetMapping(m);
    }
    ~TOriginShift() { FCanvas.RestoreDC(FSaved); }
    TOriginShift(const TOriginShift&) = delete;
    TOriginShift& operator=(const TOriginShift&) = delete;

private:
    TCanvas& FCanvas;
    int FSaved;
};

} // namespace

// An out-of-range index gives {0,0}, the same as preset 0.
TPoint ShadowPreset(int index) {
    return index >= 0 && index < kShadowPresetCount ? kShadowPresets[index] : TPoint{};
}

// Returns the first match, so zero offsets give 0; custom offsets such as (5,0) give
// kShadowPresetCount.
int ShadowPresetIndex(int32_t offsetX, int32_t offsetY) {
    for (int i = 0; i < kShadowPresetCount; ++i)
        if (kShadowPresets[i] == TPoint{offsetX, offsetY}) return i;
    return kShadowPresetCount;
}

// Maps streamed property names to getters and setters, built once in a function-local static.
const TClassInfo& TLOText::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOText, TLORectBase>("TLOText", [](auto& b) {
        // Always writes 1; reading only records the value, which Loaded checks to convert older
        // bent texts.
        b.Integer(
             QStringLiteral("Version"), [](const TLOText&) { return int32_t(1); },
             [](TLOText& t, const TPropValue& v) { t.FStoredVersion = int32_t(std::get<int64_t>(v)); })
            .Stored(true);
        b.Owned(QStringLiteral("Text"), TPropKind::StringList, [](const TLOText& t) { return &t.Text(); });
        b.Owned(QStringLiteral("Font"), TPropKind::Object, [](const TLOText& t) { return &t.Font(); });
        b.Integer(QStringLiteral("Align"), &TLOText::Align, [](TLOText& t, const TPropValue& v) {
             t.FText->SetAlign(int32_t(std::get<int64_t>(v)));
         }).Default(int64_t(0));
        // While properties are being read, SetVertical leaves the frame alone, so the streamed
        // frame is kept as stored.
        b.Boolean(QStringLiteral("Vertical"), &TLOText::Vertical, [](TLOText& t, const TPropValue& v) {
             t.SetVertical(std::get<bool>(v));
         }).Default(false);
        b.Integer(QStringLiteral("CharSpacing"), &TLOText::CharSpacing, &TLOText::SetCharSpacing)
            .Default(int64_t(0));
        b.Integer(QStringLiteral("LineSpacing"), &TLOText::LineSpacing, &TLOText::SetLineSpacing)
            .Default(int64_t(0));
        // SetAngle normalises the stored value into a whole-degree angle before it reaches the
        // rotator and the engine.
        b.Integer(QStringLiteral("Angle"), &TLOText::Angle, [](TLOText& t, const TPropValue& v) {
             t.SetAngle(int(std::get<int64_t>(v)));
         }).Stored(true);
        b.Owned(QStringLiteral("CoonsDistortion"), TPropKind::Object,
                [](const TLOText& t) { return t.FDistortion.get(); });
        b.Integer(QStringLiteral("DistortionRatio"), &TLOText::DistortionRatio, &TLOText::SetDistortionRatio)
            .Stored(true);
        b.Owned(QStringLiteral("TextColor"), TPropKind::Object,
                [](const TLOText& t) { return &t.TextColor(); });
        b.Boolean(QStringLiteral("Outline"), &TLOText::Outline, &TLOText::SetOutline).Stored(true);
        b.Owned(QStringLiteral("OutlineColor"), TPropKind::Object,
                [](const TLOText& t) { return &t.OutlineColor(); });
        b.Integer(QStringLiteral("OutLineWidth"), &TLOText::OutLineWidth, &TLOText::SetOutLineWidth)
            .Stored(true);
        // Exactly one shadow form is written: the preset index when the offsets match one,
        // otherwise the two raw offsets.
        b.Integer(QStringLiteral("Shadow"), &TLOText::Shadow, &TLOText::SetShadow)
            .StoredIf([](const TLOText& t) { return t.Shadow() < kShadowPresetCount; });
        b.Integer(QStringLiteral("ShadowOffsetX"), &TLOText::ShadowOffsetX, &TLOText::SetShadowOffsetX)
            .StoredIf([](const TLOText& t) { return t.Shadow() == kShadowPresetCount; });
        b.Integer(QStringLiteral("ShadowOffsetY"), &TLOText::ShadowOffsetY, &TLOText::SetShadowOffsetY)
            .StoredIf([](const TLOText& t) { return t.Shadow() == kShadowPresetCount; });
        b.Owned(QStringLiteral("ShadowColor"), TPropKind::Object,
                [](const TLOText& t) { return &t.ShadowColor(); });
        // Writes the field directly, so reading AutoSize triggers no refit before the frame is
        // loaded.
        b.Boolean(QStringLiteral("AutoSize"), &TLOText::AutoSize, [](TLOText& t, const TPropValue& v) {
             t.FAutoSize = std::get<bool>(v);
         }).Stored(true);
        b.Integer(QStringLiteral("Bulge"), &TLOText::Bulge, &TLOText::SetBulge).Stored(true);
        b.Integer(QStringLiteral("FieldNo"), &TLOText::FieldNo, &TLOText::SetFieldNo).Stored(true);
        b.Enumeration(QStringLiteral("FieldType"),
                      {QStringLiteral("ftProduct"), QStringLiteral("ftCreatorJapanese"),
                       QStringLiteral("ftCreatorEnglish")},
                      &TLOText::FieldType, &TLOText::SetFieldType)
            .Stored(true);
        b.Boolean(QStringLiteral("HanToZen"), &TLOText::HanToZen, &TLOText::SetHanToZen).Default(false);
        b.Boolean(QStringLiteral("NumToKnj"), &TLOText::NumToKnj, &TLOText::SetNumToKnj).Default(false);
        b.Boolean(QStringLiteral("MinusExc"), &TLOText::MinusExc, &TLOText::SetMinusExc).Default(false);
        b.Integer(QStringLiteral("FeedAngle"), &TLOText::FeedAngle, [](TLOText& t, const TPropValue& v) {
             t.FText->SetFeedAngle(int32_t(std::get<int64_t>(v)));
         }).Default(int64_t(0));
        // Read-only support for older files: it is never stored and only sets the feed angle.
        b.Integer(
             QStringLiteral("DiagonalAlign"), [](const TLOText&) { return int32_t(0); },
             &TLOText::SetDiagonalAlign)
            .Stored(false);
    });
    return info;
}

// Each colour spec repaints and signals Changed when it changes, and an engine change runs
// TextChanged; new texts start at 24 points.
TLOText::TLOText(TComponent* owner)
    : TLORectBase(owner), FText(std::make_unique<TSimpleText>()), FTextColor(std::make_unique<TColorSpec>()),
      FOutlineColor(std::make_unique<TColorSpec>()), FShadowColor(std::make_unique<TColorSpec>()),
      FDistortion(std::make_unique<TCoonsDistortion>()) {
    for (TColorSpec* c : {FTextColor.get(), FOutlineColor.get(), FShadowColor.get()})
        c->OnChange = [this] {
            Repaint();
            Changed();
        };
    FText->Font().SetSize(24);
    FText->OnChange = [this](TSimpleText&) { TextChanged(); };
}

// The callbacks capture this, so they are cleared before the members are destroyed and no late
// change reaches a half-destroyed object.
TLOText::~TLOText() {
    FText->OnChange = nullptr;
    for (TColorSpec* c : {FTextColor.get(), FOutlineColor.get(), FShadowColor.get()}) c->OnChange = nullptr;
}

void TLOText::Repaint() { Invalidate(); }

// The frame is fitted first, so Changed, the repaint and the control bounds all see the frame that
// matches the new layout.
void TLOText::TextChanged() {
    AutoSizeFrame();
    Changed();
    Repaint();
    UpdateControlBounds();
}

// Frame (0,0,100,40) with centre (50,20) becomes (30,-30,70,70): the same centre, width and height
// swapped. The engine flag is set last, so its change notice refits the already turned frame.
void TLOText::SetVertical(bool vertical) {
    if (vertical == Vertical()) return;
    if (!FAssigning && !IsReadingProperties(*this)) {
        // The frame turns by 90 degrees about its centre.
        const TRect& f = FrameRect();
        const TPoint c = FRotator.Centre();
        const TRect atOrigin{f.Left - c.X, f.Top - c.Y, f.Right - c.X, f.Bottom - c.Y};
        SetRect(NormalizeRect(
            {atOrigin.Top + c.X, atOrigin.Left + c.Y, atOrigin.Bottom + c.X, atOrigin.Right + c.Y}));
    }
    FText->SetVertical(vertical);
}

void TLOText::SetAngle(int degrees) {
    // -90 becomes 270 here. The early return checks the rotator and the engine, because both must
    // carry the angle.
    const auto angle = int(Mod(int64_t(degrees) + 360, 360));
    if (angle == Angle() && FText->Angle() == angle) return;
    FRotator.SetAngle(angle);
    FText->SetAngle(angle);
}

void TLOText::SetBulge(int32_t bulge) {
    // While the handle snaps to straight, any bulge within ±49 is forced to 0.
    if (FStraightSnap && bulge > -50 && bulge < 50) {
        bulge = 0;
        if (FBending) {
            // The text straightens where the bend started.
            const TPoint centre = FStartPoint == FBendStart
                                      ? TPoint{int32_t((int64_t(FStartPoint.X) + FEndPoint.X) / 2),
                                               int32_t((int64_t(FStartPoint.Y) + FEndPoint.Y) / 2)}
                                      : FBendMiddle;
            // The frame keeps its exact size even when it is odd: centre 500 with width 201 gives
            // Left 400 and Right 601.
            const TRect& f = FrameRect();
            const int32_t w = f.Width(), h = f.Height();
            SetRect({centre.X - w / 2, centre.Y - h / 2, centre.X - w / 2 + w, centre.Y - h / 2 + h});
        }
    }
    FText->SetBulge(bulge);
}

// Copies the pattern into the owned instance; the caller's object is not kept.
void TLOText::SetCoonsDistortion(const TCoonsDistortion& distortion) {
    FDistortion->Assign(&distortion);
    Repaint();
    Changed();
}

void TLOText::SetDistortionRatio(int32_t ratio) {
    if (ratio == FDistortionRatio) return;
    FDistortionRatio = ratio;
    Repaint();
    Changed();
}

void TLOText::SetOutline(bool v) {
    if (v == FOutline) return;
    FOutline = v;
    Repaint();
    Changed();
}

void TLOText::SetOutLineWidth(int32_t width) {
    // Bounded like the coordinates, so the band arithmetic stays in range.
    width = std::clamp<int32_t>(width, -kMaxCoordinate, kMaxCoordinate);
    if (width == FOutLineWidth) return;
    FOutLineWidth = width;
    Repaint();
    Changed();
    // The band widens GetBounds, so the control bounds follow the new width.
    UpdateControlBounds();
}

void TLOText::SetShadow(int index) {
    // Out-of-range values, including kShadowPresetCount itself, leave the offsets as they are, so
    // streamed custom offsets survive a Shadow read.
    if (index < 0 || index >= kShadowPresetCount) return;
    const TPoint p = kShadowPresets[index];
    if (p == TPoint{FShadowOffsetX, FShadowOffsetY}) return;
    FShadowOffsetX = p.X;
    FShadowOffsetY = p.Y;
    // The shadow changes the bounds, so the full change path runs rather than a repaint alone.
    TextChanged();
}

void TLOText::SetShadowOffsetX(int32_t v) {
    // Offsets are percentages of the line height, bounded to ±100000.
    v = std::clamp<int32_t>(v, -100000, 100000);
    if (v == FShadowOffsetX) return;
    FShadowOffsetX = v;
    TextChanged();
}

void TLOText::SetShadowOffsetY(int32_t v) {
    v = std::clamp<int32_t>(v, -100000, 100000);
    if (v == FShadowOffsetY) return;
    FShadowOffsetY = v;
    TextChanged();
}

void TLOText::SetDiagonalAlign(int32_t value) {
    // 0 and every other value leave the feed angle unchanged.
    if (value == 1 || value == 4)
        FText->SetFeedAngle(45);
    else if (value == 2 || value == 3)
        FText->SetFeedAngle(-45);
}

// A bent text ignores the distortion pattern: the bulge takes precedence.
bool TLOText::IsDistorted() const { return Bulge() == 0 && !FDistortion->IsIdentity(); }

// Offsets are percent of the line height, so the shadow scales with the font; the early return
// skips the line-height query when there is no shadow.
TPoint TLOText::ShadowOffset() const {
    if (FShadowOffsetX == 0 && FShadowOffsetY == 0) return {};
    const int32_t h = FText->LineHeight();
    return {MulDiv(h, FShadowOffsetX, 100), MulDiv(h, FShadowOffsetY, 100)};
}

// The frame is grown by the outline width on every side and united with an unenlarged copy moved
// by the shadow; the result is turned about the frame centre.
void TLOText::EnclosingArea(TStroke& stroke) const {
    const TRect& f = FrameRect();
    TRect area = Inflated(f, FOutLineWidth);
    const TPoint shadow = ShadowOffset();
    if (shadow.X != 0 || shadow.Y != 0) {
        // The shadow lies in card axes; the frame is turned afterwards.
        const TPoint back = Turned(shadow, -Angle(), {0, 0});
        area = UnionRect(area, OffsetRect(f, back.X, back.Y));
    }
    TurnedRect(stroke, NormalizeRect(area), FRotator);
}

// The arc comes from the baseline ends and the bulge. Band height counts lines plus the gaps
// between them: 3 lines of 40 with spacing 10 give 3·50-10 = 140, and the band is at least 1 even
// with no lines.
bool TLOText::BandArc(TArc& middle, int32_t& band) const {
    if (Bulge() == 0 || !ArcOverChord(GetStartPoint(), GetEndPoint(), Bulge(), middle)) return false;
    const int32_t h = FText->LineHeight();
    const auto n = int32_t(FText->DisplayLines().size());
    band = std::max(n * (h + LineSpacing()) - LineSpacing(), 1);
    // The first line's glyph centres lie on the circle, further lines inside it.
    middle.Radius = std::max(middle.Radius + h / 2 - band / 2, 1);
    return true;
}

std::vector<TPoint> TLOText::BandPolyline(int32_t& band) const {
    TArc middle;
    // A straight text yields no points, so callers walking segments do nothing.
    if (!BandArc(middle, band)) return {};
    TPoint s, m, e;
    ArcPoints(middle, s, m, e);
    return ArcPolyline(s, m, e);
}

// Traces the thick arc with a pen band+extra wide into a path and ANDs it into the clip; a
// straight text leaves the clip untouched.
void TLOText::SelectBandAsClip(TCanvas& canvas, int32_t extra) const {
    TArc middle;
    int32_t band = 0;
    if (!BandArc(middle, band)) return;
    TPoint s, m, e;
    ArcPoints(middle, s, m, e);
    const TPen saved = canvas.Pen();
    TPen pen = saved;
    pen.Width = band + extra;
    canvas.SetPen(pen);
    canvas.BeginPath();
    DrawThickArcOutline(canvas, s, m, e);
    canvas.EndPath();
    // The path is already built, so the caller's pen can be restored before the clip is taken.
    canvas.SetPen(saved);
    canvas.SelectClipPath(TClipCombine::ccAnd);
}

TRect TLOText::GetBounds() const {
    TArc middle;
    int32_t band = 0;
    // For bent text, the arc bounds are stretched on the side the shadow points to (shadow X -14
    // moves Left by 14), united with the arc grown by the outline, and grown by half the band
    // because the arc runs through the band's middle.
    if (BandArc(middle, band)) {
        const TRect arc = ArcBounds(middle);
        TRect r = arc;
        const TPoint shadow = ShadowOffset();
        (shadow.X < 0 ? r.Left : r.Right) += shadow.X;
        (shadow.Y < 0 ? r.Top : r.Bottom) += shadow.Y;
        return Inflated(UnionRect(r, Inflated(arc, FOutLineWidth)), band / 2);
    }
    // For straight text, the bounds come from the turned enclosing area.
    TStroke area;
    EnclosingArea(area);
    return area.GetBounds();
}

void TLOText::LayoutOutline(TStroke& outline) const {
    outline.Clear();
    FText->MakeOutline(outline, FrameRect(), true);
}

// The distorted path lays out an unturned copy at 72 points or more, scales the frame by the
// line-height ratio (frame 300×60, h 30, hl 90 gives 900×180), maps the laid-out text rectangle
// onto the frame through the pattern, and then turns the result.
void TLOText::FinalOutline(TStroke& outline) const {
    if (!IsDistorted()) {
        LayoutOutline(outline);
        return;
    }
    // Laid out unturned at a size that keeps the outline's detail, then warped onto the frame.
    TSimpleText large;
    large.Assign(FText.get());
    large.SetAngle(0);
    if (large.Font().Size() < kDistortionLayoutPoints) large.Font().SetSize(kDistortionLayoutPoints);
    const int32_t h = FText->LineHeight(), hl = large.LineHeight();
    const TRect& f = FrameRect();
    // With a zero line height the frame size is kept, which avoids dividing by zero.
    const TRect scaled{0, 0, h > 0 ? MulDiv(f.Width(), hl, h) : f.Width(),
                       h > 0 ? MulDiv(f.Height(), hl, h) : f.Height()};
    outline.Clear();
    large.MakeOutline(outline, scaled, false);
    // The segments are split so the warp can bend them between the original points.
    outline.Subdivide();
    TCoonsDistortion map;
    map.Assign(FDistortion.get());
    // The pattern is copied before the ratio is applied, so FDistortion itself stays unscaled.
    map.ApplyRatio(FDistortionRatio);
    map.SetSourceRect(large.GetTextRect(scaled, false));
    map.SetDestRect(f);
    outline.Transform(map);
    outline.Transform(FRotator);
}

void TLOText::PaintBody(TCanvas& canvas, const TStroke& finalOutline, const TColorSpec& fill,
                        const TColorSpec* outline) const {
    // The scope guard restores the canvas on every return. Winding fill makes overlapping glyph
    // contours fill solid.
    const int saved = canvas.SaveDC();
    auto restore = qScopeGuard([&canvas, saved] { canvas.RestoreDC(saved); });
    canvas.SetFillMode(TFillMode::fmWinding);
    const int32_t band = 2 * FOutLineWidth;
    // The clip is first limited to the object: the band for bent text, widened by the full stroke
    // when outlined, or else the turned enclosing area.
    if (Bulge() != 0) {
        SelectBandAsClip(canvas, outline ? band : 0);
    } else {
        TStroke area;
        EnclosingArea(area);
        area.SelectAsPath(canvas);
        canvas.SelectClipPath(TClipCombine::ccAnd);
    }
    const TRect bounds = GetBounds();
    if (outline) {
        // A pure solid outline strokes the glyph path directly; any other spec is painted through
        // the widened path used as a clip.
        if (outline->Kind() == TColorSpecKind::cskSolid && outline->IsPureColor(canvas)) {
            canvas.SetPen(SolidPen(ColorToRGB(outline->Color()), band));
            canvas.SetBrush({TBrushStyle::bsClear, clBlack});
            finalOutline.SelectAsPath(canvas);
            canvas.StrokePath();
        } else {
            const int inner = canvas.SaveDC();
            finalOutline.SelectAsPath(canvas);
            canvas.SetPen(SolidPen(clBlack, band));
            canvas.WidenPath();
            canvas.SelectClipPath(TClipCombine::ccAnd);
            outline->Paint(canvas, bounds);
            canvas.RestoreDC(inner);
        }
        // The fill goes on top and covers the inner half of the stroke, so exactly the outline
        // width shows outside the glyphs.
        const int inner = canvas.SaveDC();
        finalOutline.SelectAsPath(canvas);
        canvas.SelectClipPath(TClipCombine::ccAnd);
        fill.Paint(canvas, bounds);
        canvas.RestoreDC(inner);
        return;
    }
    // The fast path draws the text straight in its colour when no pattern or clip painting is
    // needed.
    if (!IsDistorted() && fill.Kind() == TColorSpecKind::cskSolid && fill.IsPureColor(canvas)) {
        FText->Draw(canvas, FrameRect(), ColorToRGB(fill.Color()));
        return;
    }
    const int inner = canvas.SaveDC();
    if (IsDistorted()) {
        finalOutline.SelectAsPath(canvas);
    } else {
        // Drawing inside a path bracket only captures the glyph shapes; the colour passed here is
        // not what shows.
        canvas.BeginPath();
        FText->Draw(canvas, FrameRect(), ColorToRGB(fill.Color()));
        canvas.EndPath();
    }
    canvas.SelectClipPath(TClipCombine::ccAnd);
    fill.Paint(canvas, bounds);
    canvas.RestoreDC(inner);
}

bool TLOText::ShowsNothing(const TRenderContext& context) const {
    // The placeholder of an empty text is a hint on screen; a printed or exported card shows nothing there.
    return !context.ShowsHints() && FText->Text().Count() == 0;
}

void TLOText::Paint(TCanvas& canvas, const TRenderContext& context) const {
    if (ShowsNothing(context)) return;
    // An outline counts only with a positive width.
    const bool outlined = FOutline && FOutLineWidth > 0;
    // Built once for the shadow and the body; nothing is kept between paints.
    TStroke finalOutline;
    // The final outline is only needed for outlining or distortion; otherwise the engine draws the
    // text itself.
    if (outlined || IsDistorted()) FinalOutline(finalOutline);
    const TPoint shadow = ShadowOffset();
    // The shadow is painted first, in the shadow colour and without an outline, so the body covers
    // it; the origin shift moves the clip and the outline with it.
    if (shadow.X != 0 || shadow.Y != 0) {
        const TOriginShift shift(canvas, shadow);
        PaintBody(canvas, finalOutline, *FShadowColor, nullptr);
    }
    PaintBody(canvas, finalOutline, *FTextColor, outlined ? FOutlineColor.get() : nullptr);
}

// Marks in white every part of the mask the text covers, following the same shape choice as
// PaintBody but filling every shape solid white.
void TLOText::DrawSilhouette(TCanvas& mask, const TStroke& finalOutline) const {
    const bool outlined = FOutline && FOutLineWidth > 0;
    const int saved = mask.SaveDC();
    mask.SetFillMode(TFillMode::fmWinding);
    // A plain, solid and unoutlined text is drawn directly in white.
    if (!IsDistorted() && FTextColor->Kind() == TColorSpecKind::cskSolid && !outlined) {
        FText->Draw(mask, FrameRect(), clWhite);
    } else {
        if (IsDistorted() || outlined) {
            finalOutline.SelectAsPath(mask);
        } else {
            mask.BeginPath();
            FText->Draw(mask, FrameRect(), clWhite);
            mask.EndPath();
        }
        mask.SelectClipPath(TClipCombine::ccAnd);
        mask.SetBrush({TBrushStyle::bsSolid, clWhite});
        mask.FillRect(GetBounds());
    }
    mask.RestoreDC(saved);
    // The outline stroke is drawn after the state is restored, so the glyph clip does not cut off
    // its outer half.
    if (outlined) {
        const int stroke = mask.SaveDC();
        mask.SetPen(SolidPen(clWhite, 2 * FOutLineWidth));
        mask.SetBrush({TBrushStyle::bsClear, clBlack});
        finalOutline.SelectAsPath(mask);
        mask.StrokePath();
        mask.RestoreDC(stroke);
    }
}

// Mirrors Paint on the mask: a shifted shadow silhouette first, then the body.
void TLOText::DrawMask(TCanvas& mask, const TRenderContext& context) const {
    if (ShowsNothing(context)) return;
    const bool outlined = FOutline && FOutLineWidth > 0;
    TStroke finalOutline;
    if (outlined || IsDistorted()) FinalOutline(finalOutline);
    const TPoint shadow = ShadowOffset();
    if (shadow.X != 0 || shadow.Y != 0) {
        const TOriginShift shift(mask, shadow);
        DrawSilhouette(mask, finalOutline);
    }
    DrawSilhouette(mask, finalOutline);
}

bool TLOText::HitTest(TPoint p) const {
    // A bent text hits when the point lies within the hit pen width of any segment of the band's
    // middle arc.
    if (Bulge() != 0) {
        int32_t band = 0;
        const std::vector<TPoint> arc = BandPolyline(band);
        const int32_t width = HitTestPenWidth(*this, band);
        for (size_t i = 1; i < arc.size(); ++i)
            if (PointOnSegment(p, arc[i - 1], arc[i], width)) return true;
        return false;
    }
    // A straight text turns the point back about the frame centre and tests the half-open frame;
    // the outline and shadow are not counted.
    const TPoint back = Turned(p, -Angle(), FRotator.Centre());
    const TRect& f = FrameRect();
    return back.X >= f.Left && back.X < f.Right && back.Y >= f.Top && back.Y < f.Bottom;
}

// The width and height are the wanted total bounds. For a straight unturned text, the frame grows
// by the difference: bounds 120 wide, frame 100, wanted 150 gives a frame 130 wide, so the bounds
// become 150. The arithmetic runs in int64 before clamping.
void TLOText::Resize(int32_t width, int32_t height) {
    if (Bulge() != 0 || Angle() != 0) {
        SetRect(ScaledToBounds(width, height));
        return;
    }
    // Outline and shadow stay outside the frame.
    const TRect b = GetBounds();
    SetRect(ClampedRect(Left(), Top(), int64_t(Left()) + width + Width() - b.Width(),
                        int64_t(Top()) + height + Height() - b.Height()));
}

void TLOText::DrawOutline(TCanvas& canvas) {
    // A bent text is drawn as a band-wide polyline in the caller's pen, which is then restored.
    if (Bulge() != 0) {
        int32_t band = 0;
        const std::vector<TPoint> arc = BandPolyline(band);
        if (arc.empty()) return;
        const TPen saved = canvas.Pen();
        TPen pen = saved;
        pen.Width = band;
        canvas.SetPen(pen);
        canvas.Polyline(arc);
        canvas.SetPen(saved);
        return;
    }
    const TRect& f = FrameRect();
    // The text rectangle is warped exactly like the glyphs, since the source rectangle equals the
    // box, so the box takes the warped frame's shape.
    if (IsDistorted()) {
        TStroke box;
        box.SetRect(FText->GetTextRect(f, false));
        box.Subdivide();
        TCoonsDistortion map;
        map.Assign(FDistortion.get());
        map.ApplyRatio(FDistortionRatio);
        map.SetSourceRect(FText->GetTextRect(f, false));
        map.SetDestRect(f);
        box.Transform(map);
        box.Transform(FRotator);
        box.Draw(canvas);
        return;
    }
    // The laid-out text area inside the frame is drawn solid; the enclosing area is then drawn in
    // the caller's pen style.
    const TPen style = canvas.Pen();
    TPen solid = style;
    solid.Style = TPenStyle::psSolid;
    canvas.SetPen(solid);
    const TRect inner = IntersectRect(f, FText->GetTextRect(f, false));
    TStroke shape;
    if (!inner.IsEmpty()) {
        TurnedRect(shape, inner, FRotator);
        shape.Draw(canvas);
    }
    canvas.SetPen(style);
    EnclosingArea(shape);
    shape.Draw(canvas);
}

void TLOText::SetRect(const TRect& r) {
    TLORectBase::SetRect(r);
    // The rotator centre must follow the frame, because every turn, hit test and baseline assumes
    // rotation about the frame centre.
    FRotator.SetCentre(RectCenter(FrameRect()));
    UpdateControlBounds();
}

void TLOText::SetParent(IDrawSite* site) {
    TLORectBase::SetParent(site);
    // AutoSizeFrame does nothing without a parent, so attaching to a site is when a pending fit
    // happens.
    AutoSizeFrame();
}

void TLOText::AutoSizeFrame(bool offSurface) {
    // No fit happens without AutoSize, without a parent (unless forced off-surface), for bent
    // text, or while assigning.
    if (!FAutoSize || (!Parent() && !offSurface) || Bulge() != 0 || FAssigning) return;
    const TRect f = FrameRect();
    const bool vertical = Vertical();
    const int32_t align = Align();
    TRect r = FText->GetTextRect(f, true);
    constexpr int32_t kMinimum = 20;
    // Each side is at least 20. A too-narrow text keeps its right edge when vertical or
    // end-aligned, and its centre when centred: frame 0..100 centred gives 40..60.
    if (r.Width() < kMinimum) {
        r.Right = r.Left + kMinimum;
        if (vertical || align == taEnd)
            r = OffsetRect(r, f.Right - r.Right, 0);
        else if (align == taCentre)
            r = OffsetRect(r, (f.Left + f.Right) / 2 - (r.Left + r.Right) / 2, 0);
    }
    // Height is anchored only for vertical text.
    if (r.Height() < kMinimum) {
        r.Bottom = r.Top + kMinimum;
        if (vertical && align == taEnd)
            r = OffsetRect(r, 0, f.Bottom - r.Bottom);
        else if (vertical && align == taCentre)
            r = OffsetRect(r, 0, (f.Top + f.Bottom) / 2 - (r.Top + r.Bottom) / 2);
    }
    if (Angle() != 0 && !(align == taJustify && f.IsEmpty())) {
        // The anchor keeps its place on the card.
        auto anchor = [&](const TRect& a) {
            TPoint p;
            if (!vertical) {
                const int32_t x = align == taCentre ? (a.Left + a.Right) / 2
                                  : align == taEnd  ? a.Right
                                                    : a.Left;
                p = {x, a.Top};
            } else {
                const int32_t y = align == taCentre ? (a.Top + a.Bottom) / 2
                                  : align == taEnd  ? a.Bottom
                                                    : a.Top;
                p = {a.Right, y};
            }
            return Turned(p, Angle(), RectCenter(a));
        };
        const TPoint before = anchor(f), after = anchor(r);
        r = OffsetRect(r, before.X - after.X, before.Y - after.Y);
    }
    // An unchanged frame skips SetRect and its bounds update.
    if (r == f) return;
    SetRect(r);
}

void TLOText::Loaded() {
    TLORectBase::Loaded();
    // Paint needs a positive width, so an outline switched on with width 0 gets width 1.
    if (FOutline && FOutLineWidth == 0) FOutLineWidth = 1;
    const int32_t align = Align();
    // Example: frame 200×300, h 40, align 4 gives bulge 80, a 200×200 square centred vertically,
    // then shrunk by 20 on every side to 160×160; align 5 gives the negative bulge.
    if (align == 4 || align == 5) {
        // Old texts laid on a half circle become texts bent by the same arc.
        const int32_t h = FText->LineHeight();
        TRect r = FrameRect();
        if (r.Width() < r.Height()) {
            FText->SetBulge(align == 4 ? (r.Width() - h) / 2 : (h - r.Width()) / 2);
            r.Top = (r.Top + r.Bottom) / 2 - r.Width() / 2;
            r.Bottom = r.Top + r.Width();
        } else {
            FText->SetBulge(align == 4 ? (r.Height() - h) / 2 : (h - r.Height()) / 2);
            r.Left = (r.Left + r.Right) / 2 - r.Height() / 2;
            r.Right = r.Left + r.Height();
        }
        SetRect(NormalizeRect(Inflated(r, -(h / 2))));
        // Neither value lays out; the bent text is centred on its arc.
        FText->SetAlign(taCentre);
    }
    // This runs after the half-circle conversion, so converted texts from files without a version
    // are also cut to one line.
    if (FStoredVersion != 1 && Bulge() != 0) {
        // Bent texts of older files were one centred line.
        FText->BeginUpdate();
        FText->SetAlign(taCentre);
        FText->SetCharSpacing(0);
        TStringList& lines = FText->Text();
        while (lines.Count() > 1) lines.Delete(lines.Count() - 1);
        FText->EndUpdate();
        // A vertical bent text gets a frame as tall as it is wide about its centre, and is turned
        // by -90 degrees.
        if (Vertical()) {
            const TRect& f = FrameRect();
            const TPoint c = RectCenter(f);
            const int32_t w = f.Width();
            SetRect({f.Left, c.Y - w / 2, f.Right, c.Y - w / 2 + w});
            SetAngle(Angle() - 90);
        }
    }
}

bool TLOText::RefusesCapability(const TGUID& iid) const {
    if (iid == IDOSubColor::IID) return true;
    // Curve handles are refused while a distortion pattern applies.
    if (iid == IDOCurve::IID) return Bulge() == 0 && IsDistorted();
    return TLORectBase::RefusesCapability(iid);
}

// The baseline runs through the frame centre, left to right or top to bottom, and is then turned
// about that centre.
void TLOText::BaselineEnds(TPoint& start, TPoint& end) const {
    const TRect& f = FrameRect();
    const TPoint c = RectCenter(f);
    if (Vertical()) {
        start = {c.X, f.Top};
        end = {c.X, f.Bottom};
    } else {
        start = {f.Left, c.Y};
        end = {f.Right, c.Y};
    }
    FRotator.TransformPoint(start);
    FRotator.TransformPoint(end);
}

TPoint TLOText::GetStartPoint() const {
    // While bending, the handles' stored ends are returned instead of the frame's.
    if (FBending) return FStartPoint;
    TPoint s, e;
    BaselineEnds(s, e);
    return s;
}

TPoint TLOText::GetEndPoint() const {
    if (FBending) return FEndPoint;
    TPoint s, e;
    BaselineEnds(s, e);
    return e;
}

void TLOText::SetStartPoint(TPoint p) {
    // Handle edits switch AutoSize off, so the frame later set from the handles is not refitted;
    // the point is read only while bending.
    FAutoSize = false;
    FStartPoint = p;
}

void TLOText::SetEndPoint(TPoint p) {
    FAutoSize = false;
    FEndPoint = p;
}

// This must precede any handle move: it captures the current ends plus the start and arc middle
// that SetBulge uses to recentre on a straight snap.
void TLOText::BeginBending() {
    BaselineEnds(FStartPoint, FEndPoint);
    FBendStart = FStartPoint;
    FBendMiddle = GetMiddlePoint();
    FBending = true;
}

void TLOText::EndBending() {
    FAutoSize = false;
    // The ends are read before FBending is cleared, while they still come from the handles. Start
    // (0,0) and end (100,0) give atan2 180 and angle 0; a vertical start (0,0) and end (0,100)
    // give -90-270, which SetAngle normalises to 0.
    TPoint s = GetStartPoint(), e = GetEndPoint();
    FBending = false;
    const auto x =
        int(RoundHalfEven(std::atan2(double(s.Y) - e.Y, double(s.X) - e.X) * 180 / std::numbers::pi));
    const int angle = x + (Vertical() ? -270 : -180);
    // The baseline turned back to the axis about its middle.
    const TPoint m{int32_t((int64_t(s.X) + e.X) / 2), int32_t((int64_t(s.Y) + e.Y) / 2)};
    // Both ends are turned back to the axis, and the frame keeps its current thickness across the
    // baseline.
    s = Turned(s, -angle, m);
    e = Turned(e, -angle, m);
    const int32_t w = Width(), h = Height();
    const TRect r =
        Vertical() ? TRect{s.X - w / 2, s.Y, e.X + w / 2, e.Y} : TRect{s.X, s.Y - h / 2, e.X, e.Y + h / 2};
    // The frame is set before the angle, so the rotator centre is already the new frame centre.
    SetRect(NormalizeRect(r));
    SetAngle(angle);
}

TPoint TLOText::GetMiddlePoint() const { return BulgeMidPoint(GetStartPoint(), GetEndPoint(), Bulge()); }

// This goes through SetBulge, so snapping to straight applies to dragged points too.
void TLOText::SetThroughPoint(TPoint p) { SetBulge(BulgeFromPoints(GetStartPoint(), p, GetEndPoint())); }

// Copies through the destination's setters, so each change raises its notifications. The alignment
// and feed angle go straight to the destination's engine.
void TLOText::CopyTextState(TLOText& d) const {
    d.SetAutoSize(FAutoSize);
    d.SetDistortionRatio(FDistortionRatio);
    d.SetTextColor(*FTextColor);
    d.SetText(FText->Text());
    d.SetFont(FText->Font());
    d.FText->SetAlign(Align());
    d.SetCharSpacing(CharSpacing());
    d.SetLineSpacing(LineSpacing());
    d.SetAngle(Angle());
    d.SetCoonsDistortion(*FDistortion);
    d.SetOutline(FOutline);
    d.SetOutlineColor(*FOutlineColor);
    d.SetOutLineWidth(FOutLineWidth);
    d.SetShadowOffsetX(FShadowOffsetX);
    d.SetShadowOffsetY(FShadowOffsetY);
    d.SetShadowColor(*FShadowColor);
    d.SetBulge(Bulge());
    d.SetFieldNo(FFieldNo);
    d.SetFieldType(FFieldType);
    d.SetHanToZen(HanToZen());
    d.SetNumToKnj(NumToKnj());
    d.SetMinusExc(MinusExc());
    d.FText->SetFeedAngle(FeedAngle());
}

void TLOText::AssignTo(TPersistent* dest) const {
    // The base copies the frame first; a destination that is not a TLOText gets only that.
    TLORectBase::AssignTo(dest);
    auto* d = dynamic_cast<TLOText*>(dest);
    if (!d) return;
    // FAssigning stops SetVertical from turning the copied frame and stops auto-size from
    // refitting it. The guard clears the flag and ends the engine update on every exit.
    d->FText->BeginUpdate();
    d->FAssigning = true;
    auto done = qScopeGuard([d] {
        d->FAssigning = false;
        d->FText->EndUpdate();
    });
    d->SetVertical(Vertical());
    CopyTextState(*d);
}

} // namespace vellum
