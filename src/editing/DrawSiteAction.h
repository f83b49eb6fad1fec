#pragma once
// Commands on the objects of a draw site: collect the target objects,
// record the right undo entry for each and apply the effect, all in one
// history group.

#include "core/DOList.h"

#include <QAction>

#include <exception>
#include <functional>

namespace vellum {

class TDrawObject;
class TDrawSite;

enum class TDSAUndoType { atNone, atDelete, atAdd, atChange, atLayer };

// The target objects of a command: the site's objects (or its selection)
// topmost first, narrowed to a registered class when one is named; with
// classOnly, none at all when any object is of another class.
void CollectTargets(const TDrawSite& site, bool selectedOnly, const QString& targetClassName, bool classOnly,
                    TDOList& list);
// Applies each to the objects, in list order when fromFront, else last
// first, recording every object's step by type. The effect runs before a
// delete record is handed over, so a history that is switched off frees
// the record only once the object is no longer used.
void RecordEach(TDrawSite& site, const TDOList& list, bool fromFront, TDSAUndoType type,
                const std::function<void(TDrawObject&)>& each);

class TDrawSiteActionBase : public QAction {
public:
    explicit TDrawSiteActionBase(QObject* parent = nullptr);

    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool v) { FMultiSelect = v; }
    bool SelectedOnly() const { return FSelectedOnly; }
    void SetSelectedOnly(bool v) { FSelectedOnly = v; }
    bool FromFront() const { return FFromFront; }
    void SetFromFront(bool v) { FFromFront = v; }
    const QString& TargetClassName() const { return FTargetClassName; }
    void SetTargetClassName(const QString& v) { FTargetClassName = v; }
    bool TargetClassOnly() const { return FTargetClassOnly; }
    void SetTargetClassOnly(bool v) { FTargetClassOnly = v; }
    TDSAUndoType ActionType() const { return FActionType; }
    void SetActionType(TDSAUndoType v) { FActionType = v; }
    const QString& ActionString() const { return FActionString; }
    void SetActionString(const QString& v) { FActionString = v; }
    const TDOList& List() const { return FList; }

    // The site the command acts on (the focused one); triggering the action
    // executes it there.
    void SetSiteSource(std::function<TDrawSite*()> source) { FSiteSource = std::move(source); }
    TDrawSite* Target() const { return FSiteSource ? FSiteSource() : nullptr; }
    // Collect, check, then record and apply in one group.
    virtual void ExecuteTarget(TDrawSite& site);
    // Enabled and caption for the target site.
    virtual void UpdateTarget();

    // Virtual operations, in the order of the family's base class
    virtual void MakeList(TDrawSite& site);
    virtual bool CanExecute(TDrawSite& site);
    virtual void ExecuteFirst(TDrawSite& site) {}
    virtual void EachObject(TDrawSite& site, TDrawObject& object) {}

    // Where a failure of a triggered command is reported (the program's
    // message box); without one it is dropped.
    static void SetErrorReporter(std::function<void(const std::exception&)> reporter);
    static bool HasErrorReporter();

protected:
    TDOList FList;

private:
    bool FMultiSelect = true;
    bool FSelectedOnly = true;
    bool FFromFront = false;
    QString FTargetClassName;
    bool FTargetClassOnly = false;
    TDSAUndoType FActionType = TDSAUndoType::atNone;
    QString FActionString;
    std::function<TDrawSite*()> FSiteSource;
};

// A command whose steps are events.
class TDrawSiteAction : public TDrawSiteActionBase {
public:
    using TDrawSiteActionBase::TDrawSiteActionBase;

    std::function<void(TDrawSiteAction*, TDrawSite&, TDOList&)> OnMakeList;
    std::function<void(TDrawSiteAction*, TDrawSite&)> OnExecuteFirst;
    std::function<void(TDrawSiteAction*, TDrawSite&, TDrawObject&)> OnEachObject;

    void MakeList(TDrawSite& site) override;
    void ExecuteFirst(TDrawSite& site) override;
    void EachObject(TDrawSite& site, TDrawObject& object) override;
};

} // namespace vellum
