#pragma once
// The standard edit commands on a draw site: stacking order, clipboard,
// selection, locking, printing flag, writing direction, properties,
// rotation by quarter turns, undo and redo.

#include "core/DOList.h"
#include "editing/DrawSiteAction.h"

#include <functional>
#include <vector>

namespace vellum {

class TStandardEditDSA : public TDrawSiteActionBase {
public:
    explicit TStandardEditDSA(QObject* parent = nullptr);

    // The registered name objects travel under on the clipboard; macros in
    // it are expanded.
    const QString& ClipboardFormat() const { return FClipboardFormat; }
    void SetClipboardFormat(const QString& format) { FClipboardFormat = format; }
    QString FormatName() const;

    // Expands the macros of the format name (installed by the program).
    static void SetMacroExpander(std::function<QString(const QString&)> expander);
    static bool HasMacroExpander();

private:
    QString FClipboardFormat = QStringLiteral("$(AppName)");
};

class TDSABringToFront : public TStandardEditDSA {
public:
    explicit TDSABringToFront(QObject* parent = nullptr);
    void EachObject(TDrawSite& site, TDrawObject& object) override;
};

class TDSASendToBack : public TStandardEditDSA {
public:
    explicit TDSASendToBack(QObject* parent = nullptr);
    void EachObject(TDrawSite& site, TDrawObject& object) override;
};

class TDSACopy : public TStandardEditDSA {
public:
    explicit TDSACopy(QObject* parent = nullptr);
    void ExecuteFirst(TDrawSite& site) override;
};

class TDSACut : public TStandardEditDSA {
public:
    explicit TDSACut(QObject* parent = nullptr);
    void ExecuteFirst(TDrawSite& site) override;
    void EachObject(TDrawSite& site, TDrawObject& object) override;
};

class TDSAClear : public TStandardEditDSA {
public:
    explicit TDSAClear(QObject* parent = nullptr);
    void EachObject(TDrawSite& site, TDrawObject& object) override;
};

// Objects of the program's format, each pulled 1 mm inside the card; else a
// text or picture object made from what the clipboard holds.
class TDSAPaste : public TStandardEditDSA {
public:
    explicit TDSAPaste(QObject* parent = nullptr);
    void ExecuteTarget(TDrawSite& site) override;
    void UpdateTarget() override;
    void MakeList(TDrawSite& site) override;
    void ExecuteFirst(TDrawSite& site) override;
    void EachObject(TDrawSite& site, TDrawObject& object) override;

private:
    TOwnedDOList FPasted;
};

class TDSASelectAll : public TStandardEditDSA {
public:
    explicit TDSASelectAll(QObject* parent = nullptr);
    void MakeList(TDrawSite& site) override;
    void EachObject(TDrawSite& site, TDrawObject& object) override;
};

// Lock (movable false) or unlock, for the objects not yet so.
class TDSALockBase : public TStandardEditDSA {
public:
    TDSALockBase(QObject* parent, bool lock);
    void MakeList(TDrawSite& site) override;
    void EachObject(TDrawSite& site, TDrawObject& object) override;

private:
    bool FLock;
};

class TDSALock : public TDSALockBase {
public:
    explicit TDSALock(QObject* parent = nullptr) : TDSALockBase(parent, true) {}
};

class TDSAUnlock : public TDSALockBase {
public:
    explicit TDSAUnlock(QObject* parent = nullptr) : TDSALockBase(parent, false) {}
};

// Sets the printing flag of the card objects not yet so.
class TDSAPrintBase : public TStandardEditDSA {
public:
    TDSAPrintBase(QObject* parent, bool dontPrint);
    void MakeList(TDrawSite& site) override;
    void EachObject(TDrawSite& site, TDrawObject& object) override;

private:
    bool FDontPrint;
};

class TDSADontPrint : public TDSAPrintBase {
public:
    explicit TDSADontPrint(QObject* parent = nullptr) : TDSAPrintBase(parent, true) {}
};

class TDSADoPrint : public TDSAPrintBase {
public:
    explicit TDSADoPrint(QObject* parent = nullptr) : TDSAPrintBase(parent, false) {}
};

// Sets the writing direction of the objects that have one and differ.
class TDSATextDirection : public TStandardEditDSA {
public:
    TDSATextDirection(QObject* parent, bool vertical);
    void MakeList(TDrawSite& site) override;
    void EachObject(TDrawSite& site, TDrawObject& object) override;

private:
    bool FVertical;
};

class TDSAVertText : public TDSATextDirection {
public:
    explicit TDSAVertText(QObject* parent = nullptr) : TDSATextDirection(parent, true) {}
};

class TDSAHorzText : public TDSATextDirection {
public:
    explicit TDSAHorzText(QObject* parent = nullptr) : TDSATextDirection(parent, false) {}
};

class TDSAEditProperty : public TStandardEditDSA {
public:
    explicit TDSAEditProperty(QObject* parent = nullptr);
    void EachObject(TDrawSite& site, TDrawObject& object) override;
};

// Turns the objects that can rotate by OffsetAngle degrees.
class TDSAOffsetAngle : public TStandardEditDSA {
public:
    TDSAOffsetAngle(QObject* parent = nullptr, int offsetAngle = 90);
    int OffsetAngle() const { return FOffsetAngle; }
    void SetOffsetAngle(int degrees);
    void MakeList(TDrawSite& site) override;
    void EachObject(TDrawSite& site, TDrawObject& object) override;

private:
    int FOffsetAngle = 90;
};

// Two or more selected objects become one group (copies of them in their
// stacking order); the group is added and they are deleted, in one step.
class TDSAGroup : public TStandardEditDSA {
public:
    explicit TDSAGroup(QObject* parent = nullptr);
    bool CanExecute(TDrawSite& site) override;
    void ExecuteTarget(TDrawSite& site) override;
};

// Each selected group gives way to copies of its members, in one step.
class TDSAUngroup : public TStandardEditDSA {
public:
    explicit TDSAUngroup(QObject* parent = nullptr);
    void MakeList(TDrawSite& site) override;
    void ExecuteTarget(TDrawSite& site) override;
};

// Clears the selection, then undoes the last step; the caption names it.
class TDSAUndo : public TStandardEditDSA {
public:
    explicit TDSAUndo(QObject* parent = nullptr);
    void ExecuteTarget(TDrawSite& site) override;
    void UpdateTarget() override;
};

class TDSARedo : public TStandardEditDSA {
public:
    explicit TDSARedo(QObject* parent = nullptr);
    void ExecuteTarget(TDrawSite& site) override;
    void UpdateTarget() override;
};

// The standard commands with their captions, shortcuts and undo captions,
// acting on the site source gives; named "dsa" + the class name without its
// prefix ("dsaUndo").
std::vector<TStandardEditDSA*> CreateStandardEditActions(QObject* parent,
                                                         std::function<TDrawSite*()> siteSource);

// The captions of the undo and redo commands for the history's state.
QString UndoCommandCaption();
QString RedoCommandCaption();

} // namespace vellum
