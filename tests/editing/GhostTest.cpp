// Dragging objects on the site core: moving, resizing, rotating, line
// ends and drawing new objects, each drag one step in the history.

#include "GhostKinds.h"
#include "SiteFixture.h"

#include "editing/ActionGhostList.h"
#include "editing/ActionList.h"
#include "editing/CurveGhost.h"
#include "editing/DOAddDelAction.h"
#include "editing/GhostDesigners.h"
#include "editing/LineGhost.h"
#include "editing/MoveGhost.h"
#include "editing/RectGhost.h"
#include "editing/RotateGhost.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vellum::test {
namespace {

class GhostTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetGhostList(std::make_unique<TActionGhostList>());
        ActionList().Clear();
        ActionList().SetEnabled(true);
        MoveMode() = TMoveMode{};
        SetUpCard(Site);
    }
    void TearDown() override {
        SetGhostList(std::make_unique<TGhostList>());
        ActionList().Clear();
        MoveMode() = TMoveMode{};
    }
    TTurnShape& AddTurn(const TRect& frame) {
        auto* shape = new TTurnShape(&Site);
        shape->SetRect(frame);
        Site.PlaceObject(*shape);
        return *shape;
    }
    // One drag from a point by delta with the keys held at its end.
    void Drag(std::unique_ptr<TGhost> ghost, TPoint from, TPoint delta, TShiftState shift = 0) {
        GhostList().Add(std::move(ghost));
        GhostList().Start(Site, Site.LogicalClientRect(), from, 0);
        GhostList().Move(shift, {from.X + delta.X, from.Y + delta.Y});
        GhostList().Finish();
    }
    TDrawSite Site; // 910 x 550
};

TEST_F(GhostTest, RotatingWithShiftStepsByFortyFiveDegrees) {
    const struct {
        double Degrees;
        TShiftState Shift;
        int Angle;
    } cases[] = {{22, ssShift, 0},    {23, ssShift, 45}, {-22, ssShift, 0},
                 {-23, ssShift, -45}, {22, 0, 22},       {100, 0, 100}};
    for (const auto& c : cases) {
        TTurnShape& shape = AddTurn({400, 200, 500, 300}); // centre (450, 250)
        const double a = c.Degrees * std::numbers::pi / 180;
        const TPoint from{650, 250};
        const TPoint to{450 + RoundI(200 * std::cos(a)), 250 + RoundI(200 * std::sin(a))};
        Drag(std::make_unique<TRotateGhost>(shape), from, {to.X - from.X, to.Y - from.Y}, c.Shift);
        EXPECT_EQ(shape.Angle, c.Angle) << c.Degrees;
        if (c.Angle != 0) {
            EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("回転"));
        }
        delete &shape;
    }
}

TEST_F(GhostTest, ResizingKeepsTheOppositeSideTheMinimumAndTheAspect) {
    const struct {
        TRect Frame;
        bool Aspect;
        int Handle;
        TPoint Delta;
        TShiftState Shift;
        TRect Expected;
    } cases[] = {
        // Right edge, aspect locked: the left edge and the vertical centre stay.
        {Bounds(100, 100, 100, 50), true, 6, {20, 0}, 0, {100, 95, 220, 155}},
        // A tall picture keeps growing by its right edge.
        {Bounds(100, 100, 100, 400), true, 6, {20, 0}, 0, {100, 60, 220, 540}},
        // Bottom edge of a locked shape widens it about its centre.
        {Bounds(100, 100, 100, 50), true, 4, {0, 10}, 0, {90, 100, 210, 160}},
        // Shift locks a free shape, and frees a locked one.
        {Bounds(100, 100, 100, 50), false, 7, {20, 50}, ssShift, {100, 100, 220, 160}},
        {Bounds(100, 100, 100, 50), true, 7, {20, 50}, ssShift, {100, 100, 220, 200}},
        // Corners move two edges; past the opposite edge the frame flips.
        {Bounds(100, 100, 100, 50), false, 0, {-10, -20}, 0, {90, 80, 200, 150}},
        {Bounds(100, 100, 100, 50), false, 1, {150, 0}, 0, {200, 100, 250, 150}},
        // Never below 2.0 mm, unless Ctrl is held.
        {Bounds(100, 100, 100, 50), false, 7, {-95, -45}, 0, {100, 100, 120, 120}},
        {Bounds(100, 100, 100, 50), false, 7, {-95, -45}, ssCtrl, {100, 100, 105, 105}},
        {Bounds(100, 100, 100, 50), false, 3, {0, 45}, 0, {100, 130, 200, 150}},
    };
    for (const auto& c : cases) {
        TTurnShape& shape = AddTurn(c.Frame);
        shape.Aspect = c.Aspect;
        Drag(std::make_unique<TRectGhost>(shape, c.Handle), HandlePoint(c.Frame, c.Handle), c.Delta, c.Shift);
        EXPECT_EQ(shape.FrameRect(), c.Expected) << c.Handle << " " << c.Delta.X << "," << c.Delta.Y;
        delete &shape;
    }
}

