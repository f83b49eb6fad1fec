/*
 * Supplies the standard draw-site edit commands, each a subclass of TStandardEditDSA that
 * overrides some of the base hooks MakeList, CanExecute, ExecuteFirst, EachObject, ExecuteTarget
 * and UpdateTarget. Most commands only narrow the base's object list in MakeList and change one
 * object at a time in EachObject. Paste, group, ungroup, undo and redo take over ExecuteTarget,
 * and group and ungroup record their own add and delete steps inside one action group. Clipboard
 * commands share one format name, which is passed through a program-wide macro expander when one
 * is installed. CreateStandardEditActions builds the whole set, names each action and gives each
 * the same site source.
 */
#include "editing/StandardEditDSA.h"

#include "base/Format.h"
#include "core/DODesigner.h"
#include "core/DOGroup.h"
#include "core/DrawObject.h"
#include "core/LabelObject.h"
#include "core/ObjectHelpers.h"
#include "editing/ActionList.h"
#include "editing/DOAddDelAction.h"
#include "editing/DrawSite.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopeGuard>

#include <algorithm>

namespace vellum {

namespace {

// A function-local static shared by every action, so one SetMacroExpander call affects all of
// them. It starts empty, and FormatName then returns the raw format.
std::function<QString(const QString&)>& MacroExpander() {
    static std::function<QString(const QString&)> expander;
    return expander;
}

// Returns null when the running application is not a QGuiApplication, because
// QGuiApplication::clipboard needs one. Callers treat null as an empty clipboard.
const QMimeData* ClipboardData() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::clipboard()->mimeData();
}

// Removes pointers from the list's vector with erase-remove. The objects themselves are untouched
// and still belong to the site; only this command's working list shrinks.
void Drop(TDOList& list, const std::function<bool(TDrawObject&)>& unwanted) {
    std::vector<TDrawObject*>& items = list.Raw();
    items.erase(std::remove_if(items.begin(), items.end(), [&](TDrawObject* o) { return unwanted(*o); }),
                items.end());
}

// Sets caption and shortcut on any QAction. The undo type and undo caption are set only when the
// action is a TDrawSiteActionBase.
void Describe(QAction& action, const QString& caption, const QKeySequence& shortcut, TDSAUndoType type,
              const QString& actionString) {
    action.setText(caption);
    // An empty sequence leaves any existing shortcut in place, so commands without a key pass {}.
    if (!shortcut.isEmpty()) action.setShortcut(shortcut);
    if (auto* dsa = dynamic_cast<TDrawSiteActionBase*>(&action)) {
        dsa->SetActionType(type);
        dsa->SetActionString(actionString);
    }
}

// The undo caption shared by the property-style commands: print flag, text direction, property
// edit and rotation.
const QString SChange = QStringLiteral("設定変更");

} // namespace

TStandardEditDSA::TStandardEditDSA(QObject* parent) : TDrawSiteActionBase(parent) {
    // Groups these actions under one category in whatever reads this dynamic property.
    setProperty("Category", QStringLiteral("オブジェクト"));
}

void TStandardEditDSA::SetMacroExpander(std::function<QString(const QString&)> expander) {
    MacroExpander() = std::move(expander);
}

// True once a non-empty function has been installed. Passing an empty std::function resets it to
// false.
bool TStandardEditDSA::HasMacroExpander() { return bool(MacroExpander()); }

// With no expander the format is returned as stored, for example the default "$(AppName)"
// unchanged.
QString TStandardEditDSA::FormatName() const {
    return MacroExpander() ? MacroExpander()(FClipboardFormat) : FClipboardFormat;
}

TDSABringToFront::TDSABringToFront(QObject* parent) : TStandardEditDSA(parent) {
    Describe(*this, QStringLiteral("前面に移動(&W)"), QKeySequence(Qt::CTRL | Qt::Key_F),
             TDSAUndoType::atLayer, QStringLiteral("最前面"));
    setStatusTip(QStringLiteral("選択されているオブジェクトを最前面に移動します"));
}

void TDSABringToFront::EachObject(TDrawSite&, TDrawObject& object) { object.BringToFront(); }

TDSASendToBack::TDSASendToBack(QObject* parent) : TStandardEditDSA(parent) {
    Describe(*this, QStringLiteral("背面に移動(&K)"), QKeySequence(Qt::CTRL | Qt::Key_B),
             TDSAUndoType::atLayer, QStringLiteral("最背面"));
    setStatusTip(QStringLiteral("選択されているオブジェクトを最背面に移動します"));
    // Set only on this command among those in this file.
    SetFromFront(true);
}

