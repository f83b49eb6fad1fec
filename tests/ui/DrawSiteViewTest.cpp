/*
 * Drives a shown TDrawSiteView with Qt mouse, key and focus events and checks what reaches its
 * draw site. It covers selection by click and by rubber band, the ghosts that a press on the
 * selection starts (read back through the fixture's Ghosts record), painting checked pixel by
 * pixel in both buffering modes, cursors, and scrolling inside a QScrollArea. ViewTest builds the
 * card and two shapes for each test, then shows the view and waits for it to be exposed, so event
 * points and grabbed pixels are real widget pixels. Press, Drag and Release are separate calls so
 * a test can look at the ghosts between them.
 */
#include "../editing/SiteFixture.h"

#include "core/Pivot.h"
#include "ui/editor/DrawSiteView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

// A shown view of a 910 x 550 card with two shapes:
// A at pixels (37, 37)-(76, 76), B at (114, 37)-(152, 76).
class ViewTest : public SiteTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, then the card, then the two shapes on it. The view is
        // shown and exposed before any test sends an event or grabs an image.
        SiteTest::SetUp();
        SetUpCard(View.Site());
        A = &AddShape(View.Site(), {100, 100, 200, 200});
        B = &AddShape(View.Site(), {300, 100, 400, 200});
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    }
    TDrawSite& Site() { return View.Site(); }
    void Press(QPoint p, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(&View, Qt::LeftButton, modifiers, p);
    }
    void Release(QPoint p, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseRelease(&View, Qt::LeftButton, modifiers, p);
    }
    void Drag(QPoint to, Qt::KeyboardModifiers modifiers = {}) {
        // The move is built by hand so that buttons() reports the left button as held, button()
        // reports no change, and the given modifiers ride along, the way a move during a held
        // press arrives.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), View.mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QApplication::sendEvent(&View, &move);
    }

    TDrawSiteView View;
    TTestShape* A = nullptr;
    TTestShape* B = nullptr;
};

TEST_F(ViewTest, TheViewTakesTheSizeOfTheCard) {
    // 344 x 208 pixels at the default scale. Setting the scale to 200 doubles both sides, so the
    // view follows the scaler's size by itself.
    EXPECT_EQ(View.size(), QSize(344, 208));
    Site().Scaler().SetScale(200);
    EXPECT_EQ(View.size(), QSize(688, 416));
}

