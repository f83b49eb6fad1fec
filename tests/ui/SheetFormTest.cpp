/*
 * Exercises TfrmSheet over a live TDocumentSession. The fixture opens a test paper catalogue,
 * starts a new document on the 名刺10面 paper and shows the form, so its canvas has real card
 * rectangles. Tests act through the form's named QActions, through mouse and key events sent
 * straight to TSheetCanvas, and through the AskSheetName and AskCopyPosition hooks. They then read
 * back the document, the tab bar and the canvas values RenderCount, DragSource, DropTarget and
 * Highlight. Answers sets the reply to a confirmation, and Shown collects the messages that
 * appear.
 */
#include "ui/sheet/SheetForm.h"

#include "../appframe/FrameFixture.h"
#include "../support/CardClasses.h"
#include "../support/TestCatalogue.h"
#include "commands/DocumentSession.h"
#include "commands/SheetCommands.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "editing/ActionList.h"
#include "objects/LORect.h"
#include "ui/sheet/SheetCanvas.h"
#include "ui/sheet/SheetNameForm.h"
#include "ui/sheet/SheetPosForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>

namespace vellum::test {
namespace {

class SheetFormTest : public FrameTest {
protected:
    // Card classes are registered before the frame fixture sets up. The catalogue is opened before
    // the session that takes its address is created.
    void SetUp() override {
        RegisterCardClassesOnce();
        FrameTest::SetUp();
        OpenTestCatalogue(Catalogue, Path(QStringLiteral("papers.ppr")));
        Session = std::make_unique<TDocumentSession>(&Catalogue, nullptr);
        Session->NewDocument({QStringLiteral("名刺10面"), false, true});
        Form = std::make_unique<TfrmSheet>(*Session);
        // The form is sized and shown before ShowSheet so the canvas lays cards out at a real
        // size, which CardRect and the mouse helpers rely on.
        Form->resize(700, 900);
        Form->show();
        Form->ShowSheet();
    }
    // Torn down in reverse order: the form holds the session and the session points at the
    // catalogue, so each goes before what it depends on.
    void TearDown() override {
        Form.reset();
        Session.reset();
        Catalogue.Close();
        FrameTest::TearDown();
    }
    TLabelData& Doc() { return Session->Document(); }
    // Stores one rectangle on card and invalidates that card, so the next paint renders it again
    // instead of drawing it from the cache.
    void Design(int card) {
        TOwnedDOList objects;
        objects.Give(std::make_unique<TLORect>()).SetRect({20, 20, 400, 300});
        Doc().SaveCard(card, objects);
        Form->Canvas().InvalidateCard(card);
    }
    // A mouse event on the canvas at the centre of card.
    void Mouse(QEvent::Type type, int card, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        TSheetCanvas& canvas = Form->Canvas();
        const QPointF at = canvas.CardRect(card).center();
        // A release reports no buttons held, while a press or move reports the left button down,
        // as Qt delivers a left-button drag.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas.mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
        QCoreApplication::sendEvent(&canvas, &event);
    }
    // Grabbing the canvas forces a paint, which is what advances RenderCount.
    void Paint() { (void)Form->Canvas().grab(); }