TEST_F(GhostTest, ARotatedFrameKeepsItsOppositeSideOnScreen) {
    TTurnShape& shape = AddTurn(Bounds(300, 200, 100, 50));
    shape.SetAngle(90);
    // Turned a quarter, the right edge handle points down the screen.
    const TPoint handle{350, 275};
    Drag(std::make_unique<TRectGhost>(shape, 6), handle, {0, 20});
    EXPECT_EQ(shape.FrameRect().Width(), 120);
    // The left edge (now on top, at y 175) stays where it was.
    EXPECT_EQ(RectCenter(shape.FrameRect()), (TPoint{350, 235}));
}

TEST_F(GhostTest, MovingFollowsTheModeAndStaysInsideTheCard) {
    const struct {
        TPoint Delta;
        TShiftState Shift;
        TMoveMode Mode;
        TPoint Centre;
    } cases[] = {
        {{30, 40}, 0, {}, {180, 190}},
        {{30, 40}, ssShift, {}, {150, 190}},                   // vertical only
        {{40, 30}, ssShift, {}, {190, 150}},                   // horizontal only
        {{30, 30}, ssShift, {}, {150, 180}},                   // a tie keeps the vertical
        {{30, 40}, ssAlt, {.ParallelMove = true}, {180, 190}}, // Alt: plain
        {{-1000, 2000}, 0, {}, {10, 540}},                     // 1 mm inside the card
    };
    for (const auto& c : cases) {
        MoveMode() = c.Mode;
        TTurnShape& shape = AddTurn({100, 100, 200, 200});
        Drag(std::make_unique<TMoveGhost>(shape), {150, 150}, c.Delta, c.Shift);
        EXPECT_EQ(RectCenter(shape.FrameRect()), c.Centre) << c.Delta.X << "," << c.Delta.Y;
        EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("移動"));
        delete &shape;
    }
}

TEST_F(GhostTest, CircularMovesTurnAboutTheCardCentreInSteps) {
    MoveMode() = {.CircumMove = true, .CircumRotate = true, .CircumPhased = true, .StepAngle = 45};
    const TPoint c{455, 275};
    TTurnShape& shape =
        AddTurn({c.X + 150, c.Y - 50, c.X + 250, c.Y + 50}); // centre at 0 degrees, radius 200
    // The pointer sweeps 30 degrees: the step rounds to 45.
    const double a = 30 * std::numbers::pi / 180;
    const TPoint from{c.X + 200, c.Y};
    const TPoint to{c.X + RoundI(200 * std::cos(a)), c.Y + RoundI(200 * std::sin(a))};
    Drag(std::make_unique<TMoveGhost>(shape), from, {to.X - from.X, to.Y - from.Y});
    const TPoint o = RectCenter(shape.FrameRect());
    EXPECT_EQ(o, (TPoint{c.X + RoundI(200 * std::cos(std::numbers::pi / 4)),
                         c.Y + RoundI(200 * std::sin(std::numbers::pi / 4))}));
    EXPECT_EQ(shape.Angle, 45);

    // Straight out from the centre: along the diameter, no turn.
    Drag(std::make_unique<TMoveGhost>(shape), o, {71, 71});
    EXPECT_EQ(shape.Angle, 45);
    EXPECT_NEAR(std::hypot(RectCenter(shape.FrameRect()).X - c.X, RectCenter(shape.FrameRect()).Y - c.Y), 300,
                1.5);

    // An object at the centre has no diameter to move along.
    TTurnShape& middle = AddTurn({c.X - 50, c.Y - 50, c.X + 50, c.Y + 50});
    Drag(std::make_unique<TMoveGhost>(middle), {c.X + 100, c.Y}, {100, 0});
    EXPECT_EQ(RectCenter(middle.FrameRect()), c);
}

