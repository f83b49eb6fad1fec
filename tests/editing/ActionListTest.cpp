// The undo history and its records of changed, added, deleted and
// restacked objects.

#include "SiteFixture.h"

#include "base/Exceptions.h"
#include "editing/ActionList.h"
#include "editing/DOAddDelAction.h"
#include "editing/DOChangeAction.h"
#include "editing/DOLayerAction.h"

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

// A step that writes what is done with it into a log.
class TLoggedStep : public TActionBase {
public:
    // The caption is the name, which UndoCaption and RedoCaption report; flags default to undo and
    // redo, and the tests add afRepeat when the history should repeat the step.
    TLoggedStep(std::vector<QString>& log, const QString& name, unsigned flags = afUndo | afRedo)
        : FLog(log), FName(name) {
        SetCaption(name);
        SetFlags(flags);
    }
    void Repeat() override { FLog.push_back(QStringLiteral("repeat ") + FName); }
    void Redo() override { FLog.push_back(QStringLiteral("redo ") + FName); }
    void Undo() override { FLog.push_back(QStringLiteral("undo ") + FName); }

private:
    // Refers to the fixture's Log; each call appends its verb and the step's name, so tests can
    // check the order of calls.
    std::vector<QString>& FLog;
    QString FName;
};

class ActionListTest : public SiteTest {
protected:
    void SetUp() override {
        SiteTest::SetUp();
        SetUpCard(Site);
    }
    std::unique_ptr<TActionBase> Step(const QString& name, unsigned flags = afUndo | afRedo) {
        return std::make_unique<TLoggedStep>(Log, name, flags);
    }
    TActionList History;
    std::vector<QString> Log;
    TDrawSite Site;
};

// Lists the site's objects topmost first, as the expected stacks below show: the object placed
// last comes first.
std::vector<TDrawObject*> Order(const TDrawSite& site) { return OrderSnapshot(site); }

TEST_F(ActionListTest, KeepsTheLastTenStepsAndANewStepDropsTheRedoTail) {
    // Eleven steps into a ten-step history drop step 1, so the tenth undo logs "undo 2".
    for (int i = 1; i <= 11; ++i) History.Add(Step(QString::number(i)));
    EXPECT_EQ(History.Count(), 10);
    int undone = 0;
    while (History.CanUndo()) {
        History.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 10);
    EXPECT_EQ(Log.back(), QStringLiteral("undo 2"));
    // Nothing left: undo is a no-op.
    History.Undo();
    EXPECT_EQ(Log.size(), 10u);

    // Redoing step 2 leaves 3 to 11 as the redo tail; adding "new" drops them, leaving 2 and new.
    History.Redo();
    EXPECT_EQ(History.UndoCaption(), QStringLiteral("2"));
    EXPECT_EQ(History.RedoCaption(), QStringLiteral("3"));
    History.Add(Step(QStringLiteral("new")));
    EXPECT_EQ(History.Count(), 2);
    EXPECT_EQ(History.UndoCaption(), QStringLiteral("new"));
    // At the end the last step repeats, when allowed and able to.
    EXPECT_FALSE(History.CanRedo());
    // With no redo left, a step flagged afRepeat is offered as the redo and Redo calls its Repeat;
    // SetAllowRepeat(false) withdraws that offer.
    History.Add(Step(QStringLiteral("again"), afUndo | afRedo | afRepeat));
    EXPECT_EQ(History.RedoCaption(), QStringLiteral("again"));
    History.Redo();
    EXPECT_EQ(Log.back(), QStringLiteral("repeat again"));
    History.SetAllowRepeat(false);
    EXPECT_FALSE(History.CanRedo());
    const size_t logged = Log.size();
    History.Redo();
    EXPECT_EQ(Log.size(), logged);
}

TEST_F(ActionListTest, GroupsAreOneStepUndoneLastMemberFirst) {
    // EndGroup with no open group throws EListError; the inner catch checks its message and
    // rethrows, so EXPECT_THROW still sees it.
    EXPECT_THROW(
        {
            try {
                History.EndGroup();
            } catch (const EListError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("group level is invalid"));
                throw;
            }
        },
        EListError);

    History.BeginGroup(QString());
    History.Add(Step(QStringLiteral("a")));
    // The inner group folds into the outer one, so a, b and c end up as one history entry.
    History.BeginGroup(QStringLiteral("inner"));
    History.Add(Step(QStringLiteral("b")));
    History.EndGroup();
    History.Add(Step(QStringLiteral("c"), afUndo));
    History.EndGroup();
    // An empty group leaves nothing behind.
    History.BeginGroup(QStringLiteral("empty"));
    History.EndGroup();

    ASSERT_EQ(History.Count(), 1);
    EXPECT_EQ(History.UndoCaption(), QStringLiteral("a")); // the first member's caption
    // a and b carry afUndo | afRedo but c only afUndo, and the group's flags come out as afUndo
    // alone.
    EXPECT_EQ(History.Items(0)->Flags(), unsigned(afUndo));
    History.Undo();
    EXPECT_EQ(Log, (std::vector<QString>{"undo c", "undo b", "undo a"}));
    EXPECT_FALSE(History.CanRedo()); // one member cannot be redone

    // A disabled history drops added steps.
    History.SetEnabled(false);
    History.Add(Step(QStringLiteral("off")));
    EXPECT_EQ(History.Count(), 1);
}