void TDSASendToBack::EachObject(TDrawSite&, TDrawObject& object) { object.SendToBack(); }

TDSACopy::TDSACopy(QObject* parent) : TStandardEditDSA(parent) {
    // atNone with no undo caption: copying leaves the drawing unchanged, so nothing is recorded.
    Describe(*this, QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), TDSAUndoType::atNone,
             {});
}

// The whole list is put on the clipboard in one call, rather than once per object.
void TDSACopy::ExecuteFirst(TDrawSite&) { FList.CopyToClipboard(FormatName()); }

TDSACut::TDSACut(QObject* parent) : TStandardEditDSA(parent) {
    Describe(*this, QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X),
             TDSAUndoType::atDelete, QStringLiteral("切り取り"));
}

// The list goes to the clipboard before EachObject detaches the objects, so the clipboard holds
// what was removed.
void TDSACut::ExecuteFirst(TDrawSite&) { FList.CopyToClipboard(FormatName()); }

void TDSACut::EachObject(TDrawSite&, TDrawObject& object) { DetachFromSite(object); }

TDSAClear::TDSAClear(QObject* parent) : TStandardEditDSA(parent) {
    Describe(*this, QStringLiteral("クリア(&D)"), QKeySequence(Qt::Key_Delete), TDSAUndoType::atDelete,
             QStringLiteral("クリア"));
}

void TDSAClear::EachObject(TDrawSite&, TDrawObject& object) { DetachFromSite(object); }

TDSAPaste::TDSAPaste(QObject* parent) : TStandardEditDSA(parent) {
    Describe(*this, QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), TDSAUndoType::atAdd,
             QStringLiteral("貼り付け"));
}

// Enabled only with a target and a clipboard holding the program's own format, an image or text,
// the three cases ExecuteTarget can handle.
void TDSAPaste::UpdateTarget() {
    const QMimeData* data = ClipboardData();
    setEnabled(
        Target() && data &&
        (data->hasFormat(TDOList::ClipboardMimeType(FormatName())) || data->hasImage() || data->hasText()));
}

void TDSAPaste::ExecuteTarget(TDrawSite& site) {
    const QMimeData* data = ClipboardData();
    if (!data) return;
    // Foreign data is turned into a new object by a designer instead. Text wins when the clipboard
    // holds both text and an image. The base run is skipped, so this path records nothing here.
    if (!data->hasFormat(TDOList::ClipboardMimeType(FormatName()))) {
        if (data->hasText())
            DODesigners().CreateObject(&site, QStringLiteral("TLOTextPaste"));
        else if (data->hasImage())
            DODesigners().CreateObject(&site, QStringLiteral("TLOImagePaste"));
        return;
    }
    // Clears FPasted on every exit, including a throw from the base run. Copies that EachObject
    // did not take do not stay over to the next paste.
    const auto release = qScopeGuard([this] { FPasted.Clear(); });
    TStandardEditDSA::ExecuteTarget(site);
}

// FPasted owns the copies read from the clipboard. KeepObjectsInside moves them into the rectangle
// (0, 0, LogWidth, LogHeight). FList gets plain pointers to the same objects, for the base loop to
// visit.
void TDSAPaste::MakeList(TDrawSite& site) {
    FList.Clear();
    FPasted.PasteClipboard(FormatName());
    KeepObjectsInside(FPasted.View(), {0, 0, site.LogWidth(), site.LogHeight()});
    for (TDrawObject* object : FPasted) FList.Add(object);
}

// Clears the old selection first, so only the pasted objects end up selected.
void TDSAPaste::ExecuteFirst(TDrawSite& site) { site.SelectAll(false); }

void TDSAPaste::EachObject(TDrawSite& site, TDrawObject& object) {
    // A negative index means the object is not a pasted copy, or was already taken, and it is
    // skipped.
    const int index = FPasted.IndexOf(&object);
    if (index < 0) return;
    std::unique_ptr<TDrawObject> taken = FPasted.Take(index);
    // The copies keep their names; one may already be taken here.
    if (site.FindComponent(taken->Name())) taken->SetName(QString());
    // Take passes ownership from FPasted to the site through Adopt. The pointer is unchanged, so
    // `object` still refers to the placed copy when it is selected below.
    site.PlaceObject(site.Adopt(std::move(taken)));
    object.SetSelected(true);
}