TEST_F(GhostTest, ADragOfNothingRecordsNothingAndCtrlCopiesInOneStep) {
    TTurnShape& a = AddTurn({100, 100, 200, 200});
    Drag(std::make_unique<TMoveGhost>(a), {150, 150}, {0, 0});
    EXPECT_EQ(ActionList().Count(), 0);

    TTurnShape& b = AddTurn({300, 100, 400, 200});
    TTurnShape& d = AddTurn({500, 100, 600, 200});
    for (TTurnShape* s : {&a, &b, &d}) GhostList().Add(std::make_unique<TMoveGhost>(*s));
    GhostList().Start(Site, Site.LogicalClientRect(), {150, 150}, 0);
    GhostList().Move(ssCtrl, {150, 250});
    GhostList().Finish();
    EXPECT_EQ(Site.ObjectCount(), 6);
    EXPECT_EQ(a.FrameRect(), (TRect{100, 100, 200, 200})); // the sources stay
    ASSERT_EQ(ActionList().Count(), 1);
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("ドラッグコピー"));
    TDOList selected;
    Site.SelectedObjects(selected);
    ASSERT_EQ(selected.Count(), 3);
    EXPECT_EQ(static_cast<TTurnShape*>(selected.Items(0))->FrameRect().Top, 200);
    ActionList().Undo();
    EXPECT_EQ(Site.ObjectCount(), 3);
}

TEST_F(GhostTest, ShiftMakesALineEndHorizontalOrVertical) {
    const struct {
        TPoint Target; // relative to the other end
        TPoint Expected;
    } cases[] = {{{-30, -10}, {-30, 0}}, {{-10, -10}, {0, -10}}, {{0, -10}, {0, -10}}, {{25, 5}, {25, 0}}};
    for (const auto& c : cases) {
        auto* line = new TTestLine(&Site);
        line->From = {100, 100};
        line->To = {300, 300};
        Site.PlaceObject(*line);
        const TPoint other = line->To;
        const TPoint target{other.X + c.Target.X, other.Y + c.Target.Y};
        Drag(std::make_unique<TLineGhost>(*line, 0), line->From,
             {target.X - line->From.X, target.Y - line->From.Y}, ssShift);
        EXPECT_EQ(line->From, (TPoint{other.X + c.Expected.X, other.Y + c.Expected.Y})) << c.Target.X;
        EXPECT_EQ(line->To, other);
        delete line;
    }
}

TEST_F(GhostTest, CurveEndsMoveInMirrorAndTheBulgeStaysWithinTheCard) {
    const auto curve = [this] {
        auto* c = new TTestCurve(&Site);
        c->From = {100, 300};
        c->To = {500, 300};
        c->Through = {300, 200};
        Site.PlaceObject(*c);
        return c;
    };
    TTestCurve* c = curve();
    // Along the chord: the other end goes the other way, the middle stays.
    Drag(std::make_unique<TCurveGhost>(*c, TCurveGhost::StartHandle), c->From, {-10, 0});
    EXPECT_EQ(c->From, (TPoint{90, 300}));
    EXPECT_EQ(c->To, (TPoint{510, 300}));
    EXPECT_EQ(c->Through, (TPoint{300, 200}));
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("移動・サイズ変更"));
    // With Shift only the dragged end moves.
    Drag(std::make_unique<TCurveGhost>(*c, TCurveGhost::EndHandle), c->To, {20, 30}, ssShift);
    EXPECT_EQ(c->From, (TPoint{90, 300}));
    EXPECT_EQ(c->To, (TPoint{530, 330}));

    TTestCurve* bent = curve();
    Drag(std::make_unique<TCurveGhost>(*bent, TCurveGhost::BulgeHandle), bent->Through, {0, 50});
    EXPECT_EQ(bent->Through, (TPoint{300, 250}));
    // No deeper than the card's smaller side (550).
    Drag(std::make_unique<TCurveGhost>(*bent, TCurveGhost::BulgeHandle), bent->Through, {0, -3000});
    EXPECT_EQ(bent->Through, (TPoint{300, 300 - 550}));
    EXPECT_EQ(bent->Begun, 0); // the real curve is never bent itself
}

