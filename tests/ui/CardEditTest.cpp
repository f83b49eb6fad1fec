// Editing a card with the mouse and the edit commands in the main window's
// card view, and undoing it all.

#include "ui/shell/MainWindow.h"

#include "../support/MainWindowFixture.h"
#include "base/Stream.h"
#include "commands/DocumentSession.h"
#include "core/DODesigner.h"
#include "document/LabelData.h"
#include "editing/ActionList.h"
#include "editing/DrawSite.h"
#include "editing/GhostDesigners.h"
#include "editing/GhostList.h"
#include "objects/LORect.h"
#include "ui/editor/CardView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

class CardEditTest : public MainWindowFixture {
protected:
    void BeforeWindow() override {
        InstallUndoRecording();
        RegisterGhostDesigners(nullptr);
    }
    void SetUp() override {
        MainWindowFixture::SetUp();
        Window->OpenOnStart({});
        TOwnedDOList card;
        for (const TRect& frame : {TRect{100, 100, 300, 200}, TRect{400, 100, 500, 200}}) {
            TLORect& rect = card.Give(std::make_unique<TLORect>());
            rect.SetRect(frame);
            rect.SetFillInside(true);
        }
        Window->Session().Document().SaveCard(0, card);
        Window->ShowLayout();
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    void TearDown() override {
        Window.reset();
        DODesigners().UnregisterIf([](const TDODesigner& d) {
            return dynamic_cast<const TDORectGhostDesigner*>(&d) ||
                   dynamic_cast<const TDOLineGhostDesigner*>(&d) ||
                   dynamic_cast<const TDOCurveGhostDesigner*>(&d);
        });
        SetGhostList(std::make_unique<TGhostList>());
        MainWindowFixture::TearDown();
    }
    TDrawSite& Site() { return *Window->CardView().Site(); }
    QWidget* View() { return Window->CardView().widget(); }
    QPoint Pixel(TPoint logical) {
        const TPoint p = Site().LogicalToDevice(logical);
        return {p.X, p.Y};
    }
    // Press, move in two steps and release, with the keys held throughout.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(View(), Qt::LeftButton, keys, from);
        for (const QPoint& p : {(from + to) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(p), View()->mapToGlobal(QPointF(p)), Qt::NoButton,
                             Qt::LeftButton, keys);
            QApplication::sendEvent(View(), &move);
        }
        QTest::mouseRelease(View(), Qt::LeftButton, keys, to);
    }
    QByteArray CardBytes() {
        std::unique_ptr<TStream> stream = Window->Session().Document().CardStream(0, false, true);
        if (!stream) return {};
        QByteArray bytes(int(stream->Size()), '\0');
        stream->Seek(0, TSeekOrigin::soBeginning);
        stream->Read(bytes.data(), bytes.size());
        return bytes;
    }
    QString UndoCaption() {
        QMenu* edit = Window->menuBar()->findChild<QMenu*>(QStringLiteral("mnuEdit"));
        Q_EMIT edit->aboutToShow();
        return Window->CardView().EditAction(QStringLiteral("dsaUndo"))->text();
    }
};

TEST_F(CardEditTest, MouseEditsUndoBackToTheLoadedCard) {
    const QByteArray loaded = CardBytes();
    ASSERT_FALSE(loaded.isEmpty());
    ASSERT_EQ(Site().ObjectCount(), 2);
    auto& a = dynamic_cast<TLORect&>(*Site().ObjectAt({200, 150}));
    auto& b = dynamic_cast<TLORect&>(*Site().ObjectAt({450, 150}));
    EXPECT_EQ(UndoCaption(), QStringLiteral("取り消し(&U)"));

    // Select A, then pull its bottom-right corner out.
    QTest::mouseClick(View(), Qt::LeftButton, {}, Pixel({200, 150}));
    ASSERT_TRUE(a.Selected());
    Drag(Pixel({300, 200}), Pixel({300, 200}) + QPoint(20, 10));
    EXPECT_GT(a.FrameRect().Right, 340);
    EXPECT_GT(a.FrameRect().Bottom, 220);
    EXPECT_EQ(a.FrameRect().TopLeft(), (TPoint{100, 100}));
    EXPECT_EQ(UndoCaption(), QStringLiteral("サイズ変更の取り消し(&U)"));

    // Turn it by its top-right handle, a quarter round its centre.
    const TPoint centre = RectCenter(a.FrameRect());
    const TPoint corner{a.FrameRect().Right, a.FrameRect().Top};
    const TPoint below{centre.X + (centre.Y - corner.Y), centre.Y + (corner.X - centre.X)};
    Drag(Pixel(corner), Pixel(below), Qt::ShiftModifier);
    EXPECT_EQ(a.Angle(), 90);
    EXPECT_EQ(UndoCaption(), QStringLiteral("回転の取り消し(&U)"));

    // A copy dragged off with Ctrl is one step.
    const int steps = ActionList().Count();
    Drag(Pixel(centre), Pixel(centre) + QPoint(0, 40), Qt::ControlModifier);
    EXPECT_EQ(Site().ObjectCount(), 3);
    EXPECT_EQ(ActionList().Count(), steps + 1);
    EXPECT_EQ(UndoCaption(), QStringLiteral("ドラッグコピーの取り消し(&U)"));

    // B alone, then a band round A added with Shift.
    QTest::mouseClick(View(), Qt::LeftButton, {}, Pixel({450, 150}));
    ASSERT_TRUE(b.Selected());
    const TRect bounds = a.GetBounds();
    Drag(Pixel({bounds.Left - 20, bounds.Top - 20}), Pixel({bounds.Right + 10, bounds.Bottom + 10}),
         Qt::ShiftModifier);
    EXPECT_TRUE(a.Selected());
    EXPECT_TRUE(b.Selected());

    // Ctrl+Z from the keyboard, the rest from the menu's command.
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    View()->setFocus();
    UndoCaption();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Site().ObjectCount(), 2);
    UndoCaption();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Site().ObjectCount(), 3);
    QAction* undo = Window->CardView().EditAction(QStringLiteral("dsaUndo"));
    for (int i = 0; i < 10 && ActionList().CanUndo(); ++i) {
        UndoCaption();
        undo->trigger();
    }
    EXPECT_FALSE(ActionList().CanUndo());
    EXPECT_EQ(Site().ObjectCount(), 2);
    EXPECT_EQ(a.Angle(), 0);
    EXPECT_EQ(a.FrameRect(), (TRect{100, 100, 300, 200}));

    Window->CardView().Commit(Window->Session().Document());
    EXPECT_EQ(CardBytes(), loaded);
}

} // namespace
} // namespace vellum::test
