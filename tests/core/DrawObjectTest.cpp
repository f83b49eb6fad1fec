/*
 * Exercises the drawing-object base class through a test shape. It covers change announcements and
 * nested updates, frame normalisation, the selection, movability and print flags, cloning, drawing
 * to recording canvases, on-site painting with unit mapping and failure reporting, hit testing and
 * mouse forwarding through a fake site, and capability lookup. Behaviour is observed through a
 * notification log, the OnModify callback, and the records a recording canvas keeps of each
 * figure, clip and image. Two process-wide hooks, the blend painter and the paint-failure
 * reporter, are installed inside single tests and reset before those tests end, so later tests see
 * neither.
 */
#include "CoreTestKinds.h"

#include "base/StringList.h"
#include "core/CardRead.h"
#include "core/DOGroup.h"
#include "core/LabelObject.h"
#include "core/ProfilePicture.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

using namespace vellum;
using namespace vellum::test;

namespace {

// Shared bitmap context for tests that do not care about the target; it is not a print context, so
// on a non-printer canvas even a DontPrint object is drawn with it.
const TRenderContext kBitmap = TRenderContext::Bitmap({});

// A bitmap whose bits the blend path may use.
class TBitsCanvas : public TRecordingCanvas {
public:
    using TRecordingCanvas::TRecordingCanvas;
    // Reporting accessible bits is what lets DrawTo take the blend path on a recording canvas; the
    // blend test picks this subclass or the plain canvas per case.
    bool HasAccessibleBits() const override { return true; }
};

// Counts figure records only, so clip and image records that DrawTo or PaintOn add around the
// paint do not affect assertions about whether the shape was drawn.
int Figures(const TRecordingCanvas& canvas) {
    int n = 0;
    for (const TCanvasRecord& r : canvas.Records()) n += r.Kind == TCanvasRecord::TKind::rkFigure;
    return n;
}

// The pointer refers into the canvas's own record list and is valid only while that canvas lives
// and its log is not cleared; null when nothing was drawn.
const TCanvasRecord* FirstFigure(const TRecordingCanvas& canvas) {
    for (const TCanvasRecord& r : canvas.Records())
        if (r.Kind == TCanvasRecord::TKind::rkFigure) return &r;
    return nullptr;
}

} // namespace

TEST(DrawObject, ChangesAreAnnouncedOncePerRealChange) {
    TTestShape shape;
    shape.SetRect({10, 20, 110, 70});
    TNotifyLog log(shape);
    int modifies = 0;
    shape.OnModify = [&](TDrawObject* sender) {
        EXPECT_EQ(sender, &shape);
        ++modifies;
    };

    // Setters compare before announcing: the frame {10,20,110,70} already has left 10, top 20 and
    // width 100, so these three calls stay silent.
    shape.SetLeft(10);
    shape.SetTop(20);
    shape.SetWidth(100);
    EXPECT_TRUE(log.Ids.empty());

    shape.SetRect({0, 0, 50, 50});
    // The repeated identical frame is not a change, so both the notification and OnModify are
    // counted once.
    shape.SetRect({0, 0, 50, 50});
    EXPECT_EQ(log.Count(NID_ObjectChanged), 1);
    EXPECT_EQ(modifies, 1);

    // Everything inside one update is announced once, at the outermost end.
    shape.BeginUpdate();
    shape.BeginUpdate();
    shape.SetLeft(5);
    shape.SetTop(6);
    // The inner EndUpdate only lowers the depth from 2 to 1, so the pending change is not yet
    // announced and the SetBlendRatio below joins it.
    shape.EndUpdate();
    shape.SetBlendRatio(50);
    EXPECT_EQ(log.Count(NID_ObjectChanged), 1);
    shape.EndUpdate();
    EXPECT_EQ(log.Count(NID_ObjectChanged), 2);
    EXPECT_EQ(modifies, 2);

    // An update without a change says nothing.
    shape.BeginUpdate();
    // Left is already 5 from the previous update, so nothing is pending when this update ends.
    shape.SetLeft(5);
    shape.EndUpdate();
    EXPECT_EQ(log.Count(NID_ObjectChanged), 2);
}

