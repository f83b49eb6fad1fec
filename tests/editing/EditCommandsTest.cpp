// The edit commands on a draw site: what they record, in how many steps,
// and the clipboard they fill and read.

#include "SiteFixture.h"

#include "base/ClassRegistry.h"
#include "base/Stream.h"
#include "editing/ActionList.h"
#include "editing/ClipboardNotify.h"
#include "editing/DSOperation.h"
#include "editing/ObjectRef.h"
#include "editing/StandardEditDSA.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellum::test {
namespace {

// Because the action list is shared, SetUp clears it and turns recording on, and TearDown clears
// it again and restores recording and repeat to on.
class EditCommandsTest : public SiteTest {
protected:
    void SetUp() override {
        SiteTest::SetUp();
        RegisterClass(TTestShape::StaticClass());
        ActionList().Clear();
        ActionList().SetEnabled(true);
        ActionList().SetAllowRepeat(false);
        SetUpCard(Site);
    }
    void TearDown() override {
        ActionList().Clear();
        ActionList().SetEnabled(true);
        ActionList().SetAllowRepeat(true);
        SiteTest::TearDown();
    }
    // Each command is parented to Owner and reads its site through the lambda, which a test may
    // repoint, as the paste test does for the copy.
    template <class A>
    A& Command() {
        auto* action = new A(&Owner);
        action->SetSiteSource([this] { return &Site; });
        return *action;
    }
    // Index 0 is the front: after undoing a group of a, b and c, added in that order, the list
    // reads c, b, a.
    std::vector<TDrawObject*> Order() const {
        TDOList all;
        Site.AllObjects(all);
        return {all.begin(), all.end()};
    }
    // Declared before Site, so Site is destroyed first and the commands parented here are freed
    // after it.
    QObject Owner;
    TDrawSite Site;
};

TEST_F(EditCommandsTest, ACommandOnThreeObjectsIsOneStepNamedInTheMenu) {
    TTestShape& a = AddShape(Site, {0, 0, 100, 100});
    TTestShape& b = AddShape(Site, {100, 0, 200, 100});
    TTestShape& c = AddShape(Site, {200, 0, 300, 100});
    Site.SelectAll(true);
    auto& undo = Command<TDSAUndo>();
    auto& redo = Command<TDSARedo>();
    // Enabled state and caption are read only after UpdateTarget, which takes them from the
    // current history.
    undo.UpdateTarget();
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_EQ(undo.text(), QStringLiteral("取り消し(&U)"));
    undo.trigger(); // nothing to undo: nothing happens
    EXPECT_TRUE(a.Selected());

    // Three changed objects make one history entry, whose name then appears in the undo caption.
    Command<TDSADontPrint>().trigger();
    EXPECT_TRUE(a.DontPrint() && b.DontPrint() && c.DontPrint());
    EXPECT_EQ(ActionList().Count(), 1);
    undo.UpdateTarget();
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_EQ(undo.text(), QStringLiteral("設定変更の取り消し(&U)"));

    undo.trigger();
    EXPECT_FALSE(a.DontPrint() || b.DontPrint() || c.DontPrint());
    redo.UpdateTarget();
    EXPECT_EQ(redo.text(), QStringLiteral("設定変更のやり直し(&R)"));
    redo.trigger();
    EXPECT_TRUE(a.DontPrint() && b.DontPrint() && c.DontPrint());
    // With nothing left to redo the caption falls back to the plain one.
    redo.UpdateTarget();
    EXPECT_FALSE(redo.isEnabled());
    EXPECT_EQ(redo.text(), QStringLiteral("やり直し(&R)"));
}

TEST_F(EditCommandsTest, UndoOfBringToFrontRestoresTheExactOrder) {
    std::vector<TTestShape*> shapes;
    for (int i = 0; i < 6; ++i) shapes.push_back(&AddShape(Site, {0, 0, 100, 100}));
    AddShape(Site, {0, 0, 910, 550}, LayerBackground);
    for (int i : {0, 2, 4}) shapes[size_t(i)]->SetSelected(true);
    const std::vector<TDrawObject*> original = Order();

    // The selected shapes move together and keep their relative order: 4, 2 and 0 take indices 0
    // to 2, with 5, 3 and 1 behind them.
    Command<TDSABringToFront>().trigger();
    EXPECT_EQ(Order()[0], shapes[4]);
    EXPECT_EQ(Order()[2], shapes[0]);
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("最前面"));
    Command<TDSAUndo>().trigger();
    // Undo restores the whole list, so the unselected shapes are back between the selected ones.
    EXPECT_EQ(Order(), original);

