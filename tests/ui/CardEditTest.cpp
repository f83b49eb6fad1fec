// Editing a card with the mouse and the edit commands in the main window's
// card view, and undoing it all.

#include "ui/shell/MainWindow.h"

#include "../support/MainWindowFixture.h"
#include "base/Stream.h"
#include "commands/DocumentSession.h"
#include "core/Capabilities.h"
#include "core/DODesigner.h"
#include "core/DOList.h"
#include "core/LOCreator.h"
#include "document/Grid.h"
#include "document/LabelData.h"
#include "editing/ActionList.h"
#include "editing/DrawSite.h"
#include "editing/GhostDesigners.h"
#include "editing/GhostList.h"
#include "objects/LORect.h"
#include "ui/editor/CardView.h"
#include "ui/editor/LayoutForm.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

// This fixture opens the main window on a card of two filled rectangles, A at (100,100)-(300,200)
// and B at (400,100)-(500,200) in logical units, and shows the layout view before each test.
class CardEditTest : public MainWindowFixture {
protected:
    // Undo recording and ghost designers with no creator are installed here, and PlacementTest
    // overrides this to pass its own creator.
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
        // The card is stored in the document before ShowLayout, so the view opens with these two
        // objects.
        Window->Session().Document().SaveCard(0, card);
        Window->ShowLayout();
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    void TearDown() override {
        // The window is destroyed first. Then the three ghost designer types registered in
        // BeforeWindow are removed by dynamic type, and an empty ghost list is installed, so no
        // test leaves them to the next.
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
    // Maps a point in card units to the view widget's pixels through the draw site.
    QPoint Pixel(TPoint logical) {
        const TPoint p = Site().LogicalToDevice(logical);
        return {p.X, p.Y};
    }
    // Press, move in two steps and release, with the keys held throughout.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
        // The moves are built by hand so each reports the left button as held, with the same
        // modifiers, as in a real drag. The halfway point gives the editor an intermediate step.
        QTest::mousePress(View(), Qt::LeftButton, keys, from);
        for (const QPoint& p : {(from + to) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(p), View()->mapToGlobal(QPointF(p)), Qt::NoButton,
                             Qt::LeftButton, keys);
            QApplication::sendEvent(View(), &move);
        }
        QTest::mouseRelease(View(), Qt::LeftButton, keys, to);
    }
    // Returns the raw bytes of card 0 as the document stores them, or an empty array when
    // CardStream gives no stream.
    QByteArray CardBytes() {
        std::unique_ptr<TStream> stream = Window->Session().Document().CardStream(0, false, true);
        if (!stream) return {};
        QByteArray bytes(int(stream->Size()), '\0');
        // Rewinding first copies the whole stream whatever position it was left at.
        stream->Seek(0, TSeekOrigin::soBeginning);
        stream->Read(bytes.data(), bytes.size());
        return bytes;
    }
    QString UndoCaption() {
        QMenu* edit = Window->menuBar()->findChild<QMenu*>(QStringLiteral("mnuEdit"));
        // Emitting aboutToShow lets the Edit menu refresh its actions as when the user opens it,
        // so the undo caption is current.
        Q_EMIT edit->aboutToShow();
        return Window->CardView().EditAction(QStringLiteral("dsaUndo"))->text();
    }
};