// Adding the shape to a site and then changing its frame is enough to set the site's Modified
// flag.
TEST(DrawObject, ModifiedMarksTheSite) {
    TFakeSite site;
    TTestShape shape;
    site.Add(&shape);
    shape.SetRect({0, 0, 10, 10});
    EXPECT_TRUE(site.Modified);
}

TEST(DrawObject, FrameIsAlwaysNormalised) {
    struct TCase {
        const char* What;
        TRect Start;
        std::function<void(TTestShape&)> Change;
        TRect Expected;
    };
    // Each case starts from a fresh shape. For "negative width", {50,0,80,10} with width -30 puts
    // the right edge at 50-30=20, and reordering gives {20,0,50,10}. SetLeft and SetTop move the
    // frame and keep its size: for "left keeps width", width 30 from left -5 ends at 25.
    const std::vector<TCase> cases = {
        {"right of left",
         {},
         [](TTestShape& s) {
             // Both axes are given reversed; the frame is reordered, not rejected.
             s.SetRect({100, 80, 20, 10});
         },
         {20, 10, 100, 80}},
        {"negative width", {50, 0, 80, 10}, [](TTestShape& s) { s.SetWidth(-30); }, {20, 0, 50, 10}},
        {"negative height", {0, 50, 10, 80}, [](TTestShape& s) { s.SetHeight(-20); }, {0, 30, 10, 50}},
        {"left keeps width", {10, 10, 40, 30}, [](TTestShape& s) { s.SetLeft(-5); }, {-5, 10, 25, 30}},
        {"top keeps height", {10, 10, 40, 30}, [](TTestShape& s) { s.SetTop(100); }, {10, 100, 40, 120}},
        {"offset", {10, 10, 40, 30}, [](TTestShape& s) { s.Offset(3, -4); }, {13, 6, 43, 26}},
        {"resize", {10, 10, 40, 30}, [](TTestShape& s) { s.SetSize(5, 6); }, {10, 10, 15, 16}},
    };
    for (const TCase& c : cases) {
        TTestShape shape;
        shape.SetRect(c.Start);
        c.Change(shape);
        EXPECT_EQ(shape.FrameRect(), c.Expected) << c.What;
        EXPECT_GE(shape.Width(), 0) << c.What;
        EXPECT_GE(shape.Height(), 0) << c.What;
    }
}

TEST(DrawObject, SelectionMovabilityAndPrintingFlags) {
    TTestShape shape;
    TNotifyLog log(shape);

    shape.SetSelectable(false);
    // While the shape is unselectable, selecting is ignored and announces nothing.
    shape.SetSelected(true);
    EXPECT_FALSE(shape.Selected());
    EXPECT_TRUE(log.Ids.empty());
    // Deselecting is always announced, even when nothing changes.
    shape.SetSelected(false);
    EXPECT_EQ(log.Count(NID_SelectionChanged), 1);

    shape.SetSelectable(true);
    shape.SetSelected(true);
    EXPECT_TRUE(shape.Selected());
    // Withdrawing selectability also drops the selection, which is the third SelectionChanged
    // after the deselect and the select above.
    shape.SetSelectable(false);
    EXPECT_FALSE(shape.Selected());
    EXPECT_EQ(log.Count(NID_SelectionChanged), 3);

    log.Ids.clear();
    // Movability starts out true, so this call changes nothing and is silent.
    shape.SetMovable(true);
    EXPECT_TRUE(log.Ids.empty());
    shape.SetMovable(false);
    // A card object announces the change first, then the new movability.
    EXPECT_EQ(log.Ids, (std::vector<TGUID>{NID_ObjectChanged, NID_MovableChanged}));

    log.Ids.clear();
    // Unlike movability, the print flag announces its own notification before ObjectChanged; the
    // repeated call adds nothing.
    shape.SetDontPrint(true);
    shape.SetDontPrint(true);
    EXPECT_EQ(log.Ids, (std::vector<TGUID>{NID_DontPrintChanged, NID_ObjectChanged}));

    log.Ids.clear();
    shape.SetBlendShade(true);
    shape.SetBlendShade(true);
    // The ratio is already 100, so only the first SetBlendShade counts as a change.
    shape.SetBlendRatio(100);
    EXPECT_EQ(log.Count(NID_ObjectChanged), 1);
}