TEST_F(ViewTest, AClickSelectsAndAClickOnTheSurfaceClears) {
    int siteClicks = 0, objectClicks = 0;
    Site().OnClick = [&](TDrawSite*) { ++siteClicks; };
    A->OnClick = [&](TGraphicControl*) { ++objectClicks; };
    // (50, 50) lies inside A. The later points (130, 50) and (300, 150) lie inside B and on bare
    // surface.
    QTest::mouseClick(&View, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(A->Selected());
    EXPECT_FALSE(B->Selected());
    EXPECT_EQ(objectClicks, 1);
    QTest::mouseClick(&View, Qt::LeftButton, {}, QPoint(130, 50));
    EXPECT_FALSE(A->Selected());
    EXPECT_TRUE(B->Selected());
    // A click on bare surface clears the selection and fires the site's OnClick once, but not A's
    // OnClick, so objectClicks stays at 1.
    QTest::mouseClick(&View, Qt::LeftButton, {}, QPoint(300, 150));
    EXPECT_FALSE(B->Selected());
    EXPECT_EQ(siteClicks, 1);
    EXPECT_EQ(objectClicks, 1);
    // A disabled site takes no input.
    Site().SetEnabled(false);
    QTest::mouseClick(&View, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(A->Selected());
    EXPECT_EQ(objectClicks, 1);
}

TEST_F(ViewTest, ShiftClickOnASelectedObjectDeselectsItUnlessItWasDragged) {
    QTest::mouseClick(&View, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseClick(&View, Qt::LeftButton, Qt::ShiftModifier, QPoint(130, 50));
    EXPECT_TRUE(A->Selected());
    EXPECT_TRUE(B->Selected());

    // Press and release without moving: the ghosts started, never moved.
    Ghosts = {};
    Press({50, 50}, Qt::ShiftModifier);
    // With A and B both selected, a Shift press on A starts two ghost entries, both with handle
    // -1.
    EXPECT_EQ(Ghosts.Handles, (std::vector<int>{-1, -1}));
    // A release without a move counts as a Shift-click: A leaves the selection, B stays, and the
    // ghosts report no finish.
    Release({50, 50}, Qt::ShiftModifier);
    EXPECT_FALSE(A->Selected());
    EXPECT_TRUE(B->Selected());
    EXPECT_EQ(Ghosts.Finishes, 0);

    // A Shift-drag of a selected object moves it and keeps it selected.
    Ghosts = {};
    Press({130, 50}, Qt::ShiftModifier);
    // A 10-pixel move makes this a drag, so the release finishes the ghosts once and B stays
    // selected; the last shift state they saw is plain Shift.
    Drag({140, 60}, Qt::ShiftModifier);
    Release({140, 60}, Qt::ShiftModifier);
    EXPECT_TRUE(B->Selected());
    EXPECT_EQ(Ghosts.Finishes, 1);
    ASSERT_FALSE(Ghosts.Shifts.empty());
    EXPECT_EQ(Ghosts.Shifts.back(), TShiftState(ssShift));
}

TEST_F(ViewTest, RubberBandSelectsWhatLiesInsideAndShiftAdds) {
    // Around B only: the surface press clears A's selection.
    QTest::mouseClick(&View, Qt::LeftButton, {}, QPoint(50, 50));
    // (100, 20) is bare surface, so the press starts a band and clears A's selection at once,
    // before any move.
    Press({100, 20});
    EXPECT_TRUE(GhostList().IsSelecting());
    EXPECT_FALSE(A->Selected());
    // The band (100, 20)-(170, 100) wholly encloses B at (114, 37)-(152, 76). A's x range of 37 to
    // 76 lies outside it.
    Drag({170, 100});
    Release({170, 100});
    EXPECT_FALSE(A->Selected());
    EXPECT_TRUE(B->Selected());
    EXPECT_FALSE(GhostList().Active());

    // With Shift the band adds A and B stays.
    Press({20, 20}, Qt::ShiftModifier);
    Drag({90, 90}, Qt::ShiftModifier);
    Release({90, 90}, Qt::ShiftModifier);
    EXPECT_TRUE(A->Selected());
    EXPECT_TRUE(B->Selected());

    // A band that only touches an object leaves it out.
    Press({20, 20});
    // The band (20, 20)-(60, 60) covers only part of A, so A is not taken. Without Shift the press
    // has already dropped B.
    Drag({60, 60});
    Release({60, 60});
    EXPECT_FALSE(A->Selected());
    EXPECT_FALSE(B->Selected());
}

TEST_F(ViewTest, PaintingShowsBackgroundObjectsHandlesBorderAndTheBand) {
    // Both paint paths must give the same pixels, so every check runs once without and once with
    // double buffering.
    for (bool doubleBuffered : {false, true}) {
        Site().SetDoubleBuffered(doubleBuffered);
        Site().SelectAll(false);
        A->SetSelected(true);
        // The handles are rebuilt after the selection was set directly, before the image is
        // grabbed.
        Site().RefreshHandles();
        QImage image = View.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(344, 208));
        // The corners are on the black border, (20, 20) is bare white surface, and (50, 50) lies
        // inside A.
        EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0)) << doubleBuffered;     // border
        EXPECT_EQ(image.pixel(343, 207), qRgb(0, 0, 0)) << doubleBuffered; // border
        EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255)) << doubleBuffered;
        EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 0)) << doubleBuffered; // inside A
        // A's handle at its bottom-right corner (76, 76): black with a white rim.
        EXPECT_EQ(image.pixel(73, 73), qRgb(255, 255, 255)) << doubleBuffered;
        EXPECT_EQ(image.pixel(78, 78), qRgb(255, 255, 255)) << doubleBuffered;
        EXPECT_EQ(image.pixel(76, 76), qRgb(0, 0, 0)) << doubleBuffered;
        EXPECT_EQ(image.pixel(77, 77), qRgb(0, 0, 0)) << doubleBuffered;

        // The rubber band is drawn inverted over what lies beneath.
        Press({20, 120});
        Drag({200, 180});
        image = View.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // This counts black pixels on the band's top row, x from 21 to 199, which is 179 pixels.
        // More than 40 and fewer than 179 means a dotted line, neither missing nor solid.
        int inverted = 0;
        for (int x = 21; x < 200; ++x)
            if (image.pixel(x, 120) == qRgb(0, 0, 0)) ++inverted;
        EXPECT_GT(inverted, 40) << doubleBuffered; // dotted
        EXPECT_LT(inverted, 179) << doubleBuffered;
        Release({200, 180});
        // After the release the band is erased, and (100, 120) shows white surface again.
        image = View.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(image.pixel(100, 120), qRgb(255, 255, 255)) << doubleBuffered;
    }
}

TEST_F(ViewTest, PlainHandlesInvertWhatLiesBeneathUnlessTheirObjectIsFixed) {
    // No object: inverted, black on the white surface and white on A.
    TPivot onSurface(nullptr, nullptr, -1);
    TPivot onShape(nullptr, nullptr, -1);
    Site().PlaceHandle(onSurface, {500, 500}); // pixel (189, 189)
    Site().PlaceHandle(onShape, {150, 150});   // pixel (57, 57), inside A
    // B is made unmovable, so its handle is drawn as a white square in a black frame rather than
    // inverted. (130, 111) lies two pixels up and left of the centre, on the frame.
    TPivot fixed(nullptr, B, 0);
    B->SetMovable(false);
    Site().PlaceHandle(fixed, {350, 300}); // pixel (132, 113)
    QImage image = View.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Inversion turns the white surface under onSurface black and A's black interior under onShape
    // white.
    EXPECT_EQ(image.pixel(189, 189), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(57, 57), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(132, 113), qRgb(255, 255, 255)); // a white square
    EXPECT_EQ(image.pixel(130, 111), qRgb(0, 0, 0));       // in a black frame
}