TEST_F(CardEditTest, MouseEditsUndoBackToTheLoadedCard) {
    const QByteArray loaded = CardBytes();
    ASSERT_FALSE(loaded.isEmpty());
    ASSERT_EQ(Site().ObjectCount(), 2);
    // These are the centres of A and B, and ObjectAt finds the object under a logical point.
    auto& a = dynamic_cast<TLORect&>(*Site().ObjectAt({200, 150}));
    auto& b = dynamic_cast<TLORect&>(*Site().ObjectAt({450, 150}));
    EXPECT_EQ(UndoCaption(), QStringLiteral("取り消し(&U)"));

    // Select A, then pull its bottom-right corner out.
    QTest::mouseClick(View(), Qt::LeftButton, {}, Pixel({200, 150}));
    ASSERT_TRUE(a.Selected());
    // Pulling the corner by 20 and 10 pixels must grow A past 340 and 220, so the check expects
    // more than two units per pixel. The top-left corner stays put.
    Drag(Pixel({300, 200}), Pixel({300, 200}) + QPoint(20, 10));
    EXPECT_GT(a.FrameRect().Right, 340);
    EXPECT_GT(a.FrameRect().Bottom, 220);
    EXPECT_EQ(a.FrameRect().TopLeft(), (TPoint{100, 100}));
    EXPECT_EQ(UndoCaption(), QStringLiteral("サイズ変更の取り消し(&U)"));

    // Turn it by its top-right handle, a quarter round its centre.
    const TPoint centre = RectCenter(a.FrameRect());
    const TPoint corner{a.FrameRect().Right, a.FrameRect().Top};
    // This point is the corner turned a quarter round the centre: with centre (200,150) and corner
    // (300,100) it is (250,250).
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
    // The band runs from 20 units above and left of A's bounds to 10 below and right, so it
    // encloses A. Shift adds A to B's selection instead of replacing it.
    Drag(Pixel({bounds.Left - 20, bounds.Top - 20}), Pixel({bounds.Right + 10, bounds.Bottom + 10}),
         Qt::ShiftModifier);
    EXPECT_TRUE(a.Selected());
    EXPECT_TRUE(b.Selected());

    // Ctrl+Z from the keyboard, the rest from the menu's command.
    Window->activateWindow();
    // Keyboard shortcuts reach only a focused widget in the active window, so the window is
    // activated and awaited and the view focused first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    View()->setFocus();
    // Refreshes the edit actions, as opening the menu would, before the shortcut is pressed.
    UndoCaption();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z takes the dragged copy away.
    EXPECT_EQ(Site().ObjectCount(), 2);
    UndoCaption();
    // Ctrl+Shift+Z redoes it, bringing the count back to three.
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Site().ObjectCount(), 3);
    QAction* undo = Window->CardView().EditAction(QStringLiteral("dsaUndo"));
    // There are at most ten undos through the menu command, so the loop ends even if CanUndo never
    // turns false. The checks after it confirm the stack was emptied.
    for (int i = 0; i < 10 && ActionList().CanUndo(); ++i) {
        UndoCaption();
        undo->trigger();
    }
    EXPECT_FALSE(ActionList().CanUndo());
    EXPECT_EQ(Site().ObjectCount(), 2);
    EXPECT_EQ(a.Angle(), 0);
    EXPECT_EQ(a.FrameRect(), (TRect{100, 100, 300, 200}));

    // Commit writes the view's objects back to the document, and equal bytes show that every undo
    // restored the card exactly as loaded.
    Window->CardView().Commit(Window->Session().Document());
    EXPECT_EQ(CardBytes(), loaded);
}

TEST_F(CardEditTest, WithTheGridOnTheFrameTheStatusShowsLandsOnIt) {
    auto& a = dynamic_cast<TLORect&>(*Site().ObjectAt({200, 150}));
    a.SetFrameWidth(30); // its outer edge lies 1.5 mm outside the frame
    TGrid& grid = Window->Session().Document().Grid();
    // The grid is 50 units, and a drag of 37 by 23 pixels lands between grid lines, so snapping
    // decides where A ends up.
    grid.SetSize(50);
    grid.SetEnabled(true);
    QTest::mouseClick(View(), Qt::LeftButton, {}, Pixel({200, 150}));
    Drag(Pixel({200, 150}), Pixel({200, 150}) + QPoint(37, 23));
    // Snapping puts the frame rectangle on the grid, not the outer edge lying 15 units further
    // out.
    EXPECT_EQ(a.FrameRect().Left % 50, 0) << a.FrameRect().Left;
    EXPECT_EQ(a.FrameRect().Top % 50, 0) << a.FrameRect().Top;
    // Lets pending events run so the status text is current before it is read.
    QCoreApplication::processEvents();
    const QString shown = Window->Layout().StatusText(1);
    // Units are tenths of a millimetre, so a Left of 250 shows as 25.0mm. A multiple of 50 divides
    // evenly by 10, so the expected text is exact.
    EXPECT_TRUE(shown.startsWith(
        QStringLiteral("位置(%1.0mm,%2.0mm)").arg(a.FrameRect().Left / 10).arg(a.FrameRect().Top / 10)))
        << shown.toStdString();
}

