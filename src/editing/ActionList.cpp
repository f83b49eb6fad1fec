/*
 * Keeps undo records in a list with a cursor, FIndex, on the last applied record. Undo applies the
 * record at the cursor and steps back. Redo applies the one after it and steps forward, or repeats
 * the current record when none follows. While a group is open, records go into the innermost
 * group; EndGroup hands the finished group to Add as one record, so a nested group ends up inside
 * the group that encloses it.
 */
#include "editing/ActionList.h"

#include "base/Exceptions.h"

#include <algorithm>

namespace vellum {

void TActionGroup::Add(std::unique_ptr<TActionBase> action) {
    if (!action) return;
    if (FMembers.empty()) {
        SetFlags(action->Flags());
        if (Caption().isEmpty()) SetCaption(action->Caption());
    }
    // The group's flags are the AND of all its members' flags: afUndo|afRedo|afRepeat joined by
    // afUndo|afRedo leaves afUndo|afRedo, so the group repeats only when every member can.
    SetFlags(Flags() & action->Flags());
    FMembers.push_back(std::move(action));
}

void TActionGroup::Repeat() {
    for (const auto& member : FMembers) member->Repeat();
}

void TActionGroup::Redo() {
    for (const auto& member : FMembers) member->Redo();
}

void TActionGroup::Undo() {
    for (auto it = FMembers.rbegin(); it != FMembers.rend(); ++it) (*it)->Undo();
}

void TActionList::Add(std::unique_ptr<TActionBase> action) {
    if (!action || !FEnabled) return;
    if (!FGroups.empty()) {
        FGroups.back()->Add(std::move(action));
        return;
    }
    // A new record drops the redo tail: with 5 records and FIndex 2, records 3 and 4 are freed
    // before the push.
    FItems.erase(FItems.begin() + (FIndex + 1), FItems.end());
    FItems.push_back(std::move(action));
    FIndex = Count() - 1;
    // Over the limit the oldest records go and the cursor shifts with them: with limit 10 and 11
    // records, FIndex 10 becomes 9.
    while (Count() > FLimit) {
        FItems.erase(FItems.begin());
        --FIndex;
    }
}

void TActionList::SetLimit(int limit) { FLimit = std::max(1, limit); }

TActionBase* TActionList::Current() const {
    return FIndex >= 0 && FIndex < Count() ? Items(FIndex) : nullptr;
}

TActionBase* TActionList::Next() const { return FIndex + 1 < Count() ? Items(FIndex + 1) : nullptr; }

bool TActionList::CanUndo() const {
    const TActionBase* current = Current();
    return current && (current->Flags() & afUndo);
}

bool TActionList::CanRedo() const {
    if (const TActionBase* next = Next()) return next->Flags() & afRedo;
    const TActionBase* current = Current();
    return FAllowRepeat && current && (current->Flags() & afRepeat);
}

void TActionList::Undo() {
    if (!CanUndo()) return;
    Current()->Undo();
    --FIndex;
}

void TActionList::Redo() {
    if (!CanRedo()) return;
    if (TActionBase* next = Next()) {
        next->Redo();
        ++FIndex;
    } else {
        // Repeat leaves FIndex where it is, so the same record can be repeated again.
        Current()->Repeat();
    }
}

QString TActionList::UndoCaption() const {
    const TActionBase* current = Current();
    return current ? current->Caption() : QString();
}

QString TActionList::RedoCaption() const {
    if (const TActionBase* next = Next()) return next->Caption();
    const TActionBase* current = Current();
    return FAllowRepeat && current ? current->Caption() : QString();
}

void TActionList::BeginGroup(const QString& caption) {
    FGroups.push_back(std::make_unique<TActionGroup>(caption));
}

void TActionList::EndGroup() {
    if (FGroups.empty()) throw EListError(QStringLiteral("group level is invalid"));
    std::unique_ptr<TActionGroup> group = std::move(FGroups.back());
    FGroups.pop_back();
    // An empty group is dropped; Add also drops a full one while recording is disabled.
    if (group->Count() > 0) Add(std::move(group));
}

void TActionList::Clear() {
    FItems.clear();
    FIndex = -1;
}

TActionList& ActionList() {
    static TActionList list;
    return list;
}

TActionGroupScope::TActionGroupScope(const QString& caption, TActionList& list) : FList(&list) {
    FList->BeginGroup(caption);
}

TActionGroupScope::~TActionGroupScope() {
    // Someone may have cleared the groups meanwhile; a destructor never throws.
    if (FList->GroupLevel() > 0) FList->EndGroup();
}

} // namespace vellum