TEST(DrawObject, DestructionIsAnnounced) {
    auto shape = std::make_unique<TTestShape>();
    TNotifyLog log(*shape);
    TPersistent* sender = nullptr;
    log.Listener.SetCallback([&](TPersistent* s, const TGUID& id) {
        if (id == NID_ObjectDestroyed) sender = s;
    });
    // The raw pointer is kept only for comparison with the sender and is never used after the
    // reset.
    TTestShape* raw = shape.get();
    shape.reset();
    EXPECT_EQ(sender, raw);
    // The destroyed shape's broadcaster detaches the listener, leaving it with no broadcaster.
    EXPECT_EQ(log.Listener.BroadcasterCount(), 0);
}

TEST(DrawObject, CloneCopiesTheCardStateButNotLayerOrHandler) {
    TComponent menu;
    TTestShape source;
    source.SetRect({10, 20, 30, 40});
    source.SetBorder(true);
    source.SetSelected(true);
    source.Appendix()->Add(QStringLiteral("memo=1"));
    source.SetPopupMenu(&menu);
    source.SetEnabled(false);
    source.SetMovable(false);
    source.SetTag(77);
    source.SetHint(QStringLiteral("ヒント"));
    source.SetCursor(crHandPoint);
    source.SetDontPrint(true);
    source.SetBlendShade(true);
    source.SetBlendRatio(40);
    // The layer group and the OnModify handler are set only to show they are not carried over: the
    // clone reads layer group 0 and has no handler.
    source.SetLayerGroup(-50);
    source.OnModify = [](TDrawObject*) {};

    TComponent owner;
    // CloneInto creates the copy under the given owner; the cast checks that it has the source's
    // concrete class.
    TDrawObject& copy = CloneInto(source, owner);
    auto* clone = dynamic_cast<TTestShape*>(&copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Owner(), &owner);
    EXPECT_EQ(clone->FrameRect(), source.FrameRect());
    EXPECT_TRUE(clone->Border());
    EXPECT_TRUE(clone->Selected());
    EXPECT_EQ(clone->Appendix()->Items(), QStringList{QStringLiteral("memo=1")});
    // The clone points at the same menu component as the source.
    EXPECT_EQ(clone->PopupMenu(), &menu);
    EXPECT_FALSE(clone->Enabled());
    EXPECT_FALSE(clone->Movable());
    EXPECT_EQ(clone->Tag(), 77);
    EXPECT_EQ(clone->Hint(), QStringLiteral("ヒント"));
    EXPECT_EQ(clone->Cursor(), crHandPoint);
    EXPECT_TRUE(clone->DontPrint());
    EXPECT_TRUE(clone->BlendShade());
    EXPECT_EQ(clone->BlendRatio(), 40);
    EXPECT_EQ(clone->LayerGroup(), 0);
    EXPECT_FALSE(clone->OnModify);

    // A whole assignment is one change.
    TTestShape target;
    TNotifyLog log(target);
    // Assign sets many properties, but they reach listeners as a single ObjectChanged.
    target.Assign(&source);
    EXPECT_EQ(log.Count(NID_ObjectChanged), 1);

    // A reference to a menu that goes away is cleared.
    {
        TComponent shortLived;
        target.SetPopupMenu(&shortLived);
    }
    EXPECT_EQ(target.PopupMenu(), nullptr);
}

TEST(DrawObject, DontPrintObjectsStayOffPrinters) {
    TTestShape shape;
    shape.SetRect({0, 0, 100, 100});
    shape.SetDontPrint(true);

    // Canvas arguments are the canvas rectangle, the resolution and whether it is a printer.
    TRecordingCanvas bitmap({0, 0, 200, 200}, 96, false);
    shape.DrawTo(bitmap, kBitmap);
    EXPECT_EQ(Figures(bitmap), 1);

    // A printer's canvas leaves it out whatever the context says.
    TRecordingCanvas printer({0, 0, 200, 200}, 600, true);
    shape.DrawTo(printer, kBitmap);
    EXPECT_EQ(Figures(printer), 0);

    // The print preview draws on a bitmap but as if printing.
    TRecordingCanvas preview({0, 0, 200, 200}, 96, false);
    TRenderContext forPrint = TRenderContext::Print(TRenderTarget::rtBitmap, {});
    forPrint.Preview = true;
    shape.DrawTo(preview, forPrint);
    EXPECT_EQ(Figures(preview), 0);

    shape.SetDontPrint(false);
    shape.DrawTo(printer, forPrint);
    // Once the flag is cleared, the same printer canvas with a print context draws the figure, so
    // only DontPrint kept it out before.
    EXPECT_EQ(Figures(printer), 1);
}