    TPapers Catalogue;
    std::unique_ptr<TDocumentSession> Session;
    std::unique_ptr<TfrmSheet> Form;
};

// Each command is looked up by object name and must carry its exact caption, ampersand mnemonic
// included, and its shortcut; an empty QKeySequence means the action has none.
TEST_F(SheetFormTest, CommandsCarryTheirCaptionsAndShortcuts) {
    struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } commands[] = {
        {"actUndo", "取り消し(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"actRedo", "やり直し(&R)", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"actCut", "切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"actCopy", "コピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"actPaste", "貼り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"actClear", "クリア(&D)", QKeySequence(Qt::Key_Delete)},
        {"actAddSheet", "ラベルシートの追加(&A)", {}},
        {"actDelSheet", "ラベルシートの削除(&D)...", {}},
        {"actCopySheet", "ラベルシートの複写(&C)...", {}},
        {"actMoveSheet", "ラベルシートの移動(&M)...", {}},
        {"actSheetName", "ラベルシートの名前(&N)...", {}},
        {"act25", "25%", {}},
        {"act400", "400%", {}},
        {"actAutoScale", "自動(&A)", {}},
        {"actFront", "表面(&F)", {}},
        {"actBack", "裏面(&B)", {}},
    };
    for (const auto& c : commands) {
        QAction* action = Form->Action(QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(action->shortcut(), c.shortcut) << c.name;
    }
}

// The first paint renders all ten cards of the sheet. Pressing a card makes it current and the
// drag source. Hovering over the source itself gives no drop target, and over another card
// Highlight reads 1, or 2 with Shift held.
TEST_F(SheetFormTest, DraggingHighlightsTheTargetAndRedrawsOnlyChangedCards) {
    Design(0);
    Paint();
    const int drawn = Form->Canvas().RenderCount();
    EXPECT_EQ(drawn, 10);
    // A repaint draws from the cache.
    Paint();
    EXPECT_EQ(Form->Canvas().RenderCount(), drawn);

    Mouse(QEvent::MouseButtonPress, 0);
    EXPECT_EQ(Doc().CurrentLabelNo(), 0);
    EXPECT_EQ(Form->Canvas().DragSource(), 0);
    Mouse(QEvent::MouseMove, 0);
    EXPECT_EQ(Form->Canvas().DropTarget(), -1);
    Mouse(QEvent::MouseMove, 3);
    EXPECT_EQ(Form->Canvas().DropTarget(), 3);
    EXPECT_EQ(Form->Canvas().Highlight(), 1);
    Mouse(QEvent::MouseMove, 3, Qt::ShiftModifier);
    EXPECT_EQ(Form->Canvas().Highlight(), 2);
    // Escape cancels: the release drops nothing.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&Form->Canvas(), &escape);
    EXPECT_EQ(Form->Canvas().DropTarget(), -1);
    Mouse(QEvent::MouseButtonRelease, 3);
    EXPECT_FALSE(Doc().HasCard(3));

    // A move with Shift: two cards drawn again, one undo step.
    Mouse(QEvent::MouseButtonPress, 0);
    Mouse(QEvent::MouseMove, 3, Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonRelease, 3, Qt::ShiftModifier);
    EXPECT_TRUE(Doc().HasCard(3));
    EXPECT_FALSE(Doc().HasCard(0));
    Paint();
    EXPECT_EQ(Form->Canvas().RenderCount(), drawn + 2);
    QAction* undo = Form->Action(QStringLiteral("actUndo"));
    EXPECT_TRUE(undo->isEnabled());
    // The undo caption names the move it reverts and keeps the same &U mnemonic as the plain
    // caption.
    EXPECT_EQ(undo->text(), QStringLiteral("ラベルの移動の取り消し(&U)"));
    undo->trigger();
    EXPECT_TRUE(Doc().HasCard(0));
    EXPECT_FALSE(Doc().HasCard(3));
    Paint();
    // Undo restores card 0 and empties card 3, and again only those two are re-rendered: drawn + 2
    // for the move, + 2 for the undo.
    EXPECT_EQ(Form->Canvas().RenderCount(), drawn + 4);

    // All cards alike: no drag at all.
    Session->SetSeparatelyDesign(false);
    Form->ShowSheet();
    Mouse(QEvent::MouseButtonPress, 0);
    EXPECT_EQ(Form->Canvas().DragSource(), -1);
}

// Two sheets to start. Adding one appends a tab and selects it, and renaming takes the name
// AskSheetName returns. For a copy, AskCopyPosition receives the three sheet names and returns 0,
// so the copy of the current sheet is inserted first and becomes current.
TEST_F(SheetFormTest, TabsFollowTheSheetCommands) {
    QTabBar& tabs = Form->Tabs();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("裏面"));
    Form->Action(QStringLiteral("actAddSheet"))->trigger();
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(2), QStringLiteral("新規シート1"));
    EXPECT_EQ(tabs.currentIndex(), 2);
    Form->AskSheetName = [](const QString&) { return QStringLiteral("控え"); };
    Form->Action(QStringLiteral("actSheetName"))->trigger();
    EXPECT_EQ(tabs.tabText(2), QStringLiteral("控え"));
    Form->AskCopyPosition = [](const QStringList& names) {
        EXPECT_EQ(names.size(), 3);
        return 0;
    };
    Form->Action(QStringLiteral("actCopySheet"))->trigger();
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("控えのコピー1"));
    EXPECT_EQ(tabs.currentIndex(), 0);
    // A tab picked is the sheet shown.
    tabs.setCurrentIndex(1);
    EXPECT_EQ(Doc().CurrentSheet(), 1);
    EXPECT_EQ(Doc().SheetName(), QStringLiteral("表面"));

    // Down to one sheet: no delete, no move, no back.
    while (Form->Action(QStringLiteral("actDelSheet"))->isEnabled()) {
        Answers = {mrOk};
        Form->Action(QStringLiteral("actDelSheet"))->trigger();
    }
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_FALSE(Form->Action(QStringLiteral("actMoveSheet"))->isEnabled());
    EXPECT_FALSE(Form->Action(QStringLiteral("actBack"))->isEnabled());
    // QAction::trigger does nothing on a disabled action, so the current sheet must stay 0.
    Form->Action(QStringLiteral("actBack"))->trigger();
    EXPECT_EQ(Doc().CurrentSheet(), 0);
}

