// Bending real arcs and texts with the curve ghosts; each drag is one step in
// the history.
#include "base/StringList.h"
#include "core/Pivot.h"
#include "editing/ActionGhostList.h"
#include "editing/ActionList.h"
#include "editing/CurveGhost.h"
#include "editing/DrawSite.h"
#include "editing/GhostDesigners.h"
#include "editing/Snap.h"
#include "objects/LOCurve.h"
#include "objects/LOTextMeishi.h"

#include <gtest/gtest.h>

namespace vellum {
namespace {

// Each test starts from an empty, enabled history, a fresh ghost list and a site at 96 DPI with
// scale 100 and a 910 x 550 logical card, so the points asserted below do not depend on any
// earlier test.
class CurveEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The action ghost list is what lets a finished drag land in ActionList, which the undo
        // checks rely on; TearDown puts a plain TGhostList back.
        SetGhostList(std::make_unique<TActionGhostList>());
        ActionList().Clear();
        ActionList().SetEnabled(true);
        // Move mode is shared state, so it is reset to its default before every test.
        MoveMode() = TMoveMode{};
        Site.SetDeviceDPI(96);
        Site.Scaler().SetScale(100);
        Site.SetLogWidth(910);
        Site.SetLogHeight(550);
    }
    void TearDown() override {
        // Both the ghost list and the history outlive the fixture, so they are restored and
        // emptied here.
        SetGhostList(std::make_unique<TGhostList>());
        ActionList().Clear();
    }
    // A whole press, move and release on one handle in one call: a single curve ghost starts at
    // `from` inside the site's logical client rect, moves once by `delta` and finishes.
    void Drag(TDrawObject& object, int handle, TPoint from, TPoint delta) {
        GhostList().Add(std::make_unique<TCurveGhost>(object, handle));
        GhostList().Start(Site, Site.LogicalClientRect(), from, 0);
        GhostList().Move(0, {from.X + delta.X, from.Y + delta.Y});
        GhostList().Finish();
    }
    TDrawSite Site;
};

TEST_F(CurveEditingTest, DraggingTheMiddleOfAnArcBendsItAndUndoes) {
    auto* arc = new TLOCurve(&Site);
    arc->SetStartPoint({200, 300});
    arc->SetEndPoint({600, 300});
    Site.PlaceObject(*arc);
    // The straight chord from (200, 300) to (600, 300) has its middle at x 400, and y 270 lies 30
    // above it, the bulge seen again after both undos.
    const TPoint middle = arc->GetMiddlePoint();
    EXPECT_EQ(middle, (TPoint{400, 270}));
    // Lifting the middle 70 from 270 to 200 puts it 100 above the chord, so the bulge becomes 100.
    Drag(*arc, TCurveGhost::BulgeHandle, middle, {0, -70});
    EXPECT_EQ(arc->Bulge(), 100);
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("移動・サイズ変更"));
    // Both ends move against each other; the arc keeps its middle point.
    Drag(*arc, TCurveGhost::EndHandle, arc->EndPoint(), {20, 0});
    // Moving the end 20 to the right moves the start 20 to the left, from 200 to 180, so the chord
    // stays centred on 400 and the middle stays near y 200.
    EXPECT_EQ(arc->StartPoint(), (TPoint{180, 300}));
    EXPECT_EQ(arc->EndPoint(), (TPoint{620, 300}));
    EXPECT_NEAR(arc->GetMiddlePoint().Y, 200, 1);
    // There is one undo per drag: the first restores the end point and the second restores the
    // bulge of 30.
    ActionList().Undo();
    ActionList().Undo();
    EXPECT_EQ(arc->Bulge(), 30);
    EXPECT_EQ(arc->EndPoint(), (TPoint{600, 300}));
}

TEST_F(CurveEditingTest, AStraightTextBendsFromItsCentreAndSnapsBackNearStraight) {
    auto* text = new TLOTextMeishiV3(&Site);
    TStringList lines;
    lines.SetItems({QStringLiteral("名刺")});
    text->SetText(lines);
    text->SetRect({300, 250, 600, 350});
    Site.PlaceObject(*text);
    // Straight, the text has the rectangle's handles and one to bend it from.
    TDOCurveGhostDesigner curves;
    TDOTextGhostDesigner straight;
    // While the text is straight, only the text designer gives it handles; the curve designer
    // refuses it.
    EXPECT_FALSE(curves.CreateHandles(text));
    EXPECT_TRUE(straight.CreateHandles(text));
    Site.RemoveHandles();
    // A bend ghost can start from the straight text; Cancel drops it before the real drags below.
    EXPECT_TRUE(straight.StartGhost(text, TCurveGhost::BulgeHandle));
    GhostList().Cancel();

    // A bend of less than 50 units snaps back to straight.
    Drag(*text, TCurveGhost::BulgeHandle, {450, 300}, {0, -40});
    EXPECT_EQ(text->Bulge(), 0);
    EXPECT_EQ(text->FrameRect(), (TRect{300, 250, 600, 350}));
    // A 120-unit pull keeps the text level and its middle on x 450, moving the middle up to about
    // 300 - 120 = 180.
    Drag(*text, TCurveGhost::BulgeHandle, {450, 300}, {0, -120});
    EXPECT_NEAR(text->Bulge(), 120, 1);
    EXPECT_EQ(text->Angle(), 0);
    EXPECT_EQ(text->GetMiddlePoint().X, 450);
    EXPECT_NEAR(text->GetMiddlePoint().Y, 180, 1);
    // Bent, it belongs to the curve designer.
    EXPECT_FALSE(straight.CreateHandles(text));
    EXPECT_TRUE(curves.CreateHandles(text));
    Site.RemoveHandles();
    // One undo takes the whole bend away.
    ActionList().Undo();
    EXPECT_EQ(text->Bulge(), 0);
}

TEST_F(CurveEditingTest, AStraightTextIsPressedInItsMiddleToMoveAndBentFromItsOwnHandle) {
    // One text well inside the card, one against its top edge (its bend handle goes below).
    for (const TRect frame : {TRect{300, 250, 600, 350}, TRect{300, 0, 600, 100}}) {
        auto* text = new TLOTextMeishiV3(&Site);
        TStringList lines;
        lines.SetItems({QStringLiteral("名刺")});
        text->SetText(lines);
        text->SetRect(frame);
        Site.PlaceObject(*text);
        TDOTextGhostDesigner straight;
        ASSERT_TRUE(straight.CreateHandles(text));
        // Pressing the text's centre must reach the text itself, not a handle lying over it.
        const TPoint centre = Site.LogicalToDevice(RectCenter(frame));
        EXPECT_EQ(Site.ControlAt(centre), text);
        const TPivot* bend = nullptr;
        // The bend handle is the site child that is a pivot with the bulge handle index.
        for (int i = 0; i < Site.ChildCount(); ++i)
            if (auto* pivot = dynamic_cast<const TPivot*>(Site.Child(i));
                pivot && pivot->HandleIndex() == TCurveGhost::BulgeHandle)
                bend = pivot;
        ASSERT_NE(bend, nullptr);
        const TRect b = bend->BoundsRect();
        const TRect device = Site.LogicalToDevice(frame);
        // The handle must sit wholly above or wholly below the frame in device coordinates, so it
        // never covers the text. The next check keeps it on the card, which forces it below the
        // frame when the frame starts at top 0.
        EXPECT_TRUE(b.Bottom <= device.Top || b.Top >= device.Bottom) << frame.Top;
        EXPECT_GE(b.Top, 0);
        Site.RemoveHandles();
    }
}

} // namespace
} // namespace vellum