TDSASelectAll::TDSASelectAll(QObject* parent) : TStandardEditDSA(parent) {
    Describe(*this, QStringLiteral("すべて選択(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A),
             TDSAUndoType::atNone, {});
    // Widens the base list beyond the selection.
    SetSelectedOnly(false);
}

void TDSASelectAll::MakeList(TDrawSite& site) {
    TStandardEditDSA::MakeList(site);
    // Drops objects that cannot be selected, so EachObject never selects them.
    Drop(FList, [](TDrawObject& o) { return !o.Selectable(); });
}

void TDSASelectAll::EachObject(TDrawSite&, TDrawObject& object) { object.SetSelected(true); }

TDSALockBase::TDSALockBase(QObject* parent, bool lock) : TStandardEditDSA(parent), FLock(lock) {
    Describe(*this, lock ? QStringLiteral("固定する(&O)") : QStringLiteral("固定しない(&U)"), {},
             TDSAUndoType::atChange,
             lock ? QStringLiteral("オブジェクト固定") : QStringLiteral("オブジェクト固定解除"));
}

void TDSALockBase::MakeList(TDrawSite& site) {
    TStandardEditDSA::MakeList(site);
    // Keeps only objects not yet in the wanted state. For lock (FLock true) the movable objects
    // stay and are made immovable. For unlock the immovable objects stay and are made movable.
    Drop(FList, [this](TDrawObject& o) { return o.Movable() != FLock; });
}

void TDSALockBase::EachObject(TDrawSite&, TDrawObject& object) { object.SetMovable(!FLock); }

TDSAPrintBase::TDSAPrintBase(QObject* parent, bool dontPrint)
    : TStandardEditDSA(parent), FDontPrint(dontPrint) {
    Describe(*this, dontPrint ? QStringLiteral("印刷禁止にする(&N)") : QStringLiteral("印刷禁止にしない(&I)"),
             {}, TDSAUndoType::atChange, SChange);
    // Limits the command to label objects.
    SetTargetClassName(QStringLiteral("TLabelObject"));
}

void TDSAPrintBase::MakeList(TDrawSite& site) {
    TStandardEditDSA::MakeList(site);
    // Drops non-labels and labels whose flag already equals FDontPrint, so only real changes are
    // made and recorded.
    Drop(FList, [this](TDrawObject& o) {
        auto* label = dynamic_cast<TLabelObject*>(&o);
        return !label || label->DontPrint() == FDontPrint;
    });
}

void TDSAPrintBase::EachObject(TDrawSite&, TDrawObject& object) {
    if (auto* label = dynamic_cast<TLabelObject*>(&object)) label->SetDontPrint(FDontPrint);
}

TDSATextDirection::TDSATextDirection(QObject* parent, bool vertical)
    : TStandardEditDSA(parent), FVertical(vertical) {
    Describe(*this, vertical ? QStringLiteral("縦書き(&V)") : QStringLiteral("横書き(&H)"), {},
             TDSAUndoType::atChange, SChange);
}

void TDSATextDirection::MakeList(TDrawSite& site) {
    TStandardEditDSA::MakeList(site);
    // Objects without the IDOVertical capability, or already in the wanted direction, are dropped.
    Drop(FList, [this](TDrawObject& o) {
        const auto* direction = o.Capability<IDOVertical>();
        return !direction || direction->GetVertical() == FVertical;
    });
}

void TDSATextDirection::EachObject(TDrawSite&, TDrawObject& object) {
    if (auto* direction = object.Capability<IDOVertical>()) direction->SetVertical(FVertical);
}

TDSAEditProperty::TDSAEditProperty(QObject* parent) : TStandardEditDSA(parent) {
    Describe(*this, QStringLiteral("プロパティ(&O)"), {}, TDSAUndoType::atChange, SChange);
    SetTargetClassName(QStringLiteral("TLabelObject"));
    // Turns off multiple selection for this command.
    SetMultiSelect(false);
}

void TDSAEditProperty::EachObject(TDrawSite&, TDrawObject& object) { DODesigners().EditObject(&object); }

// Describe is not used, so there is no shortcut. The caption comes only from SetOffsetAngle.
TDSAOffsetAngle::TDSAOffsetAngle(QObject* parent, int offsetAngle) : TStandardEditDSA(parent) {
    SetActionType(TDSAUndoType::atChange);
    SetActionString(SChange);
    SetOffsetAngle(offsetAngle);
}

void TDSAOffsetAngle::SetOffsetAngle(int degrees) {
    FOffsetAngle = degrees;
    // Only 90, 180 and 270 have captions. Any other value keeps the previous text while still
    // changing the angle used.
    switch (degrees) {
    case 90:
        setText(QStringLiteral("右に90ﾟ(&I)"));
        break;
    case 180:
        setText(QStringLiteral("180ﾟ(&O)"));
        break;
    case 270:
        setText(QStringLiteral("左に90ﾟ(&E)"));
        break;
    default:
        break;
    }
}

void TDSAOffsetAngle::MakeList(TDrawSite& site) {
    TStandardEditDSA::MakeList(site);
    // Objects that cannot rotate are removed, so they are neither changed nor recorded.
    Drop(FList, [](TDrawObject& o) { return !o.Capability<IDORotate>(); });
}

void TDSAOffsetAngle::EachObject(TDrawSite&, TDrawObject& object) {
    // The offset is added with no wrapping here. For example, 270 plus 180 passes 450 to SetAngle.
    if (auto* rotate = object.Capability<IDORotate>()) rotate->SetAngle(rotate->GetAngle() + FOffsetAngle);
}

// atNone because ExecuteTarget records its own add and delete actions.
TDSAGroup::TDSAGroup(QObject* parent) : TStandardEditDSA(parent) {
    Describe(*this, QStringLiteral("グループ化(&G)"), QKeySequence(Qt::CTRL | Qt::Key_G),
             TDSAUndoType::atNone, QStringLiteral("グループ化"));
}

// Grouping needs at least two objects. The list is rebuilt in ExecuteTarget before this check.
bool TDSAGroup::CanExecute(TDrawSite&) { return FList.Count() >= 2; }

void TDSAGroup::ExecuteTarget(TDrawSite& site) {
    // Rebuilds the list itself, since this override replaces the base run.
    MakeList(site);
    if (!CanExecute(site)) return;
    // Gathers the group's add and the members' deletes into one undo step under the group caption.
    const TActionGroupScope step(ActionString());
    // Members go bottom first, as they are drawn.
    TDOList members(std::vector<TDrawObject*>(FList.begin(), FList.end()));
    std::reverse(members.Raw().begin(), members.Raw().end());
    // Per the header, the group is built from copies of the members. The originals are removed
    // below.
    TDOGroup& group = TDOGroup::Group(members, site);
    group.SetCursor(crHandPoint);
    site.PlaceObject(group);
    ActionList().Add(std::make_unique<TDOAddAction>(group, site));
    // Each original object is detached and recorded as a delete, after the group's add, inside the
    // same step.
    RecordEach(site, FList, true, TDSAUndoType::atDelete, [](TDrawObject& o) { DetachFromSite(o); });
    // Clears the working list so no pointers to the detached originals stay behind.
    FList.Clear();
    site.SelectAll(false);
    group.SetSelected(true);
}

TDSAUngroup::TDSAUngroup(QObject* parent) : TStandardEditDSA(parent) {
    Describe(*this, QStringLiteral("グループ化解除(&N)"), QKeySequence(Qt::CTRL | Qt::Key_U),
             TDSAUndoType::atNone, QStringLiteral("グループ化解除"));
}

// Keeps only TDOGroup objects. The static_cast in ExecuteTarget relies on this filter.
void TDSAUngroup::MakeList(TDrawSite& site) {
    TStandardEditDSA::MakeList(site);
    Drop(FList, [](TDrawObject& o) { return !dynamic_cast<TDOGroup*>(&o); });
}

void TDSAUngroup::ExecuteTarget(TDrawSite& site) {
    MakeList(site);
    if (!CanExecute(site)) return;
    const TActionGroupScope step(ActionString());
    // The groups are copied out before FList is cleared, so the loop does not depend on FList.
    const std::vector<TDrawObject*> groups(FList.begin(), FList.end());
    FList.Clear();
    site.SelectAll(false);
    for (TDrawObject* object : groups) {
        TDOList members;
        // Ungroup fills members with the objects to place. Each is placed, selected and recorded
        // as an add, then the group itself is detached and recorded as a delete, all in the step
        // above.
        static_cast<TDOGroup*>(object)->Ungroup(site, members);
        for (TDrawObject* member : members) {
            site.PlaceObject(*member);
            member->SetSelected(true);
            ActionList().Add(std::make_unique<TDOAddAction>(*member, site));
        }
        RecordEach(site, TDOList({object}), true, TDSAUndoType::atDelete,
                   [](TDrawObject& o) { DetachFromSite(o); });
    }
}

QString UndoCommandCaption() {
    const QString caption = ActionList().UndoCaption();
    // Names the step only when undo is possible and the history has a caption. For example, a
    // caption "X" is inserted through %s. Otherwise the plain caption is used.
    return ActionList().CanUndo() && !caption.isEmpty() ? Format(QStringLiteral("%sの取り消し(&U)"), caption)
                                                        : QStringLiteral("取り消し(&U)");
}

QString RedoCommandCaption() {
    const QString caption = ActionList().RedoCaption();
    return ActionList().CanRedo() && !caption.isEmpty() ? Format(QStringLiteral("%sのやり直し(&R)"), caption)
                                                        : QStringLiteral("やり直し(&R)");
}

TDSAUndo::TDSAUndo(QObject* parent) : TStandardEditDSA(parent) {
    Describe(*this, QStringLiteral("取り消し(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z), TDSAUndoType::atNone,
             {});
}

void TDSAUndo::ExecuteTarget(TDrawSite& site) {
    if (!ActionList().CanUndo()) return;
    // Clears the selection before undoing, then refreshes the handles to match the restored
    // objects.
    site.SelectAll(false);
    ActionList().Undo();
    site.RefreshHandles();
}

void TDSAUndo::UpdateTarget() {
    // Enabled state and caption are both refreshed on each update, so the menu names the step that
    // would be undone.
    setEnabled(Target() && ActionList().CanUndo());
    setText(UndoCommandCaption());
}

TDSARedo::TDSARedo(QObject* parent) : TStandardEditDSA(parent) {
    Describe(*this, QStringLiteral("やり直し(&R)"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
             TDSAUndoType::atNone, {});
}

void TDSARedo::ExecuteTarget(TDrawSite& site) {
    if (!ActionList().CanRedo()) return;
    // Same order as undo: clear the selection, redo, refresh the handles.
    site.SelectAll(false);
    ActionList().Redo();
    site.RefreshHandles();
}

void TDSARedo::UpdateTarget() {
    setEnabled(Target() && ActionList().CanRedo());
    setText(RedoCommandCaption());
}

std::vector<TStandardEditDSA*> CreateStandardEditActions(QObject* parent,
                                                         std::function<TDrawSite*()> siteSource) {
    // Twenty-one actions, each created with parent as its QObject parent, so Qt deletes them with
    // it. The returned pointers do not own them.
    std::vector<std::pair<const char*, TStandardEditDSA*>> made = {
        {"dsaUndo", new TDSAUndo(parent)},
        {"dsaRedo", new TDSARedo(parent)},
        {"dsaCut", new TDSACut(parent)},
        {"dsaCopy", new TDSACopy(parent)},
        {"dsaPaste", new TDSAPaste(parent)},
        {"dsaClear", new TDSAClear(parent)},
        {"dsaSelectAll", new TDSASelectAll(parent)},
        {"dsaBringToFront", new TDSABringToFront(parent)},
        {"dsaSendToBack", new TDSASendToBack(parent)},
        {"dsaLock", new TDSALock(parent)},
        {"dsaUnlock", new TDSAUnlock(parent)},
        {"dsaDontPrint", new TDSADontPrint(parent)},
        {"dsaDoPrint", new TDSADoPrint(parent)},
        {"dsaVertText", new TDSAVertText(parent)},
        {"dsaHorzText", new TDSAHorzText(parent)},
        {"dsaEditProperty", new TDSAEditProperty(parent)},
        {"dsaRotateRight", new TDSAOffsetAngle(parent, 90)},
        {"dsaRotate180", new TDSAOffsetAngle(parent, 180)},
        {"dsaRotateLeft", new TDSAOffsetAngle(parent, 270)},
        {"dsaGroup", new TDSAGroup(parent)},
        {"dsaUngroup", new TDSAUngroup(parent)},
    };
    std::vector<TStandardEditDSA*> actions;
    for (auto& [name, action] : made) {
        // Object names come from the table, for example "dsaUndo". The vector keeps the table's
        // order.
        action->setObjectName(QString::fromLatin1(name));
        action->SetSiteSource(siteSource);
        actions.push_back(action);
    }
    return actions;
}

} // namespace vellum