    Command<TDSASendToBack>().trigger();
    // Sent to back, the three land at indices 3 to 5, behind the unselected shapes but in front of
    // the background shape at index 6.
    EXPECT_EQ(Order()[3], shapes[4]); // above the background only
    Command<TDSAUndo>().trigger();
    EXPECT_EQ(Order(), original);
}

TEST_F(EditCommandsTest, LockRecordsOnlyTheObjectsItChanges) {
    TTestShape& locked = AddShape(Site, {0, 0, 100, 100});
    // Already fixed, so locking it changes nothing and it gets no entry.
    locked.SetMovable(false);
    AddShape(Site, {0, 0, 100, 100});
    AddShape(Site, {0, 0, 100, 100});
    Site.SelectAll(true);
    Command<TDSALock>().trigger();
    ASSERT_EQ(ActionList().Count(), 1);
    // The one step is a group with an entry per changed object: three selected minus the one
    // already fixed leaves 2.
    EXPECT_EQ(static_cast<TActionGroup*>(ActionList().Items(0))->Count(), 2);
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("オブジェクト固定"));
}

TEST_F(EditCommandsTest, CutAndClearKeepObjectsForUndoOrFreeThemWhenNotRecording) {
    TTestShape& a = AddShape(Site, {0, 0, 100, 100});
    TTestShape& b = AddShape(Site, {0, 0, 100, 100});
    a.SetSelected(true);
    Command<TDSACut>().trigger();
    EXPECT_EQ(Site.ObjectCount(), 1);
    Command<TDSAUndo>().trigger();
    // Undo puts a back at its old place behind b, not on top.
    EXPECT_EQ(Order(), (std::vector<TDrawObject*>{&b, &a}));
    Command<TDSARedo>().trigger();
    EXPECT_EQ(Site.ObjectCount(), 1);

    // With recording off, nothing holds the cleared object for undo, so the command deletes it and
    // the watching reference turns empty.
    ActionList().SetEnabled(false);
    b.SetSelected(true);
    TObjectRef<TDrawObject> watch(&b);
    const int steps = ActionList().Count();
    Command<TDSAClear>().trigger();
    EXPECT_FALSE(watch); // gone for good, after the command was done with it
    EXPECT_EQ(Site.ObjectCount(), 0);
    // The list holds the same number of steps as before the clear.
    EXPECT_EQ(ActionList().Count(), steps);
}

TEST_F(EditCommandsTest, PastedObjectsLandInsideASmallerCardAsOneStep) {
    TDrawSite large;
    large.SetDeviceDPI(96);
    large.SetLogWidth(2000);
    large.SetLogHeight(1000);
    // This shape lies beyond the right edge of the smaller card the paste goes into.
    TTestShape& right = AddShape(large, {1800, 100, 1900, 200});
    TTestShape& inside = AddShape(large, {100, 100, 200, 200});
    right.SetSelected(true);
    inside.SetSelected(true);
    auto& copy = Command<TDSACopy>();
    copy.SetSiteSource([&large] { return &large; });
    copy.trigger();

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    const QByteArray bytes = data->data(TDOList::ClipboardMimeType(copy.FormatName()));
    // More than 8 bytes guarantees the count and the 4-byte tag after it can both be read.
    ASSERT_GT(bytes.size(), 8);
    TMemoryStream stream(bytes);
    // The payload begins with a 32-bit object count, here 2, and the streamed objects follow from
    // byte 4.
    EXPECT_EQ(ReadI32(stream), 2);
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("TPF0"));

    auto& paste = Command<TDSAPaste>();
    // Paste is enabled once UpdateTarget finds data in the site's clipboard format.
    paste.UpdateTarget();
    EXPECT_TRUE(paste.isEnabled());
    paste.trigger();
    ASSERT_EQ(Site.ObjectCount(), 2);
    TDOList pasted;
    Site.SelectedObjects(pasted);
    ASSERT_EQ(pasted.Count(), 2);
    std::vector<TRect> frames;
    for (TDrawObject* o : pasted) frames.push_back(static_cast<TTestShape*>(o)->FrameRect());
    // The shape already inside keeps its frame; the one at x 1800 is moved left to x 850 and keeps
    // its 100-unit size.
    EXPECT_EQ(frames, (std::vector<TRect>{{100, 100, 200, 200}, {850, 100, 950, 200}}));
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("貼り付け"));
    // Both pasted objects leave in the one undo step.
    Command<TDSAUndo>().trigger();
    EXPECT_EQ(Site.ObjectCount(), 0);
}