TEST(DrawObject, DrawToClipsToTheBoundsAndRestoresTheCanvas) {
    TTestShape shape;
    shape.SetRect({10, 10, 50, 50});
    TRecordingCanvas canvas({0, 0, 200, 200});
    // A non-default pen is set first so the check below proves DrawTo gives back the canvas's own
    // pen after the shape has painted with its own.
    canvas.SetPen({TPenStyle::psDash, 3, 0x123456});
    shape.DrawTo(canvas, kBitmap);
    EXPECT_EQ(Figures(canvas), 1);
    EXPECT_FALSE(canvas.HasClip());
    EXPECT_EQ(canvas.Pen().Style, TPenStyle::psDash);

    // Outside the clip nothing is drawn at all.
    canvas.ClearLog();
    canvas.IntersectClipRect({100, 100, 200, 200});
    // The log is cleared a second time to drop the record of the IntersectClipRect call itself;
    // the clip {100,100,200,200} misses the frame {10,10,50,50}, so DrawTo must add no record at
    // all.
    canvas.ClearLog();
    shape.DrawTo(canvas, kBitmap);
    EXPECT_TRUE(canvas.Records().empty());

    // A failing paint still gives the canvas back as it was.
    TRecordingCanvas other({0, 0, 200, 200});
    shape.FailPaint = true;
    // FailPaint makes the shape's paint throw; DrawTo lets the exception through but still removes
    // the clip it set.
    EXPECT_THROW(shape.DrawTo(other, kBitmap), std::runtime_error);
    EXPECT_FALSE(other.HasClip());
}

namespace {
int GBlendCalls = 0;
int GBlendRatio = -1;
TRect GBlendArea;
bool GBlendResult = true;
// Blend painter installed by the blend test: it counts calls, keeps the last ratio and area, and
// returns GBlendResult, where false reports that it could not blend.
bool CountingBlend(const TDrawObject&, TCanvas&, const TRect& area, int ratio, const TRenderContext&) {
    ++GBlendCalls;
    GBlendRatio = ratio;
    GBlendArea = area;
    return GBlendResult;
}
} // namespace

TEST(DrawObject, BlendGoesThroughTheOneHookOnlyWhenNeededAndPossible) {
    SetBlendPainter(&CountingBlend);
    struct TCase {
        const char* What;
        int Ratio;
        bool Shade;
        bool Bits;
        bool Refuse;
        bool PainterSucceeds;
        int ExpectedBlends;
        int ExpectedPaints;
    };
    // A full ratio without shade paints directly; shade alone sends even ratio 100 to the painter;
    // a canvas without bits still calls it; refusing the blend capability bypasses it; a painter
    // returning false is followed by a direct paint, so that case counts one blend and one paint.
    const TCase cases[] = {
        {"plain", 100, false, true, false, true, 0, 1},
        {"shade at full ratio", 100, true, true, false, true, 1, 0},
        {"ratio", 60, false, true, false, true, 1, 0},
        {"no bits: a picture with alpha", 60, false, false, false, true, 1, 0},
        {"capability refused", 60, false, true, true, true, 0, 1},
        {"blender could not", 60, false, true, false, false, 1, 1},
    };
    for (const TCase& c : cases) {
        // Counters are reset per case; the ratio and area globals keep the previous case's values,
        // so they are checked only when a blend was expected.
        GBlendCalls = 0;
        GBlendResult = c.PainterSucceeds;
        TTestShape shape;
        shape.SetRect({10, 10, 50, 50});
        shape.SetBlendRatio(c.Ratio);
        shape.SetBlendShade(c.Shade);
        shape.RefuseBlend = c.Refuse;
        std::unique_ptr<TRecordingCanvas> canvas =
            c.Bits ? std::make_unique<TBitsCanvas>(TRect{0, 0, 200, 200})
                   : std::make_unique<TRecordingCanvas>(TRect{0, 0, 200, 200});
        shape.DrawTo(*canvas, kBitmap);
        EXPECT_EQ(GBlendCalls, c.ExpectedBlends) << c.What;
        EXPECT_EQ(shape.Paints, c.ExpectedPaints) << c.What;
        if (c.ExpectedBlends) {
            EXPECT_EQ(GBlendRatio, c.Ratio) << c.What;
            EXPECT_EQ(GBlendArea, (TRect{10, 10, 50, 50})) << c.What;
        }
    }
    // Uninstalling the painter keeps later tests away from the counting hook; with no painter,
    // even ratio 50 on a canvas with bits is painted directly.
    SetBlendPainter(nullptr);

    // Without a blender everything is painted directly.
    TTestShape shape;
    shape.SetRect({10, 10, 50, 50});
    shape.SetBlendRatio(50);
    TBitsCanvas canvas({0, 0, 200, 200});
    shape.DrawTo(canvas, kBitmap);
    EXPECT_EQ(shape.Paints, 1);
}

