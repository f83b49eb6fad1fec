// The card editor's rules without a window: zoom steps, lengths, guide
// hints, alignment, placement on the card, style and arrow-key moves.

#include "SiteFixture.h"

#include "base/ClassRegistry.h"
#include "editing/ActionList.h"
#include "editing/AlignObjects.h"
#include "editing/LayoutMetrics.h"
#include "editing/StyleToolSpec.h"
#include "paper/Region.h"

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

// Each case is scale, direction and expected step. 400 and 25 are the ends and stay put. 87, 10
// and 500 are not on the step list, so each goes to its listed neighbour in the given direction:
// 87 goes to 100 or 75.
TEST(LayoutMetricsTest, ZoomStepsStopAtTheEndsAndLeaveAnAutomaticZoomForTheNeighbours) {
    struct Case {
        int Scale, Direction, Expected;
    } cases[] = {{100, 1, 150}, {100, -1, 75}, {400, 1, 400}, {25, -1, 25},
                 {87, 1, 100},  {87, -1, 75},  {10, 1, 25},   {500, -1, 400}};
    for (const Case& c : cases)
        EXPECT_EQ(NextZoomStep(c.Scale, c.Direction), c.Expected) << c.Scale << " " << c.Direction;
}

// The result is the smaller of width over 344 and height over 208. 688 by 1000 gives 200 against
// 480, so 200; 1000 by 104 gives 290 against 50, so 50. A zero card width or height gives 100 and
// is never divided by.
TEST(LayoutMetricsTest, FitZoomTakesTheNarrowerAxisAndACardWithoutExtentIs100) {
    // 910 x 550 units at 96 dpi is 344 x 208 pixels at 100 %.
    EXPECT_EQ(FitZoom(688, 1000, 910, 550, 96), 200);
    EXPECT_EQ(FitZoom(1000, 104, 910, 550, 96), 50);
    EXPECT_EQ(FitZoom(500, 500, 0, 550, 96), 100);
    EXPECT_EQ(FitZoom(500, 500, 910, 0, 96), 100);
}

// Lengths are tenths of a millimetre, and the sign shows even below one millimetre. A guide at x
// 123 on a card 910 wide is 787 units, so 78.7mm, from the right. 911 and -1 lie off the card and
// give the deletion text. Without the exact flag a position rounds to ten units, with 125 going
// up.
TEST(LayoutMetricsTest, LengthsAndGuideHints) {
    EXPECT_EQ(FormatLength(1234), QStringLiteral("123.4mm"));
    EXPECT_EQ(FormatLength(-5), QStringLiteral("-0.5mm"));
    EXPECT_EQ(FormatLength(0), QStringLiteral("0.0mm"));
    EXPECT_EQ(FormatLength(-1234), QStringLiteral("-123.4mm"));
    const TPoint card{910, 550};
    EXPECT_EQ(GuideHint({123, 0}, card), QStringLiteral("左から12.3mm 右から78.7mm"));
    EXPECT_EQ(GuideHint({0, 550}, card), QStringLiteral("上から55.0mm 下から0.0mm"));
    EXPECT_EQ(GuideHint({911, 0}, card), QStringLiteral("ｶﾞｲﾄﾞ削除"));
    EXPECT_EQ(GuideHint({0, -1}, card), QStringLiteral("ｶﾞｲﾄﾞ削除"));
    EXPECT_EQ(GuidePosition(124, false), 120);
    EXPECT_EQ(GuidePosition(125, false), 130);
    EXPECT_EQ(GuidePosition(124, true), 124);
}