TEST_F(EditCommandsTest, AnOperationRecordsWhatItsEventsChange) {
    TTestShape& a = AddShape(Site, {0, 0, 100, 100});
    AddShape(Site, {0, 0, 100, 100});
    a.SetSelected(true);
    TDSOperation operation;
    operation.Execute(Site); // no events: nothing
    operation.ActionType = TDSAUndoType::atChange;
    operation.ActionString = QStringLiteral("整列");
    int executed = 0;
    operation.OnExecute = [&](TDSOperation*) { ++executed; };
    // Only a is selected, so only its left edge becomes 50; OnExecute counts the runs.
    operation.OnEachObject = [](TDSOperation*, TDrawObject& o) { static_cast<TTestShape&>(o).SetLeft(50); };
    operation.Execute(Site);
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(a.Left(), 50);
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("整列"));
    // The change record made under the operation's type and caption puts a's left edge back at 0.
    ActionList().Undo();
    EXPECT_EQ(a.Left(), 0);

    // One object asked for, two selected: nothing.
    Site.SelectAll(true);
    operation.MultiSelect = false;
    // With MultiSelect off and two objects selected, Execute skips both handlers, so the count
    // stays at 1.
    operation.Execute(Site);
    EXPECT_EQ(executed, 1);
}

TEST_F(EditCommandsTest, GroupingAndUngroupingAreSingleSteps) {
    TTestShape& a = AddShape(Site, {0, 0, 100, 100});
    TTestShape& b = AddShape(Site, {200, 0, 300, 100});
    TTestShape& c = AddShape(Site, {400, 0, 500, 100});
    a.SetSelected(true);
    c.SetSelected(true);
    Command<TDSAGroup>().trigger();
    ASSERT_EQ(Site.ObjectCount(), 2);
    TDrawObject* group = Order()[0];
    // The group's bounds cover both members, so they span b, which is not in it.
    EXPECT_EQ(group->GetBounds(), (TRect{0, 0, 500, 100}));
    EXPECT_EQ(ActionList().Count(), 1);
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("グループ化"));
    Command<TDSAUndo>().trigger();
    EXPECT_EQ(Order(), (std::vector<TDrawObject*>{&c, &b, &a}));
    Command<TDSARedo>().trigger();

    // Redo brings back the same group object, so the earlier pointer is still usable.
    group->SetSelected(true);
    Command<TDSAUngroup>().trigger();
    ASSERT_EQ(Site.ObjectCount(), 3);
    std::vector<TRect> frames;
    for (TDrawObject* o : Order()) frames.push_back(static_cast<TTestShape*>(o)->FrameRect());
    // The members take the group's place at the front, c first, then a, with b behind them.
    EXPECT_EQ(frames, (std::vector<TRect>{{400, 0, 500, 100}, {0, 0, 100, 100}, {200, 0, 300, 100}}));
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("グループ化解除"));
}

// The handler throws on every call; the test passes only if the notifier catches it.
TEST(ClipboardNotifyTest, EveryChangeIsToldAndAFailingHandlerIsSwallowed) {
    TClipboardNotify notify;
    int changes = 0;
    notify.OnChange = [&](TClipboardNotify*) {
        ++changes;
        throw std::runtime_error("the handler failed");
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("名刺"));
    QCoreApplication::processEvents();
    // One clipboard change may be reported more than once, so at least one call is enough.
    EXPECT_GE(changes, 1);
}

} // namespace
} // namespace vellum::test