TEST_F(GhostTest, InArcModeTheBulgeWrapsTheCurveRoundTheCardCentre) {
    MoveMode().CircumMove = true;
    const TPoint c{455, 275};
    const double length = 250 * 2 * std::atan2(200.0, 150.0); // radius 250 about (300, 450)
    const struct {
        TPoint Pointer;
        double Radius;
    } cases[] = {{{455, -25}, 300}, {{855, 275}, 400}, {{465, 275}, 50}};
    for (const auto& k : cases) {
        for (bool flipped : {false, true}) {
            auto* curve = new TTestCurve(&Site);
            curve->From = flipped ? TPoint{500, 300} : TPoint{100, 300};
            curve->To = flipped ? TPoint{100, 300} : TPoint{500, 300};
            curve->Through = {300, 200};
            Site.PlaceObject(*curve);
            Drag(std::make_unique<TCurveGhost>(*curve, TCurveGhost::BulgeHandle), curve->Through,
                 {k.Pointer.X - 300, k.Pointer.Y - 200});
            const auto radius = [&c](TPoint p) { return std::hypot(p.X - c.X, p.Y - c.Y); };
            EXPECT_NEAR(radius(curve->From), k.Radius, 1.5) << k.Pointer.X;
            EXPECT_NEAR(radius(curve->To), k.Radius, 1.5) << k.Pointer.X;
            const double turned =
                std::abs(std::remainder(std::atan2(curve->To.Y - c.Y, curve->To.X - c.X) -
                                            std::atan2(curve->From.Y - c.Y, curve->From.X - c.X),
                                        2 * std::numbers::pi));
            // The same length, where the curve does not wrap more than half round.
            if (length / k.Radius < std::numbers::pi) {
                EXPECT_NEAR(k.Radius * turned, length, 3) << k.Pointer.X;
            }
            // Wrapped over the top, the start stays on the side it was.
            if (k.Pointer.Y < 0) {
                EXPECT_EQ(curve->From.X < curve->To.X, !flipped);
            }
            EXPECT_EQ(curve->Through, k.Pointer);
            delete curve;
        }
    }
}

TEST_F(GhostTest, DrawingANewObjectAddsItOrFreesIt) {
    auto* shape = new TTurnShape(&Site);
    shape->SetVisible(false);
    Site.PlaceObject(*shape);
    Drag(std::make_unique<TRectCreateGhost>(*shape), {100, 100}, {200, 100});
    // It starts as a 1 x 1 frame at the press.
    EXPECT_EQ(shape->FrameRect(), (TRect{100, 100, 301, 201}));
    EXPECT_TRUE(shape->Visible());
    EXPECT_TRUE(shape->Selected());
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("追加"));
    ActionList().Undo();
    EXPECT_EQ(Site.ObjectCount(), 0);
    ActionList().Redo();
    EXPECT_EQ(Site.ObjectCount(), 1);

    // Released without moving: the waiting object goes.
    auto* line = new TTestLine(&Site);
    line->SetVisible(false);
    Site.PlaceObject(*line);
    TObjectRef<TDrawObject> watch(line);
    Drag(std::make_unique<TLineCreateGhost>(*line), {100, 100}, {0, 0});
    EXPECT_FALSE(watch);
    EXPECT_EQ(Site.ObjectCount(), 1);
}

TEST_F(GhostTest, APressOnTheSiteDrawsTheObjectTheFactoryLeftWaiting) {
    auto designer = std::make_shared<TDORectGhostDesigner>();
    DODesigners().Register(designer);
    const auto unregister = qScopeGuard([&designer] { DODesigners().Unregister(designer.get()); });
    TTurnShape& inside = AddTurn({150, 150, 160, 160});
    auto* shape = new TTurnShape(&Site);
    shape->SetVisible(false);
    Site.PlaceObject(*shape);
    ASSERT_TRUE(DODesigners().StartGhost(shape, -2));

    // A band would take the small object; the waiting ghost alone takes the press.
    Site.MouseDown(TMouseButton::mbLeft, 0, {38, 38});
    EXPECT_EQ(GhostList().Count(), 1);
    Site.MouseMove(ssLeft, {100, 80});
    Site.MouseUp(TMouseButton::mbLeft, 0, {100, 80});
    EXPECT_TRUE(shape->Visible());
    EXPECT_TRUE(shape->Selected());
    EXPECT_GT(shape->FrameRect().Width(), 150);
    EXPECT_FALSE(inside.Selected());
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("追加"));
}

} // namespace
} // namespace vellum::test
