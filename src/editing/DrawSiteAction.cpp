/*
 * Runs editing commands over a draw site's objects as Qt actions. Triggering the action asks the
 * site source for the target site and calls ExecuteTarget. ExecuteTarget collects the targets with
 * CollectTargets and checks them with CanExecute. It then runs ExecuteFirst once and hands every
 * object to RecordEach, which pairs each EachObject call with the undo record the action type asks
 * for. UpdateTarget builds the same list only to set the enabled state, and TDrawSiteAction routes
 * the three steps to optional callbacks.
 */
#include "editing/DrawSiteAction.h"

#include "base/ClassRegistry.h"
#include "core/DrawObject.h"
#include "editing/DOAddDelAction.h"
#include "editing/DOChangeAction.h"
#include "editing/DOLayerAction.h"
#include "editing/DrawSite.h"

#include <algorithm>
#include <optional>

namespace vellum {

namespace {

// A function-local static, so every action shares one reporter; it stays empty until
// SetErrorReporter assigns one.
std::function<void(const std::exception&)>& ErrorReporter() {
    static std::function<void(const std::exception&)> reporter;
    return reporter;
}

} // namespace

void CollectTargets(const TDrawSite& site, bool selectedOnly, const QString& targetClassName, bool classOnly,
                    TDOList& list) {
    list.Clear();
    if (selectedOnly)
        site.SelectedObjects(list);
    else
        site.AllObjects(list);
    // An empty name, or one GetClass does not resolve, leaves the list unfiltered.
    const TClassInfo* target = targetClassName.isEmpty() ? nullptr : GetClass(targetClassName);
    if (!target) return;
    std::vector<TDrawObject*>& items = list.Raw();
    const auto foreign = [target](const TDrawObject* o) { return !o->ClassType().InheritsFrom(*target); };
    // With classOnly it is all or nothing: for three targets with one foreign object the list ends
    // empty, while without it the two matching objects stay, in their order.
    if (classOnly) {
        if (std::any_of(items.begin(), items.end(), foreign)) list.Clear();
    } else {
        items.erase(std::remove_if(items.begin(), items.end(), foreign), items.end());
    }
}

void RecordEach(TDrawSite& site, const TDOList& list, bool fromFront, TDSAUndoType type,
                const std::function<void(TDrawObject&)>& each) {
    const auto step = [&](TDrawObject& object) {
        switch (type) {
        // Delete, change and layer records are built before the effect runs, so they see the
        // object as it was; an add record is built only after the effect.
        case TDSAUndoType::atDelete: {
            auto record = std::make_unique<TDODelAction>(object, site);
            each(object);
            ActionList().Add(std::move(record));
            break;
        }
        case TDSAUndoType::atAdd:
            each(object);
            ActionList().Add(std::make_unique<TDOAddAction>(object, site));
            break;
        case TDSAUndoType::atChange: {
            auto record = std::make_unique<TDOChangeAction>(object);
            each(object);
            TDOChangeAction::Commit(std::move(record));
            break;
        }
        case TDSAUndoType::atLayer: {
            auto record = std::make_unique<TDOLayerAction>(site);
            each(object);
            TDOLayerAction::Commit(std::move(record));
            break;
        }
        // atNone applies the effect with no record at all.
        case TDSAUndoType::atNone:
            each(object);
            break;
        }
    };
    // The list is a copy: an effect may change the site's lists.
    const std::vector<TDrawObject*> objects(list.begin(), list.end());
    if (fromFront) {
        for (TDrawObject* object : objects) step(*object);
    } else {
        // Without fromFront the copy is walked last to first.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) step(**it);
    }
}

TDrawSiteActionBase::TDrawSiteActionBase(QObject* parent) : QAction(parent) {
    // A trigger with no target site does nothing; exceptions derived from std::exception go to the
    // shared reporter, or are dropped when none is set.
    connect(this, &QAction::triggered, this, [this] {
        TDrawSite* site = Target();
        if (!site) return;
        try {
            ExecuteTarget(*site);
        } catch (const std::exception& e) {
            if (ErrorReporter()) ErrorReporter()(e);
        }
    });
}

void TDrawSiteActionBase::SetErrorReporter(std::function<void(const std::exception&)> reporter) {
    ErrorReporter() = std::move(reporter);
}

bool TDrawSiteActionBase::HasErrorReporter() { return bool(ErrorReporter()); }

void TDrawSiteActionBase::MakeList(TDrawSite& site) {
    CollectTargets(site, FSelectedOnly, FTargetClassName, FTargetClassOnly, FList);
}

bool TDrawSiteActionBase::CanExecute(TDrawSite&) {
    if (FList.Empty()) return false;
    // Selection-only commands without multi-select need exactly one object, so two selected
    // objects disable them.
    return !FSelectedOnly || FMultiSelect || FList.Count() == 1;
}

void TDrawSiteActionBase::ExecuteTarget(TDrawSite& site) {
    MakeList(site);
    if (!CanExecute(site)) return;
    // The group opens only for a non-empty action string and closes when the function returns, so
    // ExecuteFirst and every recorded step land in one history group.
    std::optional<TActionGroupScope> group;
    if (!FActionString.isEmpty()) group.emplace(FActionString);
    ExecuteFirst(site);
    RecordEach(site, FList, FFromFront, FActionType,
               [this, &site](TDrawObject& object) { EachObject(site, object); });
    // Clearing keeps no object pointers between runs.
    FList.Clear();
}

void TDrawSiteActionBase::UpdateTarget() {
    TDrawSite* site = Target();
    if (!site) {
        setEnabled(false);
        return;
    }
    // Same collection and check as ExecuteTarget, so the enabled state matches what a trigger
    // would do.
    MakeList(*site);
    setEnabled(CanExecute(*site));
    FList.Clear();
}

void TDrawSiteAction::MakeList(TDrawSite& site) {
    TDrawSiteActionBase::MakeList(site);
    // The handler may edit FList after the base filter and before CanExecute sees it.
    if (OnMakeList) OnMakeList(this, site, FList);
}

void TDrawSiteAction::ExecuteFirst(TDrawSite& site) {
    if (OnExecuteFirst) OnExecuteFirst(this, site);
}

void TDrawSiteAction::EachObject(TDrawSite& site, TDrawObject& object) {
    if (OnEachObject) OnEachObject(this, site, object);
}

} // namespace vellum