// Objects whose dialogs the user accepts unchanged, made by the object creator.
class PlacementTest : public CardEditTest {
protected:
    // This designer accepts every object's dialog at once, so placing an object never waits on a
    // modal dialog.
    struct TAcceptDialogs : TDODesigner {
        bool EditObject(TDrawObject*, bool& cancelled) override {
            cancelled = false;
            return true;
        }
    };
    void BeforeWindow() override {
        InstallUndoRecording();
        // The test's creator is passed to the ghost designers, and Accept is registered alongside
        // it.
        RegisterGhostDesigners(Creator);
        DODesigners().Register(Accept);
    }
    void TearDown() override {
        // Both designers are unregistered before the base teardown runs its own cleanup.
        DODesigners().Unregister(Accept.get());
        DODesigners().Unregister(Creator.get());
        CardEditTest::TearDown();
    }
    TfrmLayout& Layout() { return Window->Layout(); }
    // Returns the one selected object, or null when none or several are selected.
    TDrawObject* Selected() {
        TDOList selected;
        Site().SelectedObjects(selected);
        return selected.Count() == 1 ? selected.Items(0) : nullptr;
    }
    std::shared_ptr<TLOCreator> Creator = std::make_shared<TLOCreator>();
    std::shared_ptr<TAcceptDialogs> Accept = std::make_shared<TAcceptDialogs>();
};

TEST_F(PlacementTest, NewObjectsLandWhereTheUserClicksOrDragsAndStayOnTheCard) {
    // The card's size in logical units, used to check that placed objects stay inside it.
    const TPoint card{Site().LogWidth(), Site().LogHeight()};
    struct Case {
        const char* Command;
        TPoint From, To; // logical; the same point for a click
        TRect Expected;  // empty size: only the top-left corner is checked
    };
    const Case cases[] = {
        {"actText", {150, 300}, {150, 300}, {150, 300, 150, 300}},
        {"actJANCode", {300, 250}, {300, 250}, {300, 250, 300, 250}},
        // Dragged: the code fills the area the user drew.
        {"actJANCode", {500, 240}, {800, 480}, {500, 240, 800, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Command);
        // Triggering an insert command arms a kind to place, and the click or drag then places it
        // and disarms the command.
        Layout().Action(QString::fromLatin1(c.Command))->trigger();
        ASSERT_FALSE(Layout().ArmedKind().isEmpty());
        if (c.From == c.To)
            QTest::mouseClick(View(), Qt::LeftButton, {}, Pixel(c.From));
        else
            Drag(Pixel(c.From), Pixel(c.To));
        QCoreApplication::processEvents();
        EXPECT_TRUE(Layout().ArmedKind().isEmpty());
        TDrawObject* made = Selected();
        ASSERT_NE(made, nullptr);
        const TRect r = made->Capability<IDOFrameRect>()->GetFrameRect();
        // A pixel of the screen is 2.6 units at 100%.
        EXPECT_NEAR(r.Left, c.Expected.Left, 3);
        EXPECT_NEAR(r.Top, c.Expected.Top, 3);
        // In a dragged case the object must stay within the drawn area, give or take 3 units, and
        // fill it along at least one side.
        if (c.Expected.Width() > 0) {
            EXPECT_LE(r.Right, c.Expected.Right + 3);
            EXPECT_LE(r.Bottom, c.Expected.Bottom + 3);
            EXPECT_TRUE(r.Width() >= c.Expected.Width() - 3 || r.Height() >= c.Expected.Height() - 3);
        }
    }
    // A click by the card's corner keeps the whole object on the card.
    Layout().Action(QStringLiteral("actJANCode"))->trigger();
    // The click is 5 units inside the card's bottom-right corner, where an object placed at the
    // click point would run off the card.
    QTest::mouseClick(View(), Qt::LeftButton, {}, Pixel({card.X - 5, card.Y - 5}));
    QCoreApplication::processEvents();
    ASSERT_NE(Selected(), nullptr);
    const TRect r = Selected()->Capability<IDOFrameRect>()->GetFrameRect();
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, card.X);
    EXPECT_LE(r.Bottom, card.Y);

    // The vertical text is a text that starts upright.
    Layout().Action(QStringLiteral("actVerticalText"))->trigger();
    QTest::mouseClick(View(), Qt::LeftButton, {}, Pixel({600, 100}));
    QCoreApplication::processEvents();
    ASSERT_NE(Selected(), nullptr);
    ASSERT_NE(Selected()->Capability<IDOVertical>(), nullptr);
    EXPECT_TRUE(Selected()->Capability<IDOVertical>()->GetVertical());

    // Escape gives up without placing anything.
    const int count = Site().ObjectCount();
    Layout().Action(QStringLiteral("actText"))->trigger();
    QTest::keyClick(View(), Qt::Key_Escape);
    QTest::mouseClick(View(), Qt::LeftButton, {}, Pixel({200, 150}));
    QCoreApplication::processEvents();
    EXPECT_EQ(Site().ObjectCount(), count);
}