class LayoutEditTest : public SiteTest {
protected:
    // SiteTest::SetUp runs first so the fake designer is registered before any shape exists. The
    // undo list is cleared here and in TearDown because tests count its entries, and none may be
    // left over.
    void SetUp() override {
        SiteTest::SetUp();
        RegisterClass(TTestShape::StaticClass());
        ActionList().Clear();
        SetUpCard(Site);
    }
    void TearDown() override {
        ActionList().Clear();
        SiteTest::TearDown();
    }
    // Keeps the order given, so a test can list objects out of their order on the card.
    TDOList List(std::initializer_list<TTestShape*> shapes) {
        TDOList list;
        for (TTestShape* s : shapes) list.Add(s);
        return list;
    }
    TDrawSite Site;
};

// On the first call the three objects are already 20 apart, so nothing moves, yet the call still
// succeeds. Clearing the list after shifting b means only the second call is counted. That call is
// a single undo step, and undoing it puts b back at 12.
TEST_F(LayoutEditTest, DistributingSpacesEvenlyInOneUndoStep) {
    // Listed out of order: the order on the card counts.
    TTestShape& c = AddShape(Site, {70, 0, 100, 10});
    TTestShape& a = AddShape(Site, {0, 20, 10, 30});
    TTestShape& b = AddShape(Site, {30, 40, 50, 50});
    ASSERT_TRUE(AlignObjects(List({&c, &a, &b}), 6));
    EXPECT_EQ(a.FrameRect(), (TRect{0, 20, 10, 30}));
    EXPECT_EQ(b.FrameRect(), (TRect{30, 40, 50, 50}));
    EXPECT_EQ(c.FrameRect(), (TRect{70, 0, 100, 10}));
    b.SetRect({12, 40, 32, 50});
    ActionList().Clear();
    ASSERT_TRUE(AlignObjects(List({&c, &a, &b}), 6));
    // Widths 10, 20, 30 in 100: gaps of 20.
    EXPECT_EQ(b.FrameRect(), (TRect{30, 40, 50, 50}));
    ASSERT_EQ(ActionList().Count(), 1);
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("位置合わせ"));
    ActionList().Undo();
    EXPECT_EQ(b.FrameRect(), (TRect{12, 40, 32, 50}));
}

// Types 0 to 5 align against the union of both frames. For type 4 the union spans 10 to 50 with
// centre 30, so a, 20 wide, goes to 20..40. For type 5 it spans 10 to 70 with centre 40, so a goes
// to 35..45 and b to 30..50.
TEST_F(LayoutEditTest, AligningEdgesAndCentresAgainstTheUnion) {
    struct Case {
        int Type;
        TRect A, B;
    } cases[] = {
        {0, {10, 10, 30, 20}, {10, 50, 50, 70}}, {1, {30, 10, 50, 20}, {10, 50, 50, 70}},
        {2, {10, 10, 30, 20}, {40, 10, 80, 30}}, {3, {10, 60, 30, 70}, {40, 50, 80, 70}},
        {4, {20, 10, 40, 20}, {10, 50, 50, 70}}, {5, {10, 35, 30, 45}, {40, 30, 80, 50}},
    };
    for (const Case& c : cases) {
        TTestShape& a = AddShape(Site, {10, 10, 30, 20});
        // For types 0, 1 and 4 b sits below a; otherwise it sits to a's right, so only the aligned
        // coordinate changes.
        TTestShape& b =
            AddShape(Site, c.Type < 2 || c.Type == 4 ? TRect{10, 50, 50, 70} : TRect{40, 50, 80, 70});
        // A single object is no alignment at all.
        EXPECT_FALSE(AlignObjects(List({&a}), c.Type));
        ASSERT_TRUE(AlignObjects(List({&a, &b}), c.Type));
        EXPECT_EQ(a.FrameRect(), c.A) << c.Type;
        EXPECT_EQ(b.FrameRect(), c.B) << c.Type;
    }
}