TEST_F(ActionListTest, ChangesOfOneObjectInAGroupUndoToTheFirstState) {
    TTestShape& shape = AddShape(Site, {0, 0, 100, 100});
    History.BeginGroup(QStringLiteral("設定変更"));
    // Each record is made before the change and committed after it; both records for the one shape
    // stay in the group, and undo brings the shape back to left 0, its state before the first.
    for (int left : {10, 20}) {
        auto record = std::make_unique<TDOChangeAction>(shape);
        shape.SetLeft(left);
        TDOChangeAction::Commit(std::move(record), History);
    }
    // Nothing changed and not forced: discarded.
    TDOChangeAction::Commit(std::make_unique<TDOChangeAction>(shape), History);
    History.EndGroup();
    ASSERT_EQ(History.Count(), 1);
    EXPECT_EQ(static_cast<TActionGroup*>(History.Items(0))->Count(), 2);

    History.Undo();
    EXPECT_EQ(shape.Left(), 0);
    EXPECT_TRUE(shape.Selected());
    History.Redo();
    EXPECT_EQ(shape.Left(), 20);

    // A forced record counts; a record of an object off its site does not.
    auto forced = std::make_unique<TDOChangeAction>(shape);
    forced->SetForce(true);
    TDOChangeAction::Commit(std::move(forced), History);
    EXPECT_EQ(History.Count(), 2);
    // This record sees a real change, but the shape is off the site at Commit, so nothing is
    // added; the shape is placed back afterwards.
    auto orphan = std::make_unique<TDOChangeAction>(shape);
    shape.SetLeft(30);
    Site.RemoveObject(shape);
    TDOChangeAction::Commit(std::move(orphan), History);
    EXPECT_EQ(History.Count(), 2);
    Site.PlaceObject(shape);

    // An object freed elsewhere leaves its records harmless.
    delete &shape;
    // Both undos reach records of the freed shape; they run without touching it and the site stays
    // empty.
    History.Undo();
    History.Undo();
    EXPECT_EQ(Site.ObjectCount(), 0);
}

TEST_F(ActionListTest, DeletedObjectsComeBackInTheirPlaceAndAreFreedWithTheirRecord) {
    TTestShape& a = AddShape(Site, {0, 0, 100, 100});
    TTestShape& b = AddShape(Site, {0, 0, 100, 100});
    TTestShape& c = AddShape(Site, {0, 0, 100, 100});
    TTestShape& background = AddShape(Site, {0, 0, 910, 550}, LayerBackground);
    const std::vector<TDrawObject*> original = Order(Site);

    // Deleted together, restored one by one: each record's snapshot names
    // objects still off the site, which must stay off.
    History.BeginGroup(QStringLiteral("クリア"));
    for (TDrawObject* o :
         {static_cast<TDrawObject*>(&a), static_cast<TDrawObject*>(&c), static_cast<TDrawObject*>(&b)}) {
        // Each record is taken before DetachFromSite, while its object is still in place; deleting
        // in the order a, c, b still undoes to the original stack.
        auto record = std::make_unique<TDODelAction>(*o, Site);
        DetachFromSite(*o);
        History.Add(std::move(record));
    }
    History.EndGroup();
    EXPECT_EQ(Order(Site), (std::vector<TDrawObject*>{&background}));
    EXPECT_EQ(a.Parent(), nullptr);

    History.Undo();
    EXPECT_EQ(Order(Site), original);
    EXPECT_TRUE(a.Selected() && b.Selected() && c.Selected());
    History.Redo();
    EXPECT_EQ(Site.ObjectCount(), 1);
    EXPECT_EQ(a.Owner(), nullptr); // off the site, owned by the record
    History.Undo();
    EXPECT_EQ(Order(Site), original);

    // Freed with the record while off the site.
    History.Redo();
    // The reference turns false once a is freed, which Clear does by freeing the record that owns
    // it; the background, still on the site, remains.
    TObjectRef<TDrawObject> watch(&a);
    History.Clear();
    EXPECT_FALSE(watch);
    EXPECT_EQ(Site.ObjectCount(), 1);
}

TEST_F(ActionListTest, AddedObjectsGoAndComeBackAndLayerStepsRestoreTheOrder) {
    TTestShape& a = AddShape(Site, {0, 0, 100, 100});
    TTestShape& b = AddShape(Site, {0, 0, 100, 100});
    TTestShape& added = AddShape(Site, {0, 0, 100, 100});
    // The record is made after added is placed; Undo takes it off and Redo puts it back on top.
    History.Add(std::make_unique<TDOAddAction>(added, Site));
    History.Undo();
    EXPECT_EQ(Order(Site), (std::vector<TDrawObject*>{&b, &a}));
    History.Redo();
    EXPECT_EQ(Order(Site), (std::vector<TDrawObject*>{&added, &b, &a}));

    // The layer record snapshots the stack before BringToFront and Commit records it after; undo
    // restores both the old order and a's selection, cleared just before.
    auto layer = std::make_unique<TDOLayerAction>(Site);
    a.BringToFront();
    a.SetSelected(true);
    TDOLayerAction::Commit(std::move(layer), History);
    EXPECT_EQ(Order(Site), (std::vector<TDrawObject*>{&a, &added, &b}));
    Site.SelectAll(false);
    History.Undo();
    EXPECT_EQ(Order(Site), (std::vector<TDrawObject*>{&added, &b, &a}));
    EXPECT_TRUE(a.Selected());
    History.Redo();
    EXPECT_EQ(Order(Site), (std::vector<TDrawObject*>{&a, &added, &b}));
}

} // namespace
} // namespace vellum::test