TEST_F(PlacementTest, APictureClickedOntoTheCardTakesAtMostHalfOfIt) {
    // The picture is 3000 x 2000, 1.5 times as wide as tall, and is written to the test folder.
    QImage picture(3000, 2000, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString file = Path(QStringLiteral("photo.png"));
    ASSERT_TRUE(picture.save(file));
    // Replacing AskImageFile hands the file straight to the layout instead of asking the user.
    Layout().AskImageFile = [file] { return file; };
    const TPoint card{Site().LogWidth(), Site().LogHeight()};
    // The picture is placed by kind with an empty rectangle at (100,80), as a click there would
    // place it. It must keep its 1.5 ratio while fitting within half the card each way.
    ASSERT_TRUE(Layout().PlaceKind(QStringLiteral("TLOImage"), {100, 80, 100, 80}));
    const TRect r = Selected()->Capability<IDOEncloseBounds>()->GetBounds();
    EXPECT_EQ(r.TopLeft(), (TPoint{100, 80}));
    EXPECT_LE(r.Width(), card.X / 2);
    EXPECT_LE(r.Height(), card.Y / 2);
    EXPECT_NEAR(double(r.Width()) / r.Height(), 1.5, 0.02);
}

TEST_F(CardEditTest, AClickBesideTheCardDeselectsAndTheStatusFollowsADrag) {
    // A larger window leaves room in the viewport beside the card.
    Window->resize(1000, 760);
    QCoreApplication::processEvents();
    QTest::mouseClick(View(), Qt::LeftButton, {}, Pixel({200, 150}));
    TDOList selected;
    Site().SelectedObjects(selected);
    ASSERT_EQ(selected.Count(), 1);
    TfrmLayout& layout = Window->Layout();
    const QString before = layout.StatusText(1);
    // Pressed and moved, not yet released: the status shows where it is going.
    QTest::mousePress(View(), Qt::LeftButton, {}, Pixel({200, 150}));
    for (const QPoint& p : {Pixel({220, 150}), Pixel({260, 150})}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), View()->mapToGlobal(QPointF(p)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(View(), &move);
    }
    QCoreApplication::processEvents();
    EXPECT_NE(layout.StatusText(1), before);
    // A started at Left 100 and has followed the pointer 60 units right, to about 160, shown as 16
    // mm; hence the leading 1.
    EXPECT_TRUE(layout.StatusText(1).startsWith(QStringLiteral("位置(1")))
        << layout.StatusText(1).toStdString();
    QTest::mouseRelease(View(), Qt::LeftButton, {}, Pixel({260, 150}));

    QWidget* viewport = Window->CardView().viewport();
    // This point is eight pixels up and left of the card widget, inside the viewport: beside the
    // card and on no object.
    const QPoint beside = View()->geometry().topLeft() - QPoint(8, 8);
    ASSERT_TRUE(viewport->rect().contains(beside));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, beside);
    selected.Clear();
    Site().SelectedObjects(selected);
    EXPECT_EQ(selected.Count(), 0);
}

TEST_F(CardEditTest, TheRightClickMenuAndTheInsertMenuOfferEachCommandOnce) {
    QMenu context;
    // The context menu must list exactly these commands, in this order, ignoring separators.
    Window->Layout().FillContextMenu(context);
    QStringList names;
    for (QAction* a : context.actions())
        if (!a->isSeparator()) names << a->objectName();
    EXPECT_EQ(names, (QStringList{"dsaCut", "dsaCopy", "dsaPaste", "dsaClear", "dsaBringToFront",
                                  "dsaSendToBack", "dsaEditProperty"}));

    QMenu* insert = Window->menuBar()->findChild<QMenu*>(QStringLiteral("mnuInsert"));
    ASSERT_NE(insert, nullptr);
    QSet<QChar> mnemonics;
    QSet<QString> captions;
    for (QAction* a : insert->actions()) {
        if (a->isSeparator()) continue;
        const QString text = a->text();
        // Captions carry their mnemonic as "(&X)" after the name, so the text before the
        // parenthesis is the caption. The character after & is the key, compared in upper case.
        const qsizetype amp = text.indexOf(u'&');
        const QString caption = text.section(u'(', 0, 0);
        EXPECT_FALSE(captions.contains(caption)) << text.toStdString();
        captions.insert(caption);
        if (amp >= 0) {
            EXPECT_FALSE(mnemonics.contains(text.at(amp + 1).toUpper())) << text.toStdString();
            mnemonics.insert(text.at(amp + 1).toUpper());
        }
    }
    // Every kind of object the layout can insert must be offered.
    for (const char* kind :
         {"文字", "縦書き文字", "日付・時間", "プロフィール項目", "JANコード", "イメージファイル"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(kind))) << kind;
}

} // namespace
} // namespace vellum::test