TEST(DrawObject, MaskIsFilledOpaqueAndImageIsPaintedIntoItsCanvas) {
    TTestShape shape;
    shape.SetRect({0, 0, 10, 10});
    TRecordingCanvas mask({0, 0, 20, 20});
    shape.DrawMask(mask, kBitmap);
    ASSERT_EQ(Figures(mask), 1);
    // The mask figure is filled clWhite whatever the shape's own colours, and afterwards the mask
    // canvas's current brush reads clBlack.
    EXPECT_EQ(mask.Records()[0].Brush.Color, clWhite);
    EXPECT_EQ(mask.Brush().Color, clBlack);

    TRecordingCanvas image({0, 0, 20, 20});
    // CreateImage paints the figure into the canvas it is given.
    shape.CreateImage(image, kBitmap);
    EXPECT_EQ(Figures(image), 1);
}

TEST(DrawObject, OnSitePaintMapsLogicalUnitsAndShowsFailures) {
    TFakeSite site; // 96 dpi, 100 %
    TTestShape shape;
    site.Add(&shape);
    shape.SetRect({254, 254, 508, 381});
    // One inch at 96 dpi, rounded outward, plus one pixel right and bottom.
    EXPECT_EQ(shape.BoundsRect(), (TRect{96, 96, 193, 145}));

    // The canvas matches the bounds computed above: 193-96 = 97 pixels wide and 145-96 = 49 high.
    TRecordingCanvas canvas({0, 0, 97, 49});
    shape.PaintOn(canvas);
    ASSERT_EQ(Figures(canvas), 1);
    const TDevicePath& path = FirstFigure(canvas)->Path;
    ASSERT_EQ(path.Points.size(), 4u);
    // The frame lands on the control's own pixels: 1 inch = 96 px, 0.5 inch = 48 px.
    EXPECT_EQ(path.Points[0], (TPoint{0, 0}));
    // Corner 2 is the far corner of the frame, 96 by 48 pixels from the control's origin; the
    // extra bounds pixel is not part of the path.
    EXPECT_EQ(path.Points[2], (TPoint{96, 48}));
    // PaintOn hands the canvas back with an identity mapping.
    EXPECT_EQ(canvas.Mapping(), TCoordMapping());

    // A paint that throws is reported; from then on the failure pattern shows.
    static std::vector<std::string> reported;
    // Static, so the reporter lambda, which captures nothing, can append to it.
    reported.clear();
    SetPaintFailureReporter(
        [](const TDrawObject&, const std::exception* e) { reported.push_back(e ? e->what() : "?"); });
    // The guard uninstalls the reporter even if an assertion below ends the test early.
    const auto uninstall = qScopeGuard([] { SetPaintFailureReporter(nullptr); });
    shape.FailPaint = true;
    TRecordingCanvas failed({0, 0, 97, 49});
    // PaintOn does not pass the exception on: it reports its what() text, latches PaintFailed and
    // still restores the mapping.
    EXPECT_NO_THROW(shape.PaintOn(failed));
    EXPECT_TRUE(shape.PaintFailed());
    EXPECT_EQ(reported, std::vector<std::string>{"paint failed"});
    EXPECT_EQ(failed.Mapping(), TCoordMapping());
    shape.FailPaint = false;
    TRecordingCanvas pattern({0, 0, 97, 49});
    shape.PaintOn(pattern);
    EXPECT_EQ(shape.Paints, 2);
    ASSERT_NE(FirstFigure(pattern), nullptr);
    const TCanvasRecord& hatch = *FirstFigure(pattern);
    // The first figure is the hatched failure fill with a diagonal-cross brush; the loop below
    // looks for an image record placed at (1,1).
    EXPECT_EQ(hatch.Brush.Style, TBrushStyle::bsDiagCross);
    EXPECT_EQ(hatch.Brush.Color, 0x0000FFu);
    bool caption = false;
    for (const TCanvasRecord& r : pattern.Records())
        caption |= r.Kind == TCanvasRecord::TKind::rkImage && r.Image.Dest.Left == 1 && r.Image.Dest.Top == 1;
    EXPECT_TRUE(caption);
}