// TfrmSheetName validates through TSheetCommands::CheckSheetName. An empty name disables OK. An
// existing name such as 裏面 keeps OK enabled but is refused on accept with a message, and the
// dialog stays open and unaccepted.
TEST_F(SheetFormTest, TheDialogsKeepTheirRules) {
    TSheetCommands& commands = Form->Commands();
    TfrmSheetName name(QStringLiteral("表面"),
                       [&commands](const QString& n) { return commands.CheckSheetName(n); });
    name.show();
    name.Edit()->clear();
    EXPECT_FALSE(name.OkButton()->isEnabled());
    name.Edit()->setText(QStringLiteral("裏面"));
    EXPECT_TRUE(name.OkButton()->isEnabled());
    name.accept();
    // Refused: told, and the dialog stays.
    EXPECT_TRUE(name.isVisible());
    EXPECT_EQ(name.result(), QDialog::Rejected);
    ASSERT_FALSE(Shown.empty());
    EXPECT_EQ(Shown.back().Text, QStringLiteral("指定されたシート名はすでに存在します"));
    name.Edit()->setText(QStringLiteral("おもて"));
    name.accept();
    EXPECT_EQ(name.result(), QDialog::Accepted);

    // The copied sheet starts at index 2, the last of three, so Down is disabled; two clicks on Up
    // bring it to 0, which disables Up, enables Down and puts its name first in Names.
    TfrmSheetPos pos(QStringLiteral("ﾗﾍﾞﾙｼｰﾄの複写"), QStringLiteral("ﾗﾍﾞﾙｼｰﾄの複写先を選択してください"),
                     {QStringLiteral("表面"), QStringLiteral("裏面"), QStringLiteral("複写したﾗﾍﾞﾙｼｰﾄ")}, 2);
    auto* up = pos.findChild<QPushButton*>(QStringLiteral("btnUp"));
    auto* down = pos.findChild<QPushButton*>(QStringLiteral("btnDown"));
    EXPECT_FALSE(down->isEnabled());
    up->click();
    up->click();
    EXPECT_EQ(pos.Position(), 0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    EXPECT_EQ(pos.Names().front(), QStringLiteral("複写したﾗﾍﾞﾙｼｰﾄ"));
}

// FillContextMenu at card 3's centre must select the card through OnCardSelected and list the
// open, cut, copy, paste and clear commands. Its open entry must then report card 3 through
// OnCardOpened.
TEST_F(SheetFormTest, ARightClickOnACardMakesItCurrentAndOffersItsCommands) {
    Design(3);
    int opened = -1;
    Form->OnCardOpened = [&opened](int card) { opened = card; };
    // As the main window takes a card chosen in the view.
    Form->OnCardSelected = [this](int card) { Doc().SetCurrentLabelNo(card); };
    QMenu menu;
    Form->FillContextMenu(menu, Form->Canvas().CardRect(3).center());
    EXPECT_EQ(Doc().CurrentLabelNo(), 3);
    QStringList names;
    for (QAction* a : menu.actions())
        if (!a->isSeparator() && !a->menu()) names << a->objectName();
    for (const char* name : {"mnuOpenCard", "actCut", "actCopy", "actPaste", "actClear"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(Form->Action(QStringLiteral("actCopy"))->isEnabled());
    menu.findChild<QAction*>(QStringLiteral("mnuOpenCard"))->trigger();
    EXPECT_EQ(opened, 3);
}

} // namespace
} // namespace vellum::test