TEST_F(ViewTest, ModifierKeysReachTheGhostsAtOnceAndFocusLossCancels) {
    QTest::mouseClick(&View, Qt::LeftButton, {}, QPoint(50, 50));
    Ghosts = {};
    // A was selected by the click above, so this press and 5-pixel move start a drag, and the
    // ghosts record one shift state.
    Press({50, 50});
    Drag({55, 50});
    ASSERT_EQ(Ghosts.Shifts.size(), 1u);
    // Pressing Ctrl without moving the mouse hands a new shift state to the ghosts at once; the
    // release hands back an empty state.
    QTest::keyPress(&View, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_EQ(Ghosts.Shifts.size(), 2u);
    EXPECT_EQ(Ghosts.Shifts.back(), TShiftState(ssCtrl));
    QTest::keyRelease(&View, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(Ghosts.Shifts.back(), TShiftState(0));

    // Losing focus ends the ghosts without finishing them. The later release then has nothing to
    // finish, so Finishes stays 0.
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(&View, &focusOut);
    EXPECT_FALSE(GhostList().Active());
    EXPECT_EQ(Ghosts.Finishes, 0);
    Release({55, 50});
    EXPECT_EQ(Ghosts.Finishes, 0);
}

TEST_F(ViewTest, CursorsFollowWhatLiesUnderThePointer) {
    A->SetCursor(crHandPoint);
    // A move over A shows A's own cursor; a move over bare surface shows the default arrow.
    Drag({50, 50});
    EXPECT_EQ(View.cursor().shape(), Qt::PointingHandCursor);
    Drag({300, 150});
    EXPECT_EQ(View.cursor().shape(), Qt::ArrowCursor);

    struct TCase {
        TCursor Id;
        Qt::CursorShape Shape;
    };
    // CursorFor maps the named ids and the bare numeric ids to the Qt shapes listed with them.
    const TCase cases[] = {{crDefault, Qt::ArrowCursor},   {crCross, Qt::CrossCursor},
                           {crIBeam, Qt::IBeamCursor},     {-6, Qt::SizeBDiagCursor},
                           {-8, Qt::SizeFDiagCursor},      {-9, Qt::SizeHorCursor},
                           {crSizeAll, Qt::SizeAllCursor}, {crHourGlass, Qt::WaitCursor}};
    for (const TCase& c : cases) EXPECT_EQ(CursorFor(c.Id).shape(), c.Shape) << c.Id;
    // RegisterCursor adds a mapping for id 3 that CursorFor then returns.
    RegisterCursor(3, QCursor(Qt::OpenHandCursor));
    EXPECT_EQ(CursorFor(3).shape(), Qt::OpenHandCursor);
}

TEST_F(SiteTest, DraggingToTheEdgeOfAScrollAreaScrolls) {
    QScrollArea area;
    auto* view = new TDrawSiteView; // owned by the area
    // At scale 400 the view is four times 344 x 208.
    SetUpCard(view->Site(), 400);   // 1376 x 832 pixels
    area.setWidget(view);
    area.resize(300, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QScrollBar* vertical = area.verticalScrollBar();
    QScrollBar* horizontal = area.horizontalScrollBar();
    // The card must be larger than the 300 x 200 area, or there would be nothing to scroll.
    ASSERT_GT(vertical->maximum(), 0);
    const int height = area.viewport()->height();
    const int width = area.viewport()->width();

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50)); // a rubber band
    ASSERT_TRUE(GhostList().Active());
    // This point, in view coordinates, lies 5 pixels below the visible part while the band is
    // active. The area scrolls down by exactly one single step and not sideways.
    QMouseEvent below(QEvent::MouseMove, QPointF(60, height + 5), view->mapToGlobal(QPointF(60, height + 5)),
                      Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &below);
    EXPECT_EQ(vertical->value(), vertical->singleStep());
    EXPECT_EQ(horizontal->value(), 0);
    QMouseEvent right(QEvent::MouseMove, QPointF(width + 5, 60), view->mapToGlobal(QPointF(width + 5, 60)),
                      Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &right);
    EXPECT_EQ(horizontal->value(), horizontal->singleStep());
    // Back above the visible part: up again.
    const int top = vertical->value();
    QMouseEvent above(QEvent::MouseMove, QPointF(60, top - 2), view->mapToGlobal(QPointF(60, top - 2)),
                      Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &above);
    EXPECT_EQ(vertical->value(), 0);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(60, 60));
}

} // namespace
} // namespace vellum::test
