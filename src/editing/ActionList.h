#pragma once
// The undo history: small reversible records, optionally grouped under a
// caption, in one list shared by the whole program.

#include <QString>

#include <memory>
#include <vector>

namespace vellum {

enum TActionFlag : unsigned { afUndo = 1, afRedo = 2, afRepeat = 4 };

// One undoable step.
class TActionBase {
public:
    TActionBase() = default;
    virtual ~TActionBase() = default;
    TActionBase(const TActionBase&) = delete;
    TActionBase& operator=(const TActionBase&) = delete;

    unsigned Flags() const { return FFlags; }
    void SetFlags(unsigned flags) { FFlags = flags; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }

    // Virtual operations, in the order of the family's base class
    virtual void Repeat() {}
    virtual void Redo() {}
    virtual void Undo() {}

private:
    unsigned FFlags = 0;
    QString FCaption;
};

// Records made together, undone and redone as one step.
class TActionGroup : public TActionBase {
public:
    explicit TActionGroup(const QString& caption = QString()) { SetCaption(caption); }

    // The first member sets the flags (and the caption when there is none);
    // every member then narrows them.
    void Add(std::unique_ptr<TActionBase> action);
    int Count() const { return int(FMembers.size()); }
    TActionBase* Members(int index) const { return FMembers.at(size_t(index)).get(); }

    void Repeat() override;
    void Redo() override;
    // Last member first: each restores the state the one after it found.
    void Undo() override;

private:
    std::vector<std::unique_ptr<TActionBase>> FMembers;
};

class TActionList {
public:
    static constexpr int DefaultLimit = 10;

    TActionList() = default;
    TActionList(const TActionList&) = delete;
    TActionList& operator=(const TActionList&) = delete;

    // Frees the record when recording is off; appends it to the open group,
    // or drops the redo tail and keeps at most Limit records.
    void Add(std::unique_ptr<TActionBase> action);
    bool CanUndo() const;
    bool CanRedo() const;
    // Nothing happens when there is nothing to undo or redo.
    void Undo();
    void Redo();
    QString UndoCaption() const;
    QString RedoCaption() const;
    // Raises "group level is invalid" when no group is open.
    void BeginGroup(const QString& caption);
    void EndGroup();
    void Clear();

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }
    bool AllowRepeat() const { return FAllowRepeat; }
    void SetAllowRepeat(bool allow) { FAllowRepeat = allow; }
    int Limit() const { return FLimit; }
    void SetLimit(int limit);
    int Index() const { return FIndex; }
    int Count() const { return int(FItems.size()); }
    TActionBase* Items(int index) const { return FItems.at(size_t(index)).get(); }
    int GroupLevel() const { return int(FGroups.size()); }

private:
    TActionBase* Current() const;
    TActionBase* Next() const;

    std::vector<std::unique_ptr<TActionBase>> FItems;
    std::vector<std::unique_ptr<TActionGroup>> FGroups; // open groups, innermost last
    int FIndex = -1;
    int FLimit = DefaultLimit;
    bool FAllowRepeat = true;
    bool FEnabled = true;
};

// The one history of the process.
TActionList& ActionList();

// Opens a group for the scope and closes it at its end, also on failure.
class TActionGroupScope {
public:
    explicit TActionGroupScope(const QString& caption, TActionList& list = ActionList());
    ~TActionGroupScope();
    TActionGroupScope(const TActionGroupScope&) = delete;
    TActionGroupScope& operator=(const TActionGroupScope&) = delete;

private:
    TActionList* FList;
};

} // namespace vellum