TEST(DrawObject, BorderAndOpaqueControlsAbove) {
    struct TOpaque : TGraphicControl {
        bool IsOpaque() const override { return true; }
    };
    TFakeSite site;
    TTestShape shape;
    TOpaque cover;
    site.Add(&shape);
    site.Add(&cover);
    // A frame of 254 units is one inch, 96 pixels at the site's resolution; the canvas is 97
    // pixels to include the extra bounds pixel. The cover is added after the shape, so it lies
    // above it.
    shape.SetRect({0, 0, 254, 254});
    cover.SetBounds(10, 10, 20, 20);
    shape.SetBorder(true);
    TRecordingCanvas canvas({0, 0, 97, 97});
    shape.PaintOn(canvas);
    ASSERT_GE(Figures(canvas), 2);
    EXPECT_EQ(canvas.Records().front().Kind, TCanvasRecord::TKind::rkClip);
    ASSERT_TRUE(canvas.Records().front().Clip.has_value());
    // The first record is the clip that cuts out the opaque cover, so a point within the cover's
    // bounds is outside it.
    EXPECT_FALSE(canvas.Records().front().Clip->contains(QPoint(15, 15)));
    bool border = false;
    for (const TCanvasRecord& r : canvas.Records())
        border |= r.Kind == TCanvasRecord::TKind::rkFigure && r.Pen.Color == 0xFF0000 && !r.Fill;
    EXPECT_TRUE(border);
}

TEST(DrawObject, HitTestAndMouseMessagesGoThroughTheSite) {
    TFakeSite site;
    // Zoom 200 doubles the 96 dpi to 192 pixels per inch, so 254 units map to 192 pixels.
    site.Zoom = 200;
    TTestShape shape;
    site.Add(&shape);
    shape.SetRect({254, 0, 508, 254}); // device 192..384 at 192 px per inch
    EXPECT_EQ(shape.Left(), 254);
    EXPECT_EQ(shape.BoundsRect().Left, 192);
    EXPECT_TRUE(shape.HitTestMessage({0, 0}));
    // Hit-test points are relative to the control: the frame is 192 pixels wide, so x 191 hits and
    // x 192 misses.
    EXPECT_TRUE(shape.HitTestMessage({191, 191}));
    EXPECT_FALSE(shape.HitTestMessage({192, 10}));
    site.Dragging = true;
    // While the site is dragging, the control reports no hit anywhere.
    EXPECT_FALSE(shape.HitTestMessage({10, 10}));
    site.Dragging = false;

    shape.MouseDown(TMouseButton::mbLeft, ssLeft, {5, 6});
    ASSERT_EQ(site.MouseDowns.size(), 1u);
    EXPECT_EQ(site.MouseDowns[0].Object, &shape);
    EXPECT_EQ(site.MouseDowns[0].Handle, -1);
    // Points are passed on in site coordinates: the control's left 192 plus 5 gives 197, and the
    // handle -1 is recorded with the press.
    EXPECT_EQ(site.MouseDowns[0].Point, (TPoint{197, 6}));
    shape.MouseMove(0, {1, 2});
    ASSERT_EQ(site.MouseMoves.size(), 1u);
    // The move is shifted the same way: 192 plus 1 gives 193.
    EXPECT_EQ(site.MouseMoves[0], (TPoint{193, 2}));
    // A double-click goes to the designers, not to the site's mouse-down.
    shape.MouseDown(TMouseButton::mbLeft, ssLeft | ssDouble, {5, 6});
    EXPECT_EQ(site.MouseDowns.size(), 1u);
}