TEST_F(LayoutEditTest, PlacingFollowsTheFaceShapeAndTurnsTowardsTheCentre) {
    // A round card 400 wide: a small object in the middle rows touches the
    // circle's left end, one near the top stays further in.
    const TRegion round = TRegion::Ellipse({0, 0, 400, 400});
    TTestShape& middle = AddShape(Site, {150, 190, 170, 210});
    ASSERT_TRUE(PlaceObjects(List({&middle}), 0, {400, 400}, round));
    EXPECT_LE(middle.FrameRect().Left, 2);
    TTestShape& high = AddShape(Site, {150, 20, 170, 40});
    // At y 20 the circle reaches only about 287, that is 200 plus the square root of 200² less
    // 180². That is why the right edge must stay under 300.
    ASSERT_TRUE(PlaceObjects(List({&high}), 1, {400, 400}, round));
    EXPECT_LT(high.FrameRect().Right, 400 - 100);
    EXPECT_GT(high.FrameRect().Right, 200);
    // Centres.
    TTestShape& c = AddShape(Site, {0, 0, 100, 50});
    // Centring across, then down: 200 less half of 100 and 200 less half of 50 give 150 and 175.
    PlaceObjects(List({&c}), 4, {400, 400}, round);
    PlaceObjects(List({&c}), 5, {400, 400}, round);
    EXPECT_EQ(c.FrameRect(), (TRect{150, 175, 250, 225}));
    // Above the centre faces it at 0; to its right at 90; across is 90 less.
    EXPECT_EQ(FacingAngle({200, 50}, {200, 200}, false), 0);
    EXPECT_EQ(FacingAngle({350, 200}, {200, 200}, false), 90);
    EXPECT_EQ(FacingAngle({200, 350}, {200, 200}, false), 180);
    EXPECT_EQ(FacingAngle({200, 50}, {200, 200}, true), 270);
    // An empty shape leaves the object where it is.
    TTestShape& still = AddShape(Site, {10, 10, 20, 20});
    PlaceObjects(List({&still}), 0, {400, 400}, TRegion());
    EXPECT_EQ(still.FrameRect(), (TRect{10, 10, 20, 20}));
}

// Sizes from 6 to 998 are taken. Anything outside that range, not a number or empty returns the
// second argument.
TEST_F(LayoutEditTest, FontSizesOutsideTheRangeAreRefused) {
    EXPECT_EQ(AcceptFontSize(QStringLiteral("12"), 24), 12);
    EXPECT_EQ(AcceptFontSize(QStringLiteral("6"), 24), 6);
    EXPECT_EQ(AcceptFontSize(QStringLiteral("998"), 24), 998);
    for (const char* refused : {"5", "999", "0", "-3", "abc", ""})
        EXPECT_EQ(AcceptFontSize(QString::fromLatin1(refused), 20), 20) << refused;
}

// The locked object alone gives false, but a list holding one movable object gives true and moves
// only that one. At -1000 the frame, 100 wide, ends with its left 40 units before the card's edge,
// so its centre is 10 units inside.
TEST_F(LayoutEditTest, ArrowKeysMoveOnlyMovableObjectsAndKeepThemOnTheCard) {
    TTestShape& free = AddShape(Site, {100, 100, 200, 150});
    TTestShape& locked = AddShape(Site, {300, 100, 400, 150});
    locked.SetMovable(false);
    const TRect card = Site.LogicalClientRect();
    EXPECT_FALSE(NudgeObjects(List({&locked}), 10, 0, card));
    EXPECT_EQ(locked.FrameRect(), (TRect{300, 100, 400, 150}));
    EXPECT_TRUE(NudgeObjects(List({&free, &locked}), -10, 1, card));
    EXPECT_EQ(free.FrameRect(), (TRect{90, 101, 190, 151}));
    // Far off the card: pulled back until its centre is 1 mm inside.
    EXPECT_TRUE(NudgeObjects(List({&free}), -1000, 0, card));
    EXPECT_EQ(free.FrameRect().Left + free.FrameRect().Width() / 2, card.Left + 10);
    EXPECT_EQ(ActionList().Count(), 0);
}

} // namespace
} // namespace vellum::test