TEST(DrawObject, CapabilitiesByIdentityWithVeto) {
    TTestShape shape;
    TDOGroup group;
    EXPECT_NE(shape.Capability<IDOFrameRect>(), nullptr);
    EXPECT_NE(shape.Capability<IDOPlacement>(), nullptr);
    EXPECT_NE(shape.Capability<IDODraw>(), nullptr);
    EXPECT_NE(shape.Capability<IDOBlend>(), nullptr);
    EXPECT_EQ(shape.Capability<IDORotate>(), nullptr);
    EXPECT_EQ(group.Capability<IDOFrameRect>(), nullptr);
    EXPECT_NE(group.Capability<IDOEncloseBounds>(), nullptr);
    EXPECT_EQ(group.Capability<IDOBlend>(), nullptr);
    shape.RefuseBlend = true;
    // Refusing the blend capability removes only IDOBlend; the shape still offers placement.
    EXPECT_EQ(shape.Capability<IDOBlend>(), nullptr);
    EXPECT_NE(shape.Capability<IDOPlacement>(), nullptr);
}

// A kind that refuses one capability by its identifier refuses every other
// capability sharing it.
TEST(DrawObject, CapabilityIdentifiersAreDistinct) {
    const TGUID ids[] = {IDOEncloseBounds::IID, IDORotate::IID,         IDOLine::IID,
                         IDOCurve::IID,         IDOStraightSnap::IID,   IDOBlend::IID,
                         IDOFrameRect::IID,     IDOPlacement::IID,      IDODraw::IID,
                         IDODesigner::IID,      IDOColor::IID,          IDOSubColor::IID,
                         IDOFont::IID,          IDOAlign::IID,          IDOAutoSize::IID,
                         IDOVertical::IID,      IDOFeedAngle::IID,      IDOFaceFit::IID,
                         IDOUpgrade::IID,       IDOProfilePicture::IID, IDOProfileGuid::IID,
                         IDOProfileField::IID,  IDOCardRead::IID};
    // Every pair is compared once, and the failure message names both indexes.
    for (size_t i = 0; i < std::size(ids); ++i)
        for (size_t j = i + 1; j < std::size(ids); ++j) EXPECT_FALSE(ids[i] == ids[j]) << i << " and " << j;
}

TEST(DrawObject, AppendixChangesCountAsModifications) {
    TTestShape shape;
    int modifies = 0;
    shape.OnModify = [&](TDrawObject*) { ++modifies; };
    TStringList lines({QStringLiteral("a"), QStringLiteral("b")});
    shape.SetAppendix(&lines);
    // Only the content counts: handing over the same lines again adds no modification.
    shape.SetAppendix(&lines);
    EXPECT_EQ(modifies, 1);
    EXPECT_EQ(shape.Appendix()->Items(), lines.Items());
    shape.SetAppendix(nullptr);
    // Passing null empties the appendix and counts as the second modification.
    EXPECT_EQ(shape.Appendix()->Count(), 0);
    EXPECT_EQ(modifies, 2);
}

TEST(DrawObject, ItsListenerForwardsToNotify) {
    struct TListening : TTestShape {
        std::vector<TGUID> Heard;
        void Notify(TPersistent*, const TGUID& id) override { Heard.push_back(id); }
    };
    TListening listening;
    TTestShape other;
    // The shape's own listener, attached to another shape's broadcaster, passes every notification
    // to the virtual Notify in the order sent.
    listening.Listener().Attach(&other.Broadcaster());
    other.SetSelected(true);
    other.SetRect({0, 0, 1, 1});
    EXPECT_EQ(listening.Heard, (std::vector<TGUID>{NID_SelectionChanged, NID_ObjectChanged}));
}
